#include "game/screens/progress.h"

#include <algorithm>

#include "engine/pump.h"

namespace {
ProgressState gProgress;
}

void beginProgress(const char* caption) {
    gProgress = ProgressState{};
    gProgress.open = true;
    gProgress.caption = caption ? caption : "";
}

void setProgress(const char* text, int percent) {
    gProgress.text = text ? text : "";
    if (percent >= 0) gProgress.percent = std::min(percent, 100);
    xIdle();
}

void addProgress(int step) {
    gProgress.percent = std::clamp(gProgress.percent + step, 0, 100);
    xIdle();
}

void closeProgressScreen() { gProgress.open = false; }

const ProgressState& progressState() { return gProgress; }
void resetProgress() { gProgress = ProgressState{}; }
