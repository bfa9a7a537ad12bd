/*
 * Translates between the launcher's choices and its small settings files. Screen size and network
 * names go through the engine's own readers and writers, while the product folder is found by
 * parsing the file's lines here. Problems with a file come back as defaults, false or an empty
 * string.
 */
#include "game/frontend/launcher_settings.h"

#include <cctype>
#include <cstring>

#include "engine/core/file.h"
#include "engine/gfx/screen_ini.h"
#include "engine/net/net_ini.h"

namespace {

// The index is the choice number, so the order must match the launcher's choices.
const tavr::ScreenIni kChoices[] = {{640, 480, 8}, {800, 600, 8}, {1024, 768, 8}};

}  // namespace

int readScreenChoice(const char* file) {
    const int width = tavr::readScreenIni(file).width;
    // Choice 0 is the fallback and needs no test: 1024 gives 2, 1280 gives 0.
    for (int choice = 1; choice < 3; ++choice)
        if (kChoices[choice].width == width) return choice;
    return 0;
}

bool writeScreenChoice(int choice, const char* file) {
    if (choice < 0 || choice > 2) return false;
    return tavr::writeScreenIni(kChoices[choice], file);
}

bool readNetIni(std::string& gameName, std::string& playerName, const char* file) {
    const tavr::NetIni ini = tavr::readNetIni(file);
    if (!ini.found) {
        gameName = "Your Game";
        playerName = "Your Name";
        return false;
    }
    // The count includes the first line, so the game name needs two lines and the player name
    // three.
    if (ini.lines >= 2) gameName = ini.gameName;
    if (ini.lines >= 3) playerName = ini.playerName;
    return true;
}

bool writeNetIni(const std::string& gameName, const std::string& playerName, const char* file) {
    return tavr::writeNetIni(file, gameName, playerName);
}

std::string readZoneFolder(const std::string& productName, const char* file) {
    // Through the engine's file object, as every settings file: a FIFO or
    // a device in the file's place is refused, never waited on.
    xcFile f;
    if (!file || !*file || !f.xOpen(file, xFILE_READ, 0)) return "";
    std::string bytes(kZoneIniMostBytes, '\0');
    // Cut to the bytes really read, so the zero padding is not parsed.
    bytes.resize(f.xRead(bytes.data(), kZoneIniMostBytes));
    f.xClose();
    size_t at = 0;
    while (at < bytes.size()) {
        const size_t lf = bytes.find('\n', at);
        std::string line = bytes.substr(at, lf == std::string::npos ? std::string::npos : lf - at);
        at = lf == std::string::npos ? bytes.size() : lf + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t eq = line.find('=');
        // Equal lengths rule out partial names and keep the comparison in bounds. For product
        // "Game", "game=C:\X" yields "C:\X"; the first match wins.
        if (eq == std::string::npos || eq != productName.size()) continue;
        bool same = true;
        for (size_t i = 0; i < eq && same; ++i)
            same = std::tolower(uint8_t(line[i])) == std::tolower(uint8_t(productName[i]));
        if (same) return line.substr(eq + 1);
    }
    return "";
}
