// The launcher's SCREEN.INI and NET.INI readers on arbitrary bytes: the
// choice stays 0-2, names stay within 79 characters and one line, and a name
// read back from what the writer wrote is the same name.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/net/net_ini.h"
#include "game/frontend/launcher_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::string path = "/tmp/thn3-fuzz-launcher-" + std::to_string(getpid()) + ".ini";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    int choice = readScreenChoice(path.c_str());
    if (choice < 0 || choice > 2) __builtin_trap();
    std::string game = "g", player = "p";
    readNetIni(game, player, path.c_str());
    for (const std::string* s : {&game, &player})
        if (s->size() > tavr::kNetNameChars || s->find_first_of("\r\n") != std::string::npos ||
            s->find('\0') != std::string::npos)
            __builtin_trap();
    if (writeNetIni(game, player, path.c_str())) {
        std::string game2, player2;
        readNetIni(game2, player2, path.c_str());
        if (game2 != game || player2 != player) __builtin_trap();
    }
    unlink(path.c_str());
    return 0;
}
