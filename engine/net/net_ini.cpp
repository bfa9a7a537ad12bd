/*
 * Reads and writes a settings file of three short lines. Names pass through the same trimming in
 * both directions, so a name written here reads back as it was kept.
 */
#include "engine/net/net_ini.h"

#include <cstring>
#include <strings.h>

#include "engine/core/file.h"

namespace tavr {

namespace {

// The file is a few short lines; anything past this is no part of them.
constexpr uint32_t kMostBytes = 4096;

}  // namespace

std::string netName(const std::string& text) {
    std::string s = text.substr(0, text.find_first_of("\r\n"));
    s.resize(std::strlen(s.c_str()));
    // The cut comes before the trimming, so blanks that end up last because of it go too.
    if (s.size() > kNetNameChars) s.resize(kNetNameChars);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
    return s;
}

NetIni readNetIni(const char* file) {
    NetIni ini;
    xcFile f;
    if (!file || !*file || !f.xOpen(file, xFILE_READ, 0)) return ini;
    ini.found = true;
    std::string bytes(kMostBytes, '\0');
    // Shrinks the buffer to the bytes read, so no zero padding counts as a line.
    bytes.resize(f.xRead(bytes.data(), kMostBytes));
    f.xClose();
    size_t at = 0;
    // An LF at the end starts no further line: "NET\nA\n" counts 2, and the player name stays
    // empty.
    while (at < bytes.size() && ini.lines < 3) {
        const size_t lf = bytes.find('\n', at);
        const std::string line = netName(bytes.substr(at, lf == std::string::npos ? std::string::npos : lf - at));
        switch (ini.lines++) {
            case 0: ini.solo = strcasecmp(line.c_str(), "SOLO") == 0; break;
            case 1: ini.gameName = line; break;
            default: ini.playerName = line; break;
        }
        if (lf == std::string::npos) break;
        at = lf + 1;
    }
    return ini;
}

bool writeNetIni(const char* file, const std::string& gameName, const std::string& playerName) {
    // netName ends a name at its first line break, so a name cannot push the next one down a line.
    const std::string text = "NET\n" + netName(gameName) + "\n" + netName(playerName) + "\n";
    xcFile f;
    if (!file || !*file || !f.xOpen(file, xFILE_WRITE, 0)) return false;
    const bool ok = f.xWrite(text.data(), uint32_t(text.size())) == text.size();
    f.xClose();
    return ok;
}

}  // namespace tavr
