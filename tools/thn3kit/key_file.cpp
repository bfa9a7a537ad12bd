/*
 * Turns the key binding text into lines, checks them, and turns them back into file bytes or
 * source text. Compiling splits and then validates, while reading the built file only splits, so a
 * caller that wants the rules checked there must run the validation itself. Problems go to the
 * Diag and validation carries on past them, so one run can report several.
 */
#include "tools/thn3kit/key_file.h"

#include <map>

#include "game/screens/key_bindings.h"
#include "game/screens/map_commands.h"
#include "tools/thn3kit/whole_file.h"

namespace kit {
namespace {

constexpr int kLinesNeeded = kKeyFileSkippedLines + kMapCommands;

// Why the game would not run the command on this key, or null.
const char* takenKey(int key, const std::string& line) {
    if (key >= '0' && key <= '9') return "a digit recalls a stack shortcut";
    if (shortcutStoreSlot(key) >= 0) return "a shifted digit stores a stack shortcut";
    const size_t word = line.find_first_not_of(" \t");
    // The same code can come from the key itself or from a CTRL+ word, so the spelling decides: 8,
    // 9 and 13 are refused only when written with CTRL+. A blank line leaves word at npos, and
    // testing that first keeps compare from throwing.
    const bool ctrl = word != std::string::npos && line.compare(word, 5, "CTRL+") == 0;
    if ((key == 8 || key == 9 || key == 10 || key == 13) && ctrl)
        return "CTRL+H, I, J and M are the codes of Backspace, Tab, line feed and Enter";
    if (key == 10) return "line feed is no key of its own";
    if (key == 18 || key == 19 || key == 127) return "the main screen keeps Ctrl+R, Ctrl+S and Ctrl+Backspace";
    return nullptr;
}

}  // namespace

void compileKeyFile(const std::string& file, const std::string& text, std::vector<std::string>& lines, Diag& diag) {
    lines = splitKeyFileLines(text);
    validateKeyFile(lines, file, diag);
}

void validateKeyFile(const std::vector<std::string>& lines, const std::string& file, Diag& diag) {
    if (lines.size() < size_t(kLinesNeeded))
        diag.error(Origin{file, int(lines.size()) + 1},
                   "the file needs " + std::to_string(kLinesNeeded) + " lines: " +
                       std::to_string(kKeyFileSkippedLines) + " free lines, then one key for each of the " +
                       std::to_string(kMapCommands) + " map commands");
    std::map<int, int> commandOfKey;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const Origin at{file, int(i) + 1};
        if (line.size() > size_t(kKeyFileLineLength))
            diag.error(at, "a line holds at most " + std::to_string(kKeyFileLineLength) + " characters, not " +
                               std::to_string(line.size()));
        bool ascii = true;
        // The cast matters where char is signed: a byte of 0x80 or more would turn negative and
        // pass as below 128.
        for (char c : line) ascii = ascii && static_cast<unsigned char>(c) < 128 && c != 0;
        if (!ascii) diag.error(at, "the file is plain ASCII");
        const int command = int(i) - kKeyFileSkippedLines;
        if (command < 0 || command >= kMapCommands) continue;
        const int key = keyLineBinding(line);
        const std::string which = "command " + std::to_string(command);
        if (key < 0) {
            diag.error(at, which + ": the line names no key");
            continue;
        }
        if (const char* why = takenKey(key, line)) {
            diag.error(at, which + ": key " + std::to_string(key) + " cannot be bound: " + why);
            continue;
        }
        // emplace keeps the first holder of a key, so a third line with the same key is also
        // reported against the first.
        const auto [it, fresh] = commandOfKey.emplace(key, command);
        if (!fresh)
            diag.error(at, which + ": key " + std::to_string(key) + " is already command " +
                               std::to_string(it->second) + "'s, which would always win");
    }
}

std::vector<uint8_t> writeKeyFile(const std::vector<std::string>& lines) {
    return crLfLines(lines);
}

bool readKeyFile(std::vector<std::string>& lines, Diag& diag) {
    lines.clear();
    std::string bytes;
    if (!readWholeFile(kKeyFileName, bytes, diag)) return false;
    lines = splitKeyFileLines(bytes);
    return true;
}

std::string printKeyFile(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

}  // namespace kit
