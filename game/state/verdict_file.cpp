/*
 * Loads, saves, edits and checks a fixed table of text fields. Reading tests the file's size but
 * not its texts; findBadVerdictString checks those as a separate step, and verdictString limits
 * its own scan, so it copes with a field that lacks its zero.
 */
#include "game/state/verdict_file.h"

#include <algorithm>
#include <cstring>

#include "engine/core/file.h"
#include "game/state/record_io.h"

int verdictOpening(int average) {
    average = std::clamp(average, 0, 10);
    return average == 0 ? 0 : average < 5 ? 1 : average < 10 ? 2 : 3;
}

std::string verdictFileName(const std::string& picture) { return picture + ".AVR"; }

std::string verdictString(const VerdictFile& file, int index) {
    if (index < 0 || index >= kVerdictStrings) return {};
    const char* s = file.text[index];
    return std::string(s, strnlen(s, kVerdictStringSize - 1));
}

void setVerdictString(VerdictFile& file, int index, const std::string& text) {
    if (index < 0 || index >= kVerdictStrings) return;
    // Clearing the whole field first removes the tail of a longer old text and keeps byte 63 zero,
    // since at most 63 bytes are copied in.
    std::memset(file.text[index], 0, kVerdictStringSize);
    std::memcpy(file.text[index], text.data(), std::min<size_t>(text.size(), kVerdictStringSize - 1));
}

bool readVerdictFile(const char* name, int32_t kind, VerdictFile& out) {
    xcFile f;
    if (!name || !f.xOpen(name, xFILE_READ, kind)) return false;
    // Read into a local record first, so that a short read cannot leave the caller's record half
    // overwritten.
    VerdictFile file;
    const bool whole = f.xGetSize() == sizeof file && f.xRead(&file, sizeof file) == sizeof file;
    f.xClose();
    if (whole) out = file;
    return whole;
}

bool writeVerdictFile(const char* name, int32_t kind, const VerdictFile& file) {
    return name && rec::saveRecordFile(name, kind, file);
}

int findBadVerdictString(const VerdictFile& file) {
    for (int i = 0; i < kVerdictStrings; ++i) {
        if (i >= kVerdictFirstUnread && i <= kVerdictLastUnread) continue;
        if (file.text[i][0] == 0 || std::memchr(file.text[i], 0, kVerdictStringSize) == nullptr) return i;
    }
    return -1;
}
