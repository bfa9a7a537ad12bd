#include "game/screens/messages.h"

std::vector<int>* gEventKindLog = nullptr;
std::vector<std::string>* gStatusLineLog = nullptr;

void addEventMessage(int kind, int, int, const char*, int, int) {
    if (gEventKindLog) gEventKindLog->push_back(kind);
}
