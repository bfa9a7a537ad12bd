// thn3kit: builds, dumps and checks the data kit.
//   thn3kit build [DATA_DIR [GAME_DIR]]   sources (default data) into the game folder (default build/game)
//   thn3kit dump [GAME_DIR [OUT_DIR]]     the built kit back into sources (default build/kit-dump)
//   thn3kit scenarios [DATA_DIR [GAME_DIR]]  type files and sample scenarios (build runs it too)
//   thn3kit check [GAME_DIR]              the built kit as the programs read it
//   thn3kit contact [DATA_DIR [OUT_DIR]]  a labelled contact sheet of every drawn picture (default docs/kit)
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/platform/backend.h"
#include "tools/thn3kit/build.h"
#include "tools/thn3kit/check.h"
#include "tools/thn3kit/dump.h"
#include "tools/thn3kit/scenarios.h"

namespace {

const char* arg(int argc, char** argv, int i, const char* fallback) { return i < argc ? argv[i] : fallback; }

int report(const kit::Diag& diag, const char* command) {
    std::fputs(diag.text().c_str(), stderr);
    std::fprintf(stderr, "thn3kit %s: %zu error(s), %zu warning(s)\n", command, diag.errors().size(),
                 diag.warnings().size());
    return diag.ok() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0) {
        std::printf(
            "usage: thn3kit build [DATA_DIR [GAME_DIR]]\n"
            "       thn3kit dump [GAME_DIR [OUT_DIR]]\n"
            "       thn3kit scenarios [DATA_DIR [GAME_DIR]]\n"
            "       thn3kit check [GAME_DIR]\n"
            "       thn3kit contact [DATA_DIR [OUT_DIR]]\n");
        return argc < 2 ? 2 : 0;
    }
    // The engine's file layer runs on a backend; the kit needs no window.
    std::string error;
    if (!plat::initBackend("headless", &error)) {
        std::fprintf(stderr, "thn3kit: %s\n", error.c_str());
        return 2;
    }
    std::string command = argv[1];
    kit::Diag diag;
    if (command == "build") {
        kit::buildKit(arg(argc, argv, 2, "data"), arg(argc, argv, 3, "build/game"), diag);
        return report(diag, "build");
    }
    if (command == "scenarios") {
        kit::writeScenarios(arg(argc, argv, 2, "data"), arg(argc, argv, 3, "build/game"), diag);
        return report(diag, "scenarios");
    }
    if (command == "dump") {
        kit::dumpKit(arg(argc, argv, 2, "build/game"), arg(argc, argv, 3, "build/kit-dump"), diag);
        return report(diag, "dump");
    }
    if (command == "check") {
        kit::checkKitIn(arg(argc, argv, 2, "build/game"), diag);
        return report(diag, "check");
    }
    if (command == "contact") {
        kit::writeContactSheet(arg(argc, argv, 2, "data"), arg(argc, argv, 3, "docs/kit"), diag);
        return report(diag, "contact");
    }
    std::fprintf(stderr, "thn3kit: unknown command \"%s\"\n", argv[1]);
    return 2;
}
