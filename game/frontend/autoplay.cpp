#include "game/frontend/autoplay.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "engine/core/debug_log.h"
#include "engine/core/event.h"
#include "engine/core/text_table.h"
#include "engine/ui/screen_stack.h"
#include "engine/core/timer.h"
#include "engine/net/net_lobby.h"
#include "engine/net/net_session.h"
#include "engine/platform/log_writer.h"
#include "engine/tavr.h"
#include "game/ai/computer_hooks.h"
#include "game/ai/computer_turn.h"
#include "game/frontend/autoplay_summary.h"
#include "game/state/combat_options.h"
#include "game/state/command_line.h"
#include "game/frontend/setup_page.h"
#include "game/frontend/start_notice.h"
#include "game/frontend/option_presets.h"
#include "game/rules/turn_order.h"
#include "game/rules/message_senders.h"
#include "game/rules/move.h"
#include "engine/platform/clock.h"
#include "engine/platform/files.h"
#include "game/rules/game_stop.h"
#include "game/rules/state_check.h"
#include "game/rules/state_digest.h"
#include "game/rules/turn_loop.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/input.h"
#include "game/frontend/main_menu.h"
#include "game/rules/email_password.h"
#include "game/rules/email_turn.h"
#include "game/rules/saved_game.h"
#include "game/rules/turn_banner.h"
#include "game/screens/email_turn_screen.h"
#include "game/screens/hire_hero_screen.h"
#include "game/rules/hero_hire.h"
#include "game/screens/main_screen.h"
#include "game/screens/net_waits.h"
#include "game/screens/transfer_screen.h"
#include "game/screens/password_screen.h"
#include "game/state/data_dir.h"
#include "game/state/read_error.h"
#include "game/state/record_io.h"
#include "game/screens/notice.h"
#include "game/screens/side_eliminated.h"
#include "game/screens/status_panel.h"
#include "game/state/game_presenter.h"
#include "game/state/game_options.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "game/state/side.h"
#include "game/state/save_header.h"
#include "game/rules/turn_order.h"

namespace {

constexpr int kMaxTurns = 32767;
constexpr int kLastTurnLimit = 0;  // SetGameLimit's kind for a last turn
// How long a run that was told to end may take to wind down before it is
// ended at once.
constexpr uint32_t kWindDownMs = 1000;
constexpr int kNoGameText = 220;

struct Harness {
    bool active = false;
    int lastTurn = 0;
    bool started = false;  // the main game screen opened for the game
    // The game started between machines: this machine's side stays its to
    // end, also once every other machine has left and the game goes on
    // here alone.
    bool networked = false;
    int side = -2, turn = -2;
    uint32_t lastChange = 0;
    uint32_t endedAt = 0;
    bool reported = false;
    int saveTurn = 0;  // THN3_AUTOPLAY_SAVE, 0 none
    int divergeTurn = 0;  // THN3_AUTOPLAY_DIVERGE, 0 none
    int kind = kAutoplayDefaultKind;  // THN3_AUTOPLAY_KIND
    int preset = kAutoplayDefaultPreset;  // THN3_AUTOPLAY_PRESET
    int passMask = 0;                 // THN3_AUTOPLAY_PASS
    bool trace = false;               // THN3_AUTOPLAY_TRACE
    bool saved = false;
    std::string email;     // THN3_AUTOPLAY_EMAIL, empty none
    std::string loadNext;  // the turn file to load once the menu is up
    std::string typingFor; // the turn file the password screen asks for
    AutoplayOutcome outcome;
};
Harness gHarness;

void end(int status, std::string line, std::string reason) {
    Harness& h = gHarness;
    if (h.outcome.ended) return;
    h.outcome.ended = true;
    h.outcome.status = status;
    h.outcome.line = std::move(line);
    h.outcome.reason = std::move(reason);
    h.endedAt = xGetMs();
    xLog(0, "autoplay: the run ends (%d)\n", status);
    xTavr.xQuit(0);
}

// Whether `ms` passed since `since`: of the headless clock's time, or of
// real time when a network game runs on a faster clock.
bool elapsed(uint32_t since, uint32_t ms) {
    return int32_t(xGetMs() - since) >= int32_t(ms * plat::clock().rate());
}

// A network game under the harness runs the engine's clock this many times
// faster than real time once the game starts (one machine plays on the
// headless clock, where waits cost nothing): the move timer's steps, the
// pauses after each mirrored change and the link's repeats pass that much
// sooner, and every machine still meets every other at each barrier.
constexpr uint32_t kNetworkClockRate = 10;

void runNetworkGameFaster() {
    if (plat::clock().rate() > 1) return;
    // Kept to the very end, as what the program's last steps time reads it;
    // one made before is no longer in use.
    static plat::FastClock* fast = nullptr;
    delete fast;
    fast = new plat::FastClock(plat::clock().ms(), kNetworkClockRate);
    plat::setClockOverride(fast);
}

void finishGame() {
    const int turns = autoplayTurnsPlayed();
    summariseAutoplayTurn(turns);
    // A generated world is named by its settings, not on the command line.
    const char* name = gCommandLine.scenarioGiven ? gCommandLine.scenario : scenarioName();
    end(kAutoplayDone, autoplayLine(name, turns, autoplayWinner(), computeStateDigest()), "");
}

// The game's end is on the screen: the game-over dialog, the notice that no
// realm is left, or (a dialog that could not open) nothing over the page.
bool noGameNoticeOnTop() {
    const char* noGame = xTextTable.xIsLoaded() ? xTextTable.xGetText(kNoGameText, 0) : nullptr;
    return topScreenNumber() == kNoticeScreen && noGame && std::strcmp(lastNoticeText(), noGame) == 0;
}

bool atGameEnd() {
    return topScreenNumber() == kGameOverScreen || xScreenStack.depth == 0 || noGameNoticeOnTop();
}

// A notice or the notice of a realm's fall waits for its button: the
// harness presses it.
void answerOpenBox() {
    const int top = topScreenNumber();
    int button = 0;
    if (top == kNoticeScreen) button = kNoticeOkButton;
    else if (top == kSideEliminatedScreen) button = kSideEliminatedOkButton;
    if (!button) return;
    xcEvent press;
    press.xSet(xEV_ACTIVATED, button, 0, -1, -1, -1, -1);
    press.screen = top;
    press.xPost();
}

void post(int screen, int type, int id) {
    xcEvent e;
    e.xSet(type, id, 0, -1, -1, -1, -1);
    e.screen = screen;
    e.xPost();
}

// Any other dialog of a human side's turn (the first turn's introduction,
// an offer) is closed as a player would: by its Escape, or, for a hero who
// asks no gold and so cannot be declined, by taking the hero.
void closeTurnDialog(int top) {
    if (top == kHireHeroLayout && shownHeroOffer().price == 0) post(top, xEV_ACTIVATED, kHireHeroButton);
    else xInput.xKey(27);
}

// An e-mail game's player, as the harness plays every side: the hand-over
// dialog's button, the turn file loaded through the password screen, the
// banner's key, End Turn. True when it acted on this tick.
bool playEmailGame() {
    Harness& h = gHarness;
    constexpr int kEndTurnButton = 20;
    const int top = topScreenNumber();
    if (top == kEmailTurnLayout) {
        h.loadNext = lastEmailTurnFile();
        post(top, xEV_ACTIVATED, kEmailTurnOkButton);
        return true;
    }
    if (!h.loadNext.empty() && top == kMainMenuPage) {
        const std::string name = h.loadNext;
        h.loadNext.clear();
        h.typingFor = name;
        openPasswordScreen(name.c_str(), kLoadEmail);
        return true;
    }
    if (top == kPasswordScreen) {
        char typed[8];
        PasswordLock lock;
        const int side = readPasswordLock(h.typingFor.c_str(), kLoadEmail, lock) ? lock.side : 0;
        std::snprintf(typed, sizeof typed, "pw%d", side);
        xSetEntryText(kPasswordEntry, "");
        xActivateEntry(kPasswordEntry);
        for (const char* c = typed; *c; ++c) xInput.xKey(*c);
        post(top, xEV_ACTIVATED, kPasswordOk);
        return true;
    }
    if (top == kTurnBannerScreen) {
        post(top, xEV_KEY, 32);
        return true;
    }
    const int side = TurnOrder::getCurrentSide();
    const bool humanTurn = !TurnOrder::isLocked() && side >= 0 && side < kSides && g.Side[side].control == kControlHuman;
    if (!humanTurn) return false;
    if (top == kMainGameScreen) {
        post(top, xEV_ACTIVATED, kEndTurnButton);
        return true;
    }
    closeTurnDialog(top);
    return true;
}

// A network game's human side of this machine: each of its turns ends at
// once (the banner passed, End Turn pressed, the turn's other dialogs closed
// by Escape); the waits for the other machines are left to end by
// themselves. A machine every other one has left plays on alone to the
// last turn. True when it acted on this tick.
bool endOwnNetworkTurn() {
    constexpr int kEndTurnButton = 20;
    const int side = TurnOrder::getCurrentSide();
    if (!gHarness.networked || TurnOrder::isLocked() || side < 0 || side >= kSides ||
        g.Side[side].control != kControlHuman || g.Side[side].netPlayer != ownPlayer())
        return false;
    const int top = topScreenNumber();
    if (top == kTurnBannerScreen) post(top, xEV_KEY, 32);
    else if (top == kMainGameScreen) post(top, xEV_ACTIVATED, kEndTurnButton);
    else if (top == kPlayersWaitScreen || top == kMoveWaitScreen || top == kTransferScreen || top == kNoticeScreen ||
             top == kSideEliminatedScreen)
        return false;
    else closeTurnDialog(top);
    return true;
}

}  // namespace

bool parseAutoplayEmail(const char* text, std::string* error) {
    const size_t n = text ? std::strlen(text) : 0;
    char cleaned[16] = {};
    if (n >= 1 && n <= 8) {
        std::memcpy(cleaned, text, n);
        cleanFileName(cleaned);
    }
    if (n >= 1 && n <= 8 && isPlainName(text) && std::strcmp(cleaned, text) == 0) return true;
    if (error)
        *error = "THN3_AUTOPLAY_EMAIL must be a plain name of 1 to 8 characters, not \"" +
                 std::string(text ? text : "") + "\"";
    return false;
}

void setAutoplayEmail(const char* name) { gHarness.email = name ? name : ""; }

namespace {
// A switch's turn from 2 to the last turn, or 0 and why not.
int parseSwitchTurn(const char* variable, const char* text, int lastTurn, std::string* error) {
    std::string ignored;
    const int turn = parseAutoplayTurns(text, &ignored);
    if (turn >= 2 && turn <= lastTurn) return turn;
    if (error)
        *error = std::string(variable) + " must be a turn from 2 to " + std::to_string(lastTurn) + ", not \"" +
                 std::string(text ? text : "") + "\"";
    return 0;
}
}  // namespace

int parseAutoplaySaveTurn(const char* text, int lastTurn, std::string* error) {
    return parseSwitchTurn("THN3_AUTOPLAY_SAVE", text, lastTurn, error);
}

namespace {
// THN3_AUTOPLAY_TRACE: each line of the computer player's trace.
void writeTraceLine(int side, const char* text) {
    std::fprintf(stderr, "%s\n", autoplayTraceLine(side, text).c_str());
}
}  // namespace

namespace {
// THN3_AUTOPLAY_DIVERGE: a client's state drifts from the host's at its
// turn, unseen by the others.
void divergeAt(int now) {
    Harness& h = gHarness;
    if (!h.divergeTurn || now != h.divergeTurn) return;
    if (playerCount() < 2 || ownPlayer() == 0) {
        end(kAutoplayBadUsage, "", "THN3_AUTOPLAY_DIVERGE is for a client of a network game");
        return;
    }
    for (int s = 0; s < kSides; ++s) {
        SideRecord& side = g.Side[s];
        if (!side.present || !side.playing || side.control == kControlOut) continue;
        side.gold += 1;
        xLog(0, "autoplay: side %d's gold is now %d here alone\n", s, int(side.gold));
        return;
    }
}

// At every change of turn: the summary of the turn that ended, the
// divergence, then, at the save turn, the save and load.
void onAutoplayTurnChange(int now) {
    Harness& h = gHarness;
    if (!h.active) return;
    summariseAutoplayTurn(now - 1);
    divergeAt(now);
    if (h.saved || !h.saveTurn || now != h.saveTurn) return;
    h.saved = true;
    sendSaveGame(kAutoplaySaveName, 0);
    if (!plat::fileExists(saveFileOf(kGameLocal, kAutoplaySaveName))) {
        end(kAutoplayNoStart, "", "the game of turn " + std::to_string(now) + " could not be saved");
        return;
    }
    sendLoadGame(kAutoplaySaveName, 0);
}
}  // namespace

int parseAutoplayDivergeTurn(const char* text, int lastTurn, std::string* error) {
    return parseSwitchTurn("THN3_AUTOPLAY_DIVERGE", text, lastTurn, error);
}

void startAutoplayDiverge(int turn) { gHarness.divergeTurn = turn; }

std::string autoplayCheckLine(int turn, int kind, bool repaired, uint64_t digest) {
    return "autoplay-check: turn=" + std::to_string(turn) + " kind=" + std::to_string(kind) +
           " repaired=" + (repaired ? "1" : "0") + " digest=" + formatStateDigest(digest);
}

namespace {
// Each state check's end in a network game, on standard output at once, so
// that the lines of the machines can be laid side by side.
void onAutoplayCheckEnd(int kind, bool repaired, int turn, uint64_t digest) {
    if (!gHarness.active || gHarness.outcome.ended || playerCount() < 2) return;
    plat::flushStdoutLog(1000);
    std::fprintf(stdout, "%s\n", autoplayCheckLine(turn, kind, repaired, digest).c_str());
    std::fflush(stdout);
}
// A network game that stopped, its machines apart beyond repair: the run
// ends as one that could not go on, with the player's notice as its reason.
void onAutoplayGameStop(const char* text) {
    if (!gHarness.active) return;
    end(kAutoplayNoStart, "", std::string("stopped: ") + (text ? text : ""));
}
}  // namespace

void startAutoplaySave(int turn) {
    gHarness.saveTurn = turn;
    setTurnChangeHook(onAutoplayTurnChange);
}

int parseAutoplayTurns(const char* text, std::string* error) {
    long value = 0;
    bool digits = text && *text;
    for (const char* p = text; digits && *p; ++p) {
        if (*p < '0' || *p > '9') digits = false;
        else if (value <= kMaxTurns) value = value * 10 + (*p - '0');
    }
    if (digits && value >= 1 && value <= kMaxTurns) return int(value);
    if (error)
        *error = "THN3_AUTOPLAY must be a number of turns from 1 to 32767, not \"" + std::string(text ? text : "") +
                 "\"";
    return 0;
}

int parseAutoplayKind(const char* text, std::string* error) {
    if (!text || !*text) return kAutoplayDefaultKind;
    if (text[1] == 0 && text[0] >= '0' && text[0] <= '2') return text[0] - '0';
    if (error) *error = "THN3_AUTOPLAY_KIND must be 0, 1 or 2, not \"" + std::string(text) + "\"";
    return -1;
}

int parseAutoplayPreset(const char* text, std::string* error) {
    if (!text || !*text) return kAutoplayDefaultPreset;
    if (text[1] == 0 && text[0] >= '0' && text[0] < '0' + kOptionPresets) return text[0] - '0';
    if (error) *error = "THN3_AUTOPLAY_PRESET must be 0, 1, 2, 3 or 4, not \"" + std::string(text) + "\"";
    return -1;
}

void setAutoplayPreset(int preset) {
    if (preset >= 0 && preset < kOptionPresets) gHarness.preset = preset;
}

int parseAutoplayPass(const char* text, std::string* error) {
    int mask = 0;
    bool ok = text != nullptr;
    for (const char* p = text; ok && *p; ++p) {
        // A side, then a comma before the next one.
        ok = *p >= '0' && *p < '0' + kSides;
        if (ok) mask |= 1 << (*p - '0');
        if (ok && p[1] == ',') {
            ++p;
            ok = p[1] != 0;
        } else if (ok && p[1] != 0) {
            ok = false;
        }
    }
    if (ok && text && *text) return mask;
    if (error)
        *error = "THN3_AUTOPLAY_PASS must name sides 0 to 7 separated by commas, not \"" +
                 std::string(text ? text : "") + "\"";
    return -1;
}

int parseAutoplayTrace(const char* text, std::string* error) {
    if (!text || !*text || std::strcmp(text, "0") == 0) return 0;
    if (std::strcmp(text, "1") == 0) return 1;
    if (error) *error = "THN3_AUTOPLAY_TRACE must be 0 or 1, not \"" + std::string(text) + "\"";
    return -1;
}

std::string autoplayTraceLine(int side, const char* text) {
    return "ai: " + std::to_string(side) + " " + std::string(text ? text : "");
}

void setAutoplayPlay(int kind, int passMask, bool trace) {
    Harness& h = gHarness;
    h.kind = kind;
    h.passMask = passMask;
    h.trace = trace;
    setPassingSides(passMask);
    setAiTraceSink(trace ? writeTraceLine : nullptr);
}

void startAutoplay(int lastTurn) {
    resetAutoplay();
    gHarness.active = true;
    gHarness.lastTurn = lastTurn;
    gHarness.lastChange = xGetMs();
    setTurnChangeHook(onAutoplayTurnChange);
    setStateCheckEndHook(onAutoplayCheckEnd);
    setGameStopHook(onAutoplayGameStop);
    setMainScreenOpenedHook(applyAutoplaySettings);
    xTimer.xSetCallback(kAutoplayTimerSlot, autoplayTick, 1);
}

bool autoplayActive() { return gHarness.active; }
int autoplayLastTurn() { return gHarness.lastTurn; }

void resetAutoplay() {
    if (gHarness.saveTurn || gHarness.active) setTurnChangeHook(nullptr);
    if (autoplaySummaryOn()) setAutoplaySummary(false);
    if (gHarness.passMask || gHarness.trace) {
        setPassingSides(0);
        setAiTraceSink(nullptr);
    }
    if (gHarness.active) {
        setStateCheckEndHook(nullptr);
        setGameStopHook(nullptr);
        setMainScreenOpenedHook(nullptr);
        xTimer.xSetCallback(kAutoplayTimerSlot, nullptr, 0);
    }
    gHarness = Harness{};
}

void sendAutoplaySetup() {
    const bool email = !gHarness.email.empty();
    GameOptions options = g.Options;
    applyOptionPreset(gHarness.preset, options);
    options.byte[3] = uint8_t(options.byte[3] & 0x07);  // no turn time limit
    if (email) options.byte[3] = uint8_t(options.byte[3] | 0x01);
    sendSetGameOptions(&options);
    for (int s = 0; s < kSides; ++s)
        if (g.Side[s].present) sendRequestSideControl(s, email ? kControlHuman : gHarness.kind);
    if (email) {
        // The roster as the set-up page's would leave it.
        rec::setName(g.EmailGame.gameName, gHarness.email.c_str());
        for (int s = 0; s < kSides; ++s) {
            char text[64];
            std::snprintf(text, sizeof text, "Player %d", s + 1);
            rec::setName(g.EmailGame.playerName[s], text);
            std::snprintf(text, sizeof text, "player%d@example.org", s + 1);
            rec::setName(g.EmailGame.address[s], text);
        }
        newEmailGameId();
    }
    // A side the command line claims is played here (and waits for a player).
    if (gCommandLine.side >= 0 && gCommandLine.side < kSides) sendRequestSideControl(gCommandLine.side, kControlHuman);
    sendSetGameLimit(kLastTurnLimit, gHarness.lastTurn);
    sendReadyForGame();
}

bool sendAutoplayClientSetup() {
    if (g.gameLimitKind != kLastTurnLimit || g.gameLimitValue != gHarness.lastTurn) return false;
    if (gCommandLine.side >= 0 && gCommandLine.side < kSides) sendRequestSideControl(gCommandLine.side, kControlHuman);
    sendReadyForGame();
    return true;
}

void applyAutoplaySettings(int) {
    Harness& h = gHarness;
    if (!h.active) return;
    h.started = true;
    // A game whose start was between machines (the player table came) is
    // networked even where every other machine left before it opened.
    h.networked = h.networked || playerCount() >= 2 || gameSession().tableReceived != 0;
    // A networked game runs on the faster clock, a machine left alone
    // before its game opened too (the launcher left it real time).
    if (h.email.empty() && h.networked) runNetworkGameFaster();
    h.lastChange = xGetMs();
    setAutoplayFastSettings();
    watchAutoplayGame();
}

void setAutoplayFastSettings() {
    g.hintFlags[0] = 0;
    setMapAnimation(false);
    setMoveAnimationHook(nullptr);
    for (int i = 1; i <= 6; ++i) gCombatOptions.flag[i] = 0;
}

void failAutoplayStart(const std::string& reason) {
    if (!gHarness.active) return;
    // One line on standard error, however many the reason held.
    end(kAutoplayNoStart, "", reasonOnOneLine(reason));
}

void autoplayTick() {
    Harness& h = gHarness;
    if (!h.active) return;
    if (h.outcome.ended) {
        // Told to end and still running: a wait that does not end on a quit.
        // The session is left first, so that the others hear this machine go.
        if (elapsed(h.endedAt, kWindDownMs)) {
            xEndNetwork();
            std::_Exit(reportAutoplayOutcome());
        }
        return;
    }
    if (h.started && (g.gameOver || noGameNoticeOnTop())) {
        if (atGameEnd()) finishGame();
        else answerOpenBox();
        return;
    }
    if (h.started && currentTurn() > h.lastTurn) {
        finishGame();
        return;
    }
    if (h.started) answerOpenBox();
    if (h.started && !h.email.empty()) playEmailGame();
    else if (h.started) endOwnNetworkTurn();
    // (The menu forgets the automatic start once a game has been entered.)
    if (!h.started && (!gCommandLine.autoStart || (!gCommandLine.scenarioGiven && !gCommandLine.autoRandomWorld))) {
        end(kAutoplayNoStart, "",
            "THN3_AUTOPLAY plays the scenario of thn3 -a -s\"NAME\" or the world of thn3 -a -rm; no scenario was named");
        return;
    }
    // A scenario that did not load says why in a notice, which waits for its
    // button: the run ends with that reason rather than stalling under it.
    if (!h.started && topScreenNumber() == kNoticeScreen && loadErrorText()[0]) {
        failAutoplayStart(std::string("scenario ") + scenarioName() + " did not load: " + loadErrorText());
        return;
    }
    // The side whose turn it is (its start may wait at the turn banner).
    const int side = h.started ? TurnOrder::getCurrentSide() : -2;
    const int turn = h.started ? currentTurn() : -2;
    if (side != h.side || turn != h.turn) {
        h.side = side;
        h.turn = turn;
        h.lastChange = xGetMs();
        return;
    }
    if (!elapsed(h.lastChange, kAutoplayStallMs)) return;
    char why[160];
    if (!h.started)
        std::snprintf(why, sizeof why, "stalled: no game started in %u ms", unsigned(kAutoplayStallMs));
    else
        std::snprintf(why, sizeof why, "stalled: side %d has held turn %d for %u ms", side, turn,
                      unsigned(kAutoplayStallMs));
    end(kAutoplayStalled, "", why);
}

std::string autoplayLine(const char* scenario, int turns, int winner, uint64_t digest) {
    return "autoplay: scenario=" + std::string(scenario ? scenario : "") + " turns=" + std::to_string(turns) +
           " winner=" + std::to_string(winner) + " checksum=" + formatStateDigest(digest);
}

int autoplayWinner() {
    int winner = -1, left = 0;
    for (int s = 0; s < kSides; ++s) {
        const SideRecord& side = g.Side[s];
        if (!side.present || !side.playing || side.control == kControlOut) continue;
        winner = s;
        ++left;
    }
    return left == 1 ? winner : -1;
}

int autoplayTurnsPlayed() {
    const int turn = currentTurn();
    if (gHarness.lastTurn > 0 && turn > gHarness.lastTurn) return gHarness.lastTurn;
    return turn < 0 ? 0 : turn;
}

const AutoplayOutcome& autoplayOutcome() { return gHarness.outcome; }

int reportAutoplayOutcome() {
    Harness& h = gHarness;
    if (!h.outcome.ended) {
        h.outcome.ended = true;
        h.outcome.status = kAutoplayNoStart;
        h.outcome.reason = "the program ended before the game did";
    }
    if (!h.reported) {
        h.reported = true;
        // Whatever the debug log still holds goes out before the line.
        plat::flushStdoutLog(1000);
        if (h.outcome.status == kAutoplayDone) {
            std::fprintf(stdout, "%s\n", h.outcome.line.c_str());
            std::fflush(stdout);
        } else {
            std::fprintf(stderr, "autoplay: %s\n", h.outcome.reason.c_str());
            std::fflush(stderr);
        }
    }
    return h.outcome.status;
}
