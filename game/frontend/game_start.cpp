/*
 * Carries a chosen scenario through its set-up to the load, mostly by messages: the functions here
 * send a setting, and the handlers write it into the game record g. The scenario name must be
 * stored first, because the sides are read by that name. gSetupOpen ties the two ends together:
 * sendReadyForGame raises it, and msgPlayerReady does nothing unless it is up.
 */
#include "game/frontend/game_start.h"

#include <cstring>
#include <string>

#include "engine/core/debug_log.h"
#include "engine/core/file.h"
#include "engine/core/le.h"
#include "game/frontend/autoplay.h"
#include "game/state/command_line.h"
#include "game/frontend/game_options.h"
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

constexpr size_t kScenarioNameRoom = 11;

// Set while a new game waits for its player to be ready (the set-up page's
// place until it exists); PlayerReady loads the game only then.
bool gSetupOpen = false;

// Replaces width bits of one option byte, starting at bit, and keeps the rest. For bit 1 and width
// 2 the mask is 3 << 1 = 6; a value of 3 sets both bits, while 5 gives 10 & 6 = 2, so bits beyond
// the width are cut off and cannot spill into a neighbouring option.
void putBits(GameOptions& o, int byte, int bit, int width, int value) {
    uint8_t mask = uint8_t(((1u << width) - 1u) << bit);
    o.byte[byte] = uint8_t((o.byte[byte] & ~mask) | ((unsigned(value) << bit) & mask));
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
    // Counts at most 12 characters, enough to tell an 11-character name from a longer one without
    // running through the whole text.
    size_t n = strnlen(name, kScenarioNameRoom + 1);
    if (n > kScenarioNameRoom) return false;
    return resolveGamePath(kFolderCurrent, name) != nullptr;
}

void msgChooseScenario(int flag, const char* name) {
    if (!scenarioNameAcceptable(name) || (flag != 0 && flag != 1)) {
        xLog(0, "game start: a scenario choice was refused\n");
        return;
    }
    setScenarioName(name);
    g.randomScenario = uint8_t(flag);
    g.hintFlags[0] = 0;
    xLog(0, "game start: scenario %s chosen\n", name);
    if (playerCount() < 2) openGameSetupScreen();
    else xLog(0, "game start: %s chosen; the network set-up is not built\n", name);
}

void applyCommandLineOptions(GameOptions& o) {
    const CommandLineOptions& c = gCommandLine;
    // Each row gives a value and its place. Options may share a byte: with optB 2 and optN 1, byte
    // 6 gets 2 << 1 = 4 and then bit 0, so its low three bits read 5.
    struct Target {
        uint8_t value;
        int byte, bit, width;
    } targets[] = {
        {c.optH, 2, 4, 1}, {c.optF, 2, 5, 1}, {c.optP, 7, 7, 1}, {c.optD, 7, 3, 1}, {c.optI, 7, 4, 1},
        {c.optK, 7, 5, 1}, {c.optT, 2, 1, 1}, {c.optC, 2, 2, 1}, {c.optB, 6, 1, 2}, {c.optN, 6, 0, 1},
        {c.optM, 8, 0, 1}, {c.optU, 8, 1, 1}, {c.optQ, 7, 6, 1},
    };
    for (const Target& t : targets) putBits(o, t.byte, t.bit, t.width, t.value);
    // Kept out of the table because its value column holds only a byte and optX is a short. It
    // fills bits 1 and 2 of byte 7, just below the table's bits 3 to 7.
    putBits(o, 7, 1, 2, c.optX);
    putBits(o, 5, 6, 1, 0);
}

void openGameSetupScreen() {
    if (!readSides()) return;
    // Loaded before the command line is looked at, since its options are laid over g.Options
    // below.
    loadGameOptions();
    if (autoplayActive()) {
        sendAutoplaySetup();
        return;
    }
    const CommandLineOptions& c = gCommandLine;
    // The rules of the game are sent by player 0 alone; the side request further down is open to
    // any player.
    if (c.given && ownPlayer() == 0) {
        sendSetDifficultyPreset(c.difficultyPreset);
        sendSetTurnTimeLimit(c.turnTimeLimit);
        if (c.gameLimitKind >= 0) sendSetGameLimit(c.gameLimitKind, c.gameLimitValue);
        if (c.optionPreset == -1) {
            // Works on a copy, so g.Options is not changed here but left to the message.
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
    // Raised before the send, so the handler finds it set even if the message is handled at once.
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
    // Lowered before the load, so a second PlayerReady cannot load again. After a failed load it
    // stays down, and a new try has to go through sendReadyForGame.
    gSetupOpen = false;
    // The options of a start are kept for the next game (not a start with
    // the set-up option, byte 3 bit 0).
    if (!(g.Options.byte[3] & 0x01)) saveGameOptions();
    if (!loadScenario())
        failAutoplayStart(std::string("scenario ") + scenarioName() + " did not load: " + loadErrorText());
}

void msgSetDifficultyPreset(int preset) { g.difficultyPreset = int16_t(preset); }

void msgSetGameLimit(int kind, int value) {
    g.gameLimitKind = int16_t(kind);
    g.gameLimitValue = int16_t(value);
}

void msgSetSideControl(int, int side, int control) { g.Side[side].control = int16_t(control); }
