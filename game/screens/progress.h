// The progress screen shown while a scenario loads: a caption, a line of
// text and a percent. The screen itself is not drawn yet; its state is kept
// so that callers and tests see what it would show, and each change runs
// one idle step of the engine as the drawn screen will.
#pragma once
#include <string>

struct ProgressState {
    bool open = false;
    std::string caption;
    std::string text;
    int percent = 0;
};

// Opens the progress screen with a caption, at 0 percent.
void beginProgress(const char* caption);
// Sets the text and, when `percent` is 0 or more, the percent; one idle step.
void setProgress(const char* text, int percent);
// Advances the percent by a step (kept to 0..100); one idle step.
void addProgress(int step);
// Closes the progress screen when it is open.
void closeProgressScreen();

const ProgressState& progressState();
void resetProgress();
