#include "game/screens/chat.h"

#include "engine/core/debug_log.h"

namespace {
std::vector<std::string> gSent;
}

void sendChatLine(const char* line) {
    if (!line) return;
    xLog(0, "chat line: %s\n", line);
    gSent.emplace_back(line);
}

const std::vector<std::string>& chatLinesSent() { return gSent; }

void resetChat() { gSent.clear(); }
