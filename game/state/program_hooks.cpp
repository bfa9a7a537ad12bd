#include "game/state/program_hooks.h"

#include <cstdio>

#include "engine/debug_log.h"
#include "engine/net_session.h"
#include "engine/palette.h"
#include "engine/res_file.h"
#include "engine/tavr.h"
#include "game/state/data_dir.h"
#include "game/state/entry_page.h"
#include "game/state/game_record.h"

namespace {

int receiveMessage(MsgRecord* msg) {
    xLog(0, "message %d from player %d\n", msg->id, msg->sender);
    return 0;
}

int setUpNetwork(const char*, const char*) {
    // Network games come with the launcher; until then a NET.INI that asks
    // for one is refused.
    return 1;
}

}  // namespace

int initProgram() {
    clearGameRecord();
    xNetSession.xStart("NET.INI", receiveMessage, setUpNetwork);
    if (xNetSession.status != 0) {
        std::fprintf(stderr, "thn3: network games are not available yet (NET.INI asks for one)\n");
        return 0;
    }
    return 1;
}

int openProgram() {
    xResFile.xSetName("DATA\\THN3.RES");
    uint16_t r = xTavr.xOpenDefault();
    if (r != 0) return r;
    registerGamePaths();
    // The palette is loaded now and shown black; the entry page brings it up.
    if (xPalette.xLoad("THN3.PAL", 0) == 0) xPalette.xSetBlack();
    std::printf("thn3: engine open: %s, display %dx%dx%d, %s session with %d player(s)\n", xTavr.version,
                xTavr.width, xTavr.height, xTavr.depth, xNetSession.solo ? "one-machine" : "network",
                xGetNumPlayers());
    return openEntryPage();
}

void exitProgram() {}
