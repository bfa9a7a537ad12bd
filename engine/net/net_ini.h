// NET.INI, the settings file of the network session (folder kind 0): line 1
// "SOLO" (any case) asks for a game on one machine, anything else ("NET") for
// a network start; line 2 is the game name, line 3 the player name. The
// session start and the launcher read it here and nowhere else.
#pragma once
#include <cstddef>
#include <string>

namespace tavr {

// A name keeps this many characters (the launcher's fields hold 80).
constexpr size_t kNetNameChars = 79;

struct NetIni {
    bool found = false;  // the file opened
    int lines = 0;       // lines the file holds, counted up to 3
    bool solo = false;   // line 1 is "SOLO" in any case
    std::string gameName, playerName;  // lines 2 and 3 as netName keeps them
};

// A name as the file keeps it: up to its first line break or zero byte, cut
// to kNetNameChars, without the blanks and tabs at its end.
std::string netName(const std::string& text);

// Lines end with LF or CR LF; a line of any length is read whole and cut, so
// it never spills into the next. A missing file gives found false.
NetIni readNetIni(const char* file);
// "NET", the game name and the player name (each as netName keeps it), one a
// line ended by "\n"; false when the file cannot be written.
bool writeNetIni(const char* file, const std::string& gameName, const std::string& playerName);

}  // namespace tavr
