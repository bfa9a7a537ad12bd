#include "game/rules/session_events.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/debug_log.h"
#include "engine/core/string_resources.h"
#include "engine/core/text_table.h"
#include "engine/message_box.h"
#include "engine/net/net_session.h"
#include "engine/platform/host.h"
#include "engine/tavr.h"
#include "game/state/program_state.h"
#include "game/rules/battle.h"
#include "game/rules/game_stop.h"
#include "game/state/machine_context.h"
#include "game/rules/move.h"
#include "game/rules/production.h"
#include "game/rules/state_check.h"
#include "game/rules/turn_loop.h"
#include "game/state/game_record.h"
#include "game/state/save_header.h"
#include "game/state/text_format.h"
#include "game/state/game_presenter.h"
#include "game/rules/turn_order.h"

namespace {

constexpr int kLeftGameText = 330;
constexpr int kNowHostText = 331;
constexpr int kStatusTenths = 50;
// How long the word of the host's leave stays over a popup.
constexpr int kHostLeftNoticeTenths = 60;
constexpr int kMainGameScreenNumber = 10;
constexpr int kNoticeScreenNumber = 3;
// The variants of text 332 past the stop's: the connection lost; the
// notice's title; one player, then several, who left of their own accord;
// the last two names, then each name before them.
constexpr int kLostLine = 1;
constexpr int kOneLeftLine = 3;
constexpr int kSomeLeftLine = 4;
constexpr int kLastTwoNames = 5;
constexpr int kMoreNames = 6;
constexpr int kComputer = 2;
constexpr int kHuman = -1;

// The host left: what waited for it stops waiting.
void dropHostWaits(int player) {
    if (player != 0) return;
    clearProductionWait(false);
    clearBattlePending(false);
    presenter().abortMoveAll(0);
}

std::vector<PlayerLeftHook>& hooks() {
    // The checksums first: the turn-start wait's re-check may start a new
    // check, whose reports must not be shifted.
    static std::vector<PlayerLeftHook> list = {dropPlayerFromChecksum, dropEndedPlayer, clearOwnMoveRequest,
                                               dropHostWaits};
    return list;
}

// This machine became the host: said once, the move timer started once. A
// machine the others all left is host of nobody: it hears that it plays on
// alone instead.
void becomeHost() {
    if (gMachine.becameHost) return;
    gMachine.becameHost = true;
    if (playerCount() > 1) presenter().addStatusMessage(xTextTable.xGetText(kNowHostText, 0), kStatusTenths);
    startSimultaneousMoveTimer();
}

// Who left, for the notice of playing on alone: a player who left of its
// own accord by its name; any other is lost.
void noteLeaver(bool ownAccord, const char* name) {
    if (ownAccord && name && *name) gMachine.leavers.emplace_back(name);
    else gMachine.leaverLost = true;
}

void playerLeft(int player, bool ownAccord, const char* name) {
    noteLeaver(ownAccord, name);
    const std::string text = formatTextNumber(xTextTable.xGetText(kLeftGameText, 0), player + 1);
    presenter().addStatusMessage(text.c_str(), kStatusTenths);
    if (player == 0 && ownPlayer() == 0) becomeHost();

    // The leaver's first human side in play goes to the computer; one out of
    // play goes too and belongs to nobody.
    for (int s = 0; s < kSides; ++s) {
        SideRecord& side = g.Side[s];
        if (!side.present || side.control != kHuman || side.netPlayer != player) continue;
        side.control = kComputer;
        // A side whose human turn is over is not played again this turn,
        // wherever this machine's loop stands in the turn. For a player
        // other than the host, that is whether its end of the turn came: the
        // host's ends come in the order it sent them, while the leave comes
        // apart from them, before or after the host's TurnStart (a TurnStart
        // the leave released reaches one machine before the leave, another
        // after), so only the ends are the same on every machine. For the
        // host, whether this machine had its TurnStart: the first check the
        // new host compares puts its own state, this mark in it, on every
        // machine.
        const bool over = player == 0 ? gMachine.humanSidesPlayed : s < 8 && (gMachine.endedSides >> s & 1u);
        if (over) gMachine.playedAsHuman = uint8_t(gMachine.playedAsHuman | 1u << s);
        gMachine.handedOverThisTurn = uint8_t(gMachine.handedOverThisTurn | 1u << s);
        if (!side.playing) side.netPlayer = 255;
        break;
    }
    for (int s = 0; s < kSidesWithNeutral; ++s) {
        uint8_t& p = g.Side[s].netPlayer;
        if (p != 255 && p > player) --p;
    }
    gNetworkGame = playerCount() > 1 ? 1 : 0;
    // A game under way is no longer one with the others: it goes on here,
    // its turns saved as before, from the check this leave may end here on
    // (its end went with the host), and the player hears it once where the
    // game goes on (`tellAloneIfDue`; the others may have left because the
    // game ended there, which it is about to here too).
    const bool aloneInAGame = playerCount() <= 1 && presenter().mainScreenOpen() && !gMachine.stoppedApart;
    if (playerCount() <= 1) gSaveHeader.gameType = kGameLocal;
    if (aloneInAGame) gMachine.playsOnAlone = true;
    TurnOrder::rebuild(false);
    for (PlayerLeftHook hook : hooks()) hook(player);
    stateCheckAfterLeave();
    if (playerCount() <= 1) {
        playOnAlone();
        if (aloneInAGame && !gMachine.toldAlone) gMachine.aloneToTell = true;
        // Left alone before the game opened (its set-up, the menu): the
        // game that starts here next tells the player.
        if (!presenter().mainScreenOpen() && !gMachine.stoppedApart && !gMachine.toldAlone)
            gMachine.aloneBeforeGame = true;
    } else if (player == 0 && presenter().mainScreenOpen() && presenter().topScreenNumber() != kMainGameScreenNumber) {
        // The status line is not seen under a popup: the host's leave is
        // said over it at the next tick.
        gMachine.hostLeftToTell = true;
    }
}

RemovedHook gRemovedHook = nullptr;

void removedFromGame() {
    // Before the game's start-up has finished, this machine joined at its
    // launcher a game already under way.
    const bool atStart = !gStartupFinished;
    const std::string text = xLoadString(atStart ? kGameStartedString : kRemovedByHostString);
    xLog(0, "game: the host turned this machine away (%s)\n", text.c_str());
    gameSession().xLeave();
    if (atStart)
        xMessageBox(xLoadString(kErrorCaptionString), text, plat::kMbOk | plat::kMbIconWarning);
    else
        presenter().openNoticeScreen("", text.c_str());
    if (gRemovedHook) gRemovedHook(text.c_str());
    xTavr.xQuit(0);
}

// The session is gone: every other player has left this machine's game,
// the highest index first so that the indices below stay put. The service
// names the last other player (and whether it left of its own accord);
// any other it no longer named is lost.
void sessionLost() {
    xcNetSession& s = gameSession();
    const bool one = s.playerCount == 2;
    const std::string last = s.deliveredLeaverName;
    const bool own = s.deliveredLeaveOwn != 0;
    for (int p = s.playerCount - 1; p >= 0; --p) {
        if (p == s.ownIndex) continue;
        s.xRemovePlayer(int16_t(p));
        playerLeft(p, one && own, one ? last.c_str() : nullptr);
    }
}

}  // namespace

void setRemovedHook(RemovedHook hook) { gRemovedHook = hook; }

void addPlayerLeftHook(PlayerLeftHook hook) {
    auto& list = hooks();
    if (hook && std::find(list.begin(), list.end(), hook) == list.end()) list.push_back(hook);
}

void tellAloneIfDue() {
    // The others left while this game was loading, after its start had
    // taken the leaves before it: its player hears it now the game is open.
    if (gMachine.aloneBeforeGame && presenter().mainScreenOpen()) beginGameAfterLeaves();
    if (!gMachine.aloneToTell || gMachine.stoppedApart || g.gameOver || g.gameEndDue) return;
    gMachine.aloneToTell = false;
    gMachine.toldAlone = true;
    const std::string text = aloneNotice();
    gMachine.leavers.clear();
    gMachine.leaverLost = false;
    tellSessionLost(text);
}

std::string aloneNotice() {
    const std::vector<std::string>& names = gMachine.leavers;
    if (gMachine.leaverLost || names.empty()) return xTextTable.xGetText(kGameStopText, kLostLine);
    // "Ann", "Ann and Bob", "Ann, Bob and Cy".
    std::string who = names.back();
    if (names.size() > 1) {
        who = formatTextFields(xTextTable.xGetText(kGameStopText, kLastTwoNames), {names[names.size() - 2], who});
        for (size_t i = names.size() - 2; i-- > 0;)
            who = formatTextFields(xTextTable.xGetText(kGameStopText, kMoreNames), {names[i], who});
    }
    return formatTextName(xTextTable.xGetText(kGameStopText, names.size() == 1 ? kOneLeftLine : kSomeLeftLine),
                          who.c_str());
}

void beginGameAfterLeaves() {
    // The others left while this game was being set up: its player hears it
    // at the game's first tick.
    gMachine.aloneToTell = gMachine.aloneBeforeGame && !gMachine.toldAlone;
    gMachine.aloneBeforeGame = false;
    gMachine.hostLeftToTell = false;
}

void tellHostLeftIfDue() {
    if (!gMachine.hostLeftToTell) return;
    // Not where the game has ended (the host left because it ended there).
    if (!presenter().mainScreenOpen() || playerCount() <= 1 || gMachine.stoppedApart || g.gameOver || g.gameEndDue) {
        gMachine.hostLeftToTell = false;
        return;
    }
    // Over the main screen the status line says it; a notice on top is
    // read first.
    const int top = presenter().topScreenNumber();
    if (top == kNoticeScreenNumber) return;
    gMachine.hostLeftToTell = false;
    if (top == kMainGameScreenNumber) return;
    const std::string left = formatTextNumber(xTextTable.xGetText(kLeftGameText, 0), 1);
    const std::string host = ownPlayer() == 0 ? xTextTable.xGetText(kNowHostText, 0) : "";
    xLog(0, "game: the host's leave is told over screen %d\n", presenter().topScreenNumber());
    presenter().openPassingNotice(left.c_str(), host.empty() ? nullptr : host.c_str(), kHostLeftNoticeTenths);
}

void handleSessionEvent(int event, int value) {
    xLog(0, "game: session event %d (%d)\n", event, value);
    const xcNetSession& s = gameSession();
    switch (event) {
        case -7: removedFromGame(); break;
        case -6: sessionLost(); break;
        case -5: becomeHost(); break;
        case -4: playerLeft(value, s.deliveredLeaveOwn != 0, s.deliveredLeaverName); break;
        default: break;
    }
}
