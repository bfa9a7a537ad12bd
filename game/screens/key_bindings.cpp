/*
 * Keeps one key code for each map command and answers lookups in both directions. readKeyBindings
 * clears the table, cuts the key file into lines and passes each command's line through
 * keyLineBinding to parseKeyName; whatever cannot be read ends as -1. The table gBinding is shared
 * by all callers, and resetKeyBindings, readKeyBindings and setKeyBinding are what change it.
 */
#include "game/screens/key_bindings.h"

#include <array>
#include <cctype>

#include "engine/platform/files.h"

namespace {

// The key file holds a line for each map command.
constexpr uint64_t kKeyFileMaxBytes = uint64_t(64) << 10;

using Bindings = std::array<int16_t, kMapCommands>;

// The zeros of a plain initialisation would read as key code 0, so each entry is set to -1, the
// mark for unbound.
constexpr Bindings unbound() {
    Bindings b{};
    for (int16_t& key : b) key = -1;
    return b;
}

Bindings gBinding = unbound();

struct KeyName {
    const char* word;
    int code;
};
constexpr KeyName kKeyNames[] = {
    {"NONE", -1},    {"ENTER", 13},  {"TAB", 9},         {"ESCAPE", 27},     {"SPACE", 32},
    {"BACKSPACE", 8}, {"UP", 128},   {"DOWN", 129},      {"LEFT", 130},      {"RIGHT", 131},
    {"PAGEUP", 132}, {"PAGEDOWN", 133}, {"INSERT", 134}, {"DELETE", 135},    {"HOME", 136},
    {"END", 137},    {"F1", 138},    {"F2", 139},        {"F3", 140},        {"F4", 141},
    {"F5", 142},     {"F6", 143},    {"F7", 144},        {"F8", 145},        {"F9", 146},
    {"F11", 147},    {"F12", 148},
};
constexpr std::string_view kCtrlPrefix = "CTRL+";

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// The first whitespace-separated word of a line; empty when there is none.
std::string_view firstWord(std::string_view line) {
    size_t start = 0;
    while (start < line.size() && isSpace(line[start])) ++start;
    size_t end = start;
    while (end < line.size() && !isSpace(line[end])) ++end;
    return line.substr(start, end - start);
}

}  // namespace

int parseKeyName(std::string_view word) {
    for (const KeyName& k : kKeyNames)
        if (word == k.word) return k.code;
    // The word must be longer than the prefix, so that a character exists to read after it; a bare
    // "CTRL+" falls through to -1.
    if (word.size() > kCtrlPrefix.size() && word.substr(0, kCtrlPrefix.size()) == kCtrlPrefix) {
        // Only a letter has a control code; anything else would land on an
        // unrelated key (Escape for '[').
        const unsigned char c = static_cast<unsigned char>(word[kCtrlPrefix.size()]);
        // Upper and lower case meet here: CTRL+c and CTRL+C both give 67 - 64 = 3.
        if (c < 128 && std::isalpha(c)) return std::toupper(c) - 64;
        return -1;
    }
    // Case counts for a plain character: "a" gives 97 and "A" gives 65. A longer word that matched
    // nothing above is no key.
    if (word.size() == 1) return static_cast<unsigned char>(word[0]);
    return -1;
}

// Empty lines inside the text are kept, because a line's number decides its command. "a\r\n\nb"
// gives "a", "" and "b"; a final line feed adds no empty line after it.
std::vector<std::string> splitKeyFileLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string line(text.substr(start, end - start));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

int keyLineBinding(std::string_view line) {
    // Only the start of a longer line counts; a NUL ends the line as it
    // would end the text.
    line = line.substr(0, size_t(kKeyFileLineLength));
    const size_t nul = line.find('\0');
    if (nul != std::string_view::npos) line = line.substr(0, nul);
    const std::string_view word = firstWord(line);
    return word.empty() ? -1 : parseKeyName(word);
}

void resetKeyBindings() { gBinding = unbound(); }

void readKeyBindings() {
    // Cleared first, so a missing or short file leaves commands unbound and not on their earlier
    // keys.
    resetKeyBindings();
    std::vector<uint8_t> bytes;
    if (!plat::readWholeFile(kKeyFileName, bytes, kKeyFileMaxBytes)) return;
    const std::vector<std::string> lines =
        splitKeyFileLines(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    for (int command = 0; command < kMapCommands; ++command) {
        // Command 0 is at index 5 and command 72 at index 77.
        const size_t at = size_t(kKeyFileSkippedLines + command);
        if (at >= lines.size()) return;
        gBinding[command] = int16_t(keyLineBinding(lines[at]));
    }
}

int keyBinding(int command) {
    return command >= 0 && command < kMapCommands ? gBinding[command] : -1;
}

void setKeyBinding(int command, int key) {
    if (command >= 0 && command < kMapCommands) gBinding[command] = int16_t(key);
}

int commandForKey(int key) {
    // Unbound commands hold -1, so without this test a key of -1 would match the first of them.
    if (key < 0) return -1;
    for (int n = 0; n < kMapCommands; ++n)
        if (gBinding[n] == key) return n;
    return -1;
}
