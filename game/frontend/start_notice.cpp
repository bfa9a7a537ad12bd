/*
 * Passes on why a game could not be started: to failAutoplayStart while autoplay is active,
 * otherwise to the standard error and, for reportBadStart, to a message box as well.
 */
#include "game/frontend/start_notice.h"

#include <cstdio>

#include "engine/core/debug_log.h"
#include "engine/message_box.h"
#include "engine/platform/host.h"
#include "engine/core/string_resources.h"
#include "game/frontend/autoplay.h"

void reportBadStart(const std::string& reason) {
    xLog(0, "start: %s\n", reason.c_str());
    if (autoplayActive()) {
        failAutoplayStart(reason);
        return;
    }
    std::fprintf(stderr, "thn3: %s\n", reason.c_str());
    xMessageBox(xLoadString(22), reason, plat::kMbOk | plat::kMbIconWarning);
}

void reportFailedStart(const std::string& reason) {
    if (autoplayActive()) {
        failAutoplayStart(reason);
        return;
    }
    std::fprintf(stderr, "thn3: %s\n", reasonOnOneLine(reason).c_str());
}

std::string reasonOnOneLine(const std::string& reason) {
    std::string line;
    for (char c : reason) {
        // A break of two characters counts once, as the second finds the blank left by the first:
        // "a", CR, LF, "b" becomes "a; b", and "a." before the break gives "a. b".
        if (c == '\n' || c == '\r') {
            // A line that ends its sentence is followed by the next sentence.
            if (line.empty() || line.back() == ' ') continue;
            const char last = line.back();
            line += last == '.' || last == '!' || last == '?' ? " " : "; ";
        } else {
            line += c;
        }
    }
    while (!line.empty() && (line.back() == ' ' || line.back() == ';')) line.pop_back();
    return line;
}
