#include "game/frontend/game_start.h"

#include <cstring>
#include <string>

#include "engine/core/debug_log.h"
#include "engine/core/file.h"
#include "engine/core/le.h"
#include "game/frontend/autoplay.h"
#include "game/state/command_line.h"
#include "game/frontend/option_presets.h"
#include "game/state/machine_context.h"
#include "game/rules/message_senders.h"
#include "game/state/data_dir.h"
#include "game/state/game_options.h"
#include "game/state/game_record.h"
#include "game/state/read_error.h"
#include "game/state/scenario_header.h"
#include "game/rules/scenario_loader.h"

namespace {

constexpr const char* kOptionsFile = "DATA\\OPTIONS.DAT";
constexpr size_t kScenarioNameRoom = 11;

// Set while a new game waits for its player to be ready (the set-up page's
// place until it exists); PlayerReady loads the game only then.
bool gSetupOpen = false;

void putBits(GameOptions& o, int byte, int bit, int width, int value) {
    uint8_t mask = uint8_t(((1u << width) - 1u) << bit);
    o.byte[byte] = uint8_t((o.byte[byte] & ~mask) | ((unsigned(value) << bit) & mask));
}

// A network game's options lose the switches only one machine may use.
void clearOneMachineSwitches(GameOptions& o) {
    if (playerCount() < 2) return;
    putBits(o, 3, 1, 1, 0);
    putBits(o, 2, 0, 1, 0);
}

// The sides of the chosen scenario; false (logged) when they cannot be read.
bool readSides() {
    if (readScenarioSides()) return true;
    xLog(0, "game start: the sides of %s could not be read\n", scenarioName());
    failAutoplayStart(std::string("scenario ") + scenarioName() + ": its sides (SIDES.DAT) could not be read");
    return false;
}

}  // namespace

bool scenarioNameAcceptable(const char* name) {
    if (!name || !*name) return false;
    size_t n = strnlen(name, kScenarioNameRoom + 1);
    if (n > kScenarioNameRoom) return false;
    return resolveGamePath(kFolderCurrent, name) != nullptr;
}

void msgChooseScenario(int, const char* name) {
    if (!scenarioNameAcceptable(name)) {
        xLog(0, "game start: a scenario name was refused\n");
        return;
    }
    setScenarioName(name);
    g.randomScenario = 0;
    xLog(0, "game start: scenario %s chosen\n", name);
    if (playerCount() < 2) openGameSetupScreen();
    else xLog(0, "game start: %s chosen; the network set-up is not built\n", name);
}

bool loadGameOptions() {
    xcFile f;
    uint8_t bytes[sizeof(GameOptions)];
    bool whole = f.xOpen(kOptionsFile, xFILE_READ, 0) && f.xRead(bytes, sizeof bytes) == sizeof bytes;
    if (whole) tavr::loadRecord(g.Options, bytes, sizeof bytes);
    else applyOptionPreset(0, g.Options);
    return whole;
}

void applyCommandLineOptions(GameOptions& o) {
    const CommandLineOptions& c = gCommandLine;
    struct Target {
        uint8_t value;
        int byte, bit, width;
    } targets[] = {
        {c.optH, 2, 4, 1}, {c.optF, 2, 5, 1}, {c.optP, 7, 7, 1}, {c.optD, 7, 3, 1}, {c.optI, 7, 4, 1},
        {c.optK, 7, 5, 1}, {c.optT, 2, 1, 1}, {c.optC, 2, 2, 1}, {c.optB, 6, 1, 2}, {c.optN, 6, 0, 1},
        {c.optM, 8, 0, 1}, {c.optU, 8, 1, 1}, {c.optQ, 7, 6, 1},
    };
    for (const Target& t : targets) putBits(o, t.byte, t.bit, t.width, t.value);
    putBits(o, 7, 1, 2, c.optX);
    putBits(o, 5, 6, 1, 0);
}

void openGameSetupScreen() {
    if (!readSides()) return;
    loadGameOptions();
    if (autoplayActive()) {
        sendAutoplaySetup();
        return;
    }
    const CommandLineOptions& c = gCommandLine;
    if (c.given && ownPlayer() == 0) {
        sendSetDifficultyPreset(c.difficultyPreset);
        sendSetTurnTimeLimit(c.turnTimeLimit);
        if (c.gameLimitKind >= 0) sendSetGameLimit(c.gameLimitKind, c.gameLimitValue);
        if (c.optionPreset == -1) {
            GameOptions options = g.Options;
            applyCommandLineOptions(options);
            sendSetGameOptions(&options);
        } else {
            sendApplyOptionPreset(c.optionPreset);
        }
    }
    if (c.side >= 0) sendRequestSideControl(c.side, -1);
    sendReadyForGame();
}

void sendReadyForGame() {
    gSetupOpen = true;
    sendPlayerReady();
}

bool setupOpen() { return gSetupOpen; }
void closeGameSetup() { gSetupOpen = false; }

void msgPlayerReady(int) {
    if (!gSetupOpen) return;
    if (playerCount() >= 2) {
        xLog(0, "game start: a player is ready; the network set-up is not built\n");
        return;
    }
    gSetupOpen = false;
    if (!loadScenario())
        failAutoplayStart(std::string("scenario ") + scenarioName() + " did not load: " + loadErrorText());
}

void msgSetDifficultyPreset(int preset) { g.difficultyPreset = int16_t(preset); }

void msgSetTurnTimeLimit(int limit) { putBits(g.Options, 3, 3, 5, limit); }

void msgSetGameLimit(int kind, int value) {
    g.gameLimitKind = int16_t(kind);
    g.gameLimitValue = int16_t(value);
}

void msgSetGameOptions(const GameOptions& options) {
    g.Options = options;
    clearOneMachineSwitches(g.Options);
}

void msgApplyOptionPreset(int preset) { applyOptionPreset(preset, g.Options); }

void msgSetSideControl(int, int side, int control) { g.Side[side].control = int16_t(control); }
