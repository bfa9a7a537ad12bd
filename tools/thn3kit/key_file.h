// KEYS.T3, the default key bindings of the game's 73 map commands: five free
// lines, then one line per command naming its key (the game's own reader,
// game/screens/key_bindings.h, decides what a word names). Built from
// data/keys.t3 with CR LF line ends; dumped back with LF.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/screens/key_bindings.h"
#include "tools/thn3kit/diag.h"

namespace kit {

inline constexpr const char* kKeyFileSource = "keys.t3";  // under data/

// Splits the source into lines and validates them.
void compileKeyFile(const std::string& file, const std::string& text, std::vector<std::string>& lines, Diag& diag);
// The delivered file's rules: ASCII, every command bound to a key of its own,
// and none of the keys that the game gives another meaning: the digits and
// the shifted digits (the stack shortcuts), CTRL+H, I, J and M (the codes of
// Backspace, Tab, line feed and Enter), and Ctrl+R, Ctrl+S and
// Ctrl+Backspace (18, 19, 127), which the main screen keeps for itself.
void validateKeyFile(const std::vector<std::string>& lines, const std::string& file, Diag& diag);
std::vector<uint8_t> writeKeyFile(const std::vector<std::string>& lines);
// KEYS.T3 in the current folder.
bool readKeyFile(std::vector<std::string>& lines, Diag& diag);
std::string printKeyFile(const std::vector<std::string>& lines);

}  // namespace kit
