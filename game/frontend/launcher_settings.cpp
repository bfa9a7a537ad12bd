#include "game/frontend/launcher_settings.h"

#include <cctype>
#include <cstdio>
#include <cstring>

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

int readScreenChoice(const char* file) {
    std::FILE* f = std::fopen(file, "rb");
    if (!f) return 0;
    std::string line;
    readLine(f, line);
    std::fclose(f);
    if (line.rfind("640", 0) == 0) return 0;
    if (line.rfind("800", 0) == 0) return 1;
    if (line.rfind("1024", 0) == 0) return 2;
    return 0;
}

bool writeScreenChoice(int choice, const char* file) {
    static const char* const kLines[] = {"640 480 8 ", "800 600 8 ", "1024 768 8 "};
    if (choice < 0 || choice > 2) return false;
    std::FILE* f = std::fopen(file, "wb");
    if (!f) return false;
    bool ok = std::fputs(kLines[choice], f) >= 0;
    return std::fclose(f) == 0 && ok;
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
