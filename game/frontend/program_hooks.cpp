#include "game/frontend/program_hooks.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/debug_log.h"
#include "engine/core/file.h"
#include "engine/core/long_step.h"
#include "engine/ui/input.h"
#include "engine/media/media.h"
#include "engine/message_box.h"
#include "engine/net/net_packet.h"
#include "engine/net/net_session.h"
#include "engine/gfx/palette.h"
#include "engine/platform/backend.h"
#include "engine/platform/headless/headless_backend.h"
#include "engine/platform/log_writer.h"
#include "engine/platform/udp_transport.h"
#include "engine/core/res_file.h"
#include "engine/ui/screen_stack.h"
#include "engine/core/string_resources.h"
#include "engine/tavr.h"
#include "engine/core/text_table.h"
#include "game/frontend/anim_cursor_types.h"
#include "game/frontend/autoplay.h"
#include "game/map/display_random.h"
#include "game/state/preferences.h"
#include "game/map/move_animation.h"
#include "game/state/command_line.h"
#include "game/frontend/launcher.h"
#include "game/frontend/launcher_session.h"
#include "game/frontend/main_menu.h"
#include "game/state/data_dir.h"
#include "game/rules/dispatch.h"
#include "game/rules/session_events.h"
#include "game/state/machine_context.h"
#include "game/state/game_record.h"
#include "game/state/game_rules.h"
#include "game/ai/game_computer_player.h"
#include "game/frontend/program_icon.h"
#include "game/frontend/setup_messages.h"
#include "game/screens/screen_presenter.h"
#include "game/rules/preference_messages.h"
#include "game/state/save_header.h"


namespace {

std::string g_commandLine;

const xStringResource kStrings[] = {
    {1, "Error!"},
    {15, "That game has already started"},
    {16, "The host has removed you from the game"},
    {22, "Warning"},
    {23, "You are low on disk space.  This may affect gameplay."},
    {19, "Error starting Kelvarn Zone"},
    {20, "Gloamrike Rising"},
    {24, "Thanegar III - Gloamrike Rising"},
    {0, nullptr},
};

// A file the game can run without, but not as it should: said on the
// standard error and in a warning box, then start-up goes on.
void reportMissingFile(const char* file, const char* meaning) {
    char text[160];
    std::snprintf(text, sizeof text, "%s could not be loaded: %s.", file, meaning);
    std::fprintf(stderr, "thn3: %s\n", text);
    xMessageBox(xLoadString(22), text, plat::kMbOk | plat::kMbIconWarning);
}

}  // namespace

const xStringResource* gameStringResources() { return kStrings; }

int receiveGameMessage(MsgRecord* msg) {
    // A lobby start can deliver messages while initProgram still runs; the
    // game takes none until its start-up has finished, but for the host's
    // word that this machine is turned away.
    if (!gStartupFinished) {
        if (msg && msg->id == kMsgReject) handleSessionEvent(kMsgReject, 0);
        return 0;
    }
    dispatchGameMessage(msg);
    return 1;
}

void endRunTurnedAway(const char* text) {
    if (!plat::headless()) return;
    const std::string reason = std::string("the host turned this machine away: ") + (text ? text : "");
    int status = 1;
    if (autoplayActive()) {
        failAutoplayStart(reason);
        status = reportAutoplayOutcome();
    } else {
        plat::flushStdoutLog(1000);
        std::fprintf(stderr, "thn3: %s\n", reason.c_str());
        std::fflush(stderr);
    }
    // The session was left; the endpoint goes with the program.
    closeConnection();
    std::exit(status);
}

void setProgramCommandLine(const char* text) { g_commandLine = text ? text : ""; }

bool diskSpaceIsLow(uint64_t freeOnRoot, uint64_t freeHere) {
    return freeOnRoot < 3000000 || freeHere < 1000000;
}

int initProgram() {
    xSetStringResources(gameStringResources());
    uint64_t freeRoot = xGetDiskFree("C:\\");
    uint64_t freeHere = xGetDiskFree(".");
    gLowSpaceHere = freeHere < 1000000 ? 1 : 0;
    if (diskSpaceIsLow(freeRoot, freeHere))
        xMessageBox(xLoadString(22), xLoadString(23), plat::kMbOk | plat::kMbIconWarning);

    setCommandLineDefaults();
    clearGameRecord();
    setDefaultRules(nullptr);
    parseCommandLine(g_commandLine.c_str());
    // What this machine shows and who plays its computer sides.
    installScreenPresenter();
    installComputerPlayer();
    registerMessageHandlers();
    registerSetupHandlers();
    registerMoveAnimation();
    setMessageHandler(521, [](const GameMessage& m) { msgAddGameLogStat(m.sender); });
    seedLocalRandom();
    seedDisplayRandom();
    // A text's random variant changes only what is shown: the display's own
    // draw, so neither the dice nor the local generator move for it.
    xTextTable.variantDraw = [](int variants) { return displayRoll(1, variants, -1); };

    // A lossy network asked for that cannot be had ends the start.
    if (std::string why; plat::netLossPercent(&why) < 0) {
        std::fprintf(stderr, "thn3: %s\n", why.c_str());
        std::exit(1);
    }
    if (xNetSession.xStart("NET.INI", receiveGameMessage, runLauncher) != 0) return 0;

    gStartupFinished = 1;
    gSaveHeader.gameNumber = -1;
    return 1;
}

int openProgram() {
    xResFile.xSetName("DATA\\THN3.RES");
    uint16_t r = xTavr.xOpenDefault();
    if (r != 0) return r;
    xTavr.quitQuery = canCloseGame;
    xTavr.xSetTitle(xLoadString(24));
    xSetIconResources(gameIcons());
    xTavr.xSetIcon(xLoadIcon(kGameIconId), 1);
    registerGamePaths();
    xMediaList.xFindMusicCd(acceptsMusicDisc);
    gNetworkGame = xGetNumPlayers() > 1 ? 1 : 0;
    // The palette is loaded now and shown black; the main menu brings it up.
    if (xPalette.xLoad("THN3.PAL", 0) == 0)
        xPalette.xSetBlack();
    else
        reportMissingFile("THN3.PAL", "the game's colours are missing");
    // Seeds the dice from the clock (unless THN3_SEED did) before any game roll.
    xRollDice(1, 1, 1);
    // The open is a long step of a network game's start: the session is
    // served between its parts (engine/core/long_step.h).
    if (createAnimCursorTypes() != 0) return 4;
    xLongStep();
    if (!xTextTable.xLoad()) reportMissingFile(xTextTable.xGetName(), "the game's texts are missing");
    xLongStep();
    // Captions of bitmap text buttons: shadowed, three pixels up.
    xInput.captionStyle = 32;
    xInput.captionOffsetY = -3;
    loadPreferences();
    for (const std::string& dir : saveFolderNames()) xMakeDir(dir.c_str());
    xMakeDir("RANDSCEN");
    // Under the play harness standard output carries its one line.
    if (!autoplayActive())
        std::printf("thn3: engine open: %s, display %dx%dx%d, %s session with %d player(s)\n", xTavr.version,
                xTavr.width, xTavr.height, xTavr.depth, xNetSession.solo ? "one-machine" : "network",
                xGetNumPlayers());
    // A main menu that cannot open fails start-up with its screen status
    // (36 to 39); the box names the page or control list.
    return openMainMenuScreen();
}

void exitProgram() {
    xTextTable.xFree();
    // The launcher's service (or the lobby's) leaves its session now.
    closeConnection();
}

int acceptsMusicDisc(int16_t tracks) { return tracks == 19 ? 1 : 0; }

int canCloseGame() {
    xScreenStack.xCloseAll();
    xNetSession.xLeave();
    return 1;
}
