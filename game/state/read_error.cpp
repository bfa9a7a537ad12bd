/*
 * Builds the message of a failed read in one static buffer. readError replaces its text with a
 * format chosen by code and filled with the file name, appendLoadErrorText adds to it, and
 * loadErrorText hands out the buffer itself, so a text obtained earlier changes with the next
 * write.
 */
#include "game/state/read_error.h"

#include <cstring>

#include "engine/core/text_table.h"

namespace {

char errorText[kLoadErrorTextSize];

// Keeps the buffer terminated, which the next strlen relies on. With 500 characters held, 11 more
// fit and the rest is dropped.
void appendCut(const char* text) {
    if (!text) return;
    size_t have = std::strlen(errorText);
    size_t room = sizeof errorText - 1 - have;
    size_t n = std::strlen(text);
    if (n > room) n = room;
    std::memcpy(errorText + have, text, n);
    errorText[have + n] = 0;
}

}  // namespace

const char* readErrorFormat(int code) {
    // The text table's own text when it has one for this code.
    if (xTextTable.xIsLoaded()) {
        const char* t = xTextTable.xGetText(kReadErrorText, code);
        // An empty table text counts as none and falls through to the fixed ones.
        if (t && *t) return t;
    }
    switch (code) {
        case kReadFileMissing: return "Cannot open the file %s.";
        case kReadFileShort: return "The file %s is too short.";
        case kReadBadCount: return "The file %s holds a bad count.";
        case kReadShortRecord: return "The file %s holds a short or damaged record.";
        case kReadPictureMissing: return "Cannot find the picture %s.";
        case kReadFileTooLarge: return "The file %s is too large.";
        case kReadFileRefused: return "The file %s is there but cannot be read.";
        default: return "Error %d reading the file %s.";
    }
}

std::string fillReadErrorFormat(const char* format, int code, const char* fileName) {
    std::string out;
    if (!format) return out;
    // A single pass over the format: inserted text is not scanned again, so a file name containing
    // %d stays as it is. A lone % is copied.
    for (const char* p = format; *p; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            out += fileName ? fileName : "";
            ++p;
        } else if (p[0] == '%' && p[1] == 'd') {
            out += std::to_string(code);
            ++p;
        } else if (p[0] == '%' && p[1] == '%') {
            out += '%';
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

int readError(int code, const char* fileName) {
    // Emptied first, so the append starts at the beginning.
    errorText[0] = 0;
    appendCut(fillReadErrorFormat(readErrorFormat(code), code, fileName).c_str());
    return 0;
}

const char* loadErrorText() { return errorText; }

void clearLoadErrorText() { errorText[0] = 0; }

void appendLoadErrorText(const char* text) { appendCut(text); }
