#include "game/frontend/launcher_settings.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "engine/gfx/screen_ini.h"
#include "engine/net/net_ini.h"

namespace {

// One line without its line break; false at the end of the file. A line of
// any length is read whole (and cut by the caller), so a long line never
// spills into the next.
bool readLine(std::FILE* f, std::string& out) {
    out.clear();
    int c;
    bool any = false;
    while ((c = std::fgetc(f)) != EOF) {
        any = true;
        if (c == '\n') break;
        out.push_back(char(c));
    }
    if (!out.empty() && out.back() == '\r') out.pop_back();
    return any;
}

}  // namespace

namespace {

const tavr::ScreenIni kChoices[] = {{640, 480, 8}, {800, 600, 8}, {1024, 768, 8}};

}  // namespace

int readScreenChoice(const char* file) {
    const int width = tavr::readScreenIni(file).width;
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
    if (ini.lines >= 2) gameName = ini.gameName;
    if (ini.lines >= 3) playerName = ini.playerName;
    return true;
}

bool writeNetIni(const std::string& gameName, const std::string& playerName, const char* file) {
    return tavr::writeNetIni(file, gameName, playerName);
}

std::string readZoneFolder(const std::string& productName, const char* file) {
    std::FILE* f = std::fopen(file, "rb");
    if (!f) return "";
    std::string line, folder;
    while (readLine(f, line)) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos || eq != productName.size()) continue;
        bool same = true;
        for (size_t i = 0; i < eq && same; ++i)
            same = std::tolower(uint8_t(line[i])) == std::tolower(uint8_t(productName[i]));
        if (!same) continue;
        folder = line.substr(eq + 1);
        break;
    }
    std::fclose(f);
    return folder;
}
