// The key bindings of the 73 map commands, read from KEYS.T3.
//
// Contract: which key runs which map command is not built in. KEYS.T3 (plain
// text in the working folder, no data-folder prefix) skips its first five
// lines; lines 6-78 name the keys of commands 0-72 in order, one word each at
// the start of the line (the rest is a free description). A word that names
// no key, a line without a word, a line beyond the end of the file and every
// command of a missing file stay unbound (-1). `readKeyBindings` reads the
// file afresh whenever the main game screen lays itself out. The bindings are
// program-wide and never saved.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr int kMapCommands = 73;
constexpr int kKeyFileSkippedLines = 5;
// Longest line the reader takes; the rest of a longer line is skipped.
constexpr int kKeyFileLineLength = 256;
constexpr const char* kKeyFileName = "KEYS.T3";

// Every binding to -1, then KEYS.T3 read as above.
void readKeyBindings();
// The engine key code a word of KEYS.T3 names, or -1. Matched exactly (case
// matters): the names of the special keys, "CTRL+" followed by a letter (its
// control code, 1 for a or A), any other single character as its code.
// "CTRL+" followed by anything but a letter names nothing.
int parseKeyName(std::string_view word);
// The one reader of KEYS.T3's lines, for the game and the kit alike: the
// text cut at each line feed, a carriage return before it taken off; a
// last line without its line feed counts.
std::vector<std::string> splitKeyFileLines(std::string_view text);
// The key a binding line of KEYS.T3 names: its first whitespace-separated
// word within the first kKeyFileLineLength characters, up to a NUL; -1 for
// a line without a word.
int keyLineBinding(std::string_view line);
// The key bound to a command, -1 unbound or out of range.
int keyBinding(int command);
void setKeyBinding(int command, int key);
// The lowest command bound to the key, or -1.
int commandForKey(int key);
// Every command unbound (program start, tests).
void resetKeyBindings();
