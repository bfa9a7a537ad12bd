#include "game/ai/computer_hooks.h"

std::vector<std::string>* gAiDebugLines = nullptr;

void addDiplomacyCounter(int, int) {}

void setAiDebugLine(const char* line) {
    if (gAiDebugLines && line) gAiDebugLines->push_back(line);
}

void pauseAiDebug(int) {}

int cityLinkTarget(int, int) { return kNoLinkedCity; }

bool isCityLinkUsable(int, int) { return false; }
