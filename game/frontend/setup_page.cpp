/*
 * Runs the set-up page from the choice of a scenario to the start of the game. Opening it resets
 * the shared SetupPageState and announces the page; when every player's page is announced, the
 * host's answer makes it live and its controls usable. Changes to the sides, the limits and the
 * difficulty travel as messages, whose handlers write `g` and refill the page. Ready messages
 * gather in msgPlayerReady, which closes the page, lets the host settle its settings in a network
 * game, offers the start-city choice if the options ask for it, and loads the scenario.
 */
#include "game/frontend/setup_page.h"

#include "game/frontend/start_notice.h"
#include "game/frontend/net_join.h"
#include "game/frontend/remove_player.h"
#include "game/screens/chat.h"
#include "game/screens/player_control.h"

#include <array>
#include <cstring>
#include <memory>
#include <string>

#include "engine/core/debug_log.h"
#include "engine/core/file.h"
#include "engine/core/le.h"
#include "engine/core/text_table.h"
#include "engine/core/timer.h"
#include "engine/gfx/bmap.h"
#include "engine/gfx/font_list.h"
#include "engine/gfx/image_frame.h"
#include "engine/pump.h"
#include "engine/tavr.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen.h"
#include "engine/ui/screen_placement.h"
#include "engine/ui/screen_stack.h"
#include "game/frontend/autoplay.h"
#include "game/frontend/game_options.h"
#include "game/frontend/game_options_dialog.h"
#include "game/frontend/main_menu.h"
#include "game/frontend/option_presets.h"
#include "game/frontend/scenario_transfer.h"
#include "game/frontend/set_screens.h"
#include "game/frontend/shields.h"
#include "game/frontend/side_roster.h"
#include "game/frontend/side_setup.h"
#include "game/frontend/start_city_choice.h"
#include "game/rules/dispatch.h"
#include "game/rules/message_senders.h"
#include "game/rules/scenario_loader.h"
#include "game/rules/session_events.h"
#include "game/screens/main_screen.h"
#include "game/screens/options_summary.h"
#include "game/screens/rules_screen.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/screens/text_entry.h"
#include "game/state/carried_records.h"
#include "game/state/command_line.h"
#include "game/state/data_dir.h"
#include "game/state/game_options.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "game/state/read_error.h"
#include "game/state/record_io.h"
#include "game/state/scenario_header.h"
#include "game/state/side_queries.h"
#include "game/state/start_city_choice.h"
#include "game/state/text_format.h"

namespace {

// The control numbers of the page. Where a range is given there is one control a side, numbered
// first + side, so setupEvent gets the side back by subtracting: button 12 is the rename button of
// side 12 - 9 = 3.
enum : int32_t {
    kFirstControlButton = 1,  // 1..8
    kFirstRenameButton = 9,   // 9..16
    kFirstShieldButton = 17,  // 17..24
    kFirstPicture = 25,       // 25..32
    kFirstSideImage = 33,     // 33..40
    kFirstControlLabel = 41,  // 41..48
    kFirstNameLabel = 49,     // 49..56
    kTitleLabel = 57,
    kFirstPresetRadio = 59,  // 59..63
    kCheckOneMachine = 64,
    kStatusLabel = 65,
    kTurnTimeLabel = 67,
    kTurnTimeSlider = 68,
    kReady = 69,
    kLeave = 70,
    kOptions = 71,
    kLimitLabel = 73,
    kLimitSlider = 74,
    kFirstLimitRadio = 75,  // 75, 76
    kDifficultyLabel = 78,
    kDifficulty = 79,
    kChat = 80,
    kFirstPropertyLabel = 81,  // 81..88
    kFirstDetailsButton = 89,  // 89..96
};
// Numbers of entries in the text table. Several hold variants picked by the second argument of
// xGetText: kTextControl has 0 for a human here, 1 for a human elsewhere and 2..5 for controls
// 0..3.
constexpr int kTextNoProperties = 48, kTextPoints = 49, kTextRename = 441, kTextOptionsSummary = 442,
              kTextRandomTitle = 443, kTextAbsent = 444, kTextReady = 445, kTextControl = 446,
              kTextDifficulty = 447, kTextGameLimit = 448, kTextTurnTime = 449, kTextWaiting = 450;
// Picture frames of the side pictures by what plays the side.
constexpr int kFrameHumanHere = 10, kFrameComputer0 = 11, kFrameOff = 14, kFrameHumanThere = 15, kFrameAbsent = 16;
// Shield frames run on from here by side: side 2 shows frame 19.
constexpr int kFrameShield0 = 17;
constexpr int kArmySetImage = 155;
constexpr int kNameFont = 5, kNameRoom = 110, kRenameMax = 15;
constexpr int kCell = 40;
constexpr int kDifficultyPresets = 7;
constexpr const char* kCurrentAreaFile = "AREA.DAT";

// The side pictures' strips, PICTS\LTRANS<side>, while the page is shown.
std::array<std::unique_ptr<xcBmap>, kSides> gStrips;

// False while another screen covers the page; `pageShown` in the state stays true then. Code that
// touches the page's controls has to tell the two cases apart.
bool pageOnTop() { return xScreenStack.xGetScreenId() == kSetupScreen; }
bool isHost() { return ownPlayer() == 0; }
bool networked() { return playerCount() > 1; }

// On one machine every human side counts as here, whatever its `netPlayer` says; in a network game
// the side must belong to this machine's player. `present` is not looked at, so callers that care
// test it themselves.
bool humanHere(int side) {
    const SideRecord& s = g.Side[side];
    return s.control == kControlHuman && (!networked() || s.netPlayer == ownPlayer());
}
bool humanThere(int side) { return g.Side[side].control == kControlHuman && !humanHere(side); }

// The player ready in a network game (the label's "ready" wording).
bool playerReady(int player) { return player >= 0 && player < kSides && setupState().ready[player] != 0; }

// A strip that is blank or does not load leaves a null entry. The page still works then:
// drawSidePicture draws nothing for that side.
void loadStrips() {
    for (int s = 0; s < kSides; ++s) {
        auto b = std::make_unique<xcBmap>();
        const std::string name = "PICTS\\LTRANS" + std::to_string(s);
        b->xSet(0, name.c_str(), 0, 1, 0, 0, 0);
        if (b->xIsBlank() || b->xLoad() != 0) b.reset();
        gStrips[size_t(s)] = std::move(b);
    }
}

void freeStrips() {
    for (auto& b : gStrips) {
        if (b) b->xUnload();
        b.reset();
    }
}

// The still column of a side's strip by what plays it.
int stillColumn(int side) {
    // Each column is the top cell of the sequence that starts from this state (see
    // controlChangeSequence), so a picture at rest matches the first cell of its next change.
    // Control 2 gives 80, the column of sequence 2; a human here gives 240, that of sequence 6.
    // Absent sides and other controls share 120.
    const SideRecord& s = g.Side[side];
    if (!s.present) return 120;
    if (s.control == kControlHuman) return humanHere(side) ? 240 : 280;
    if (s.control >= 0 && s.control <= 2) return s.control * kCell;
    return 120;
}

void drawSidePicture(int side, int32_t x, int32_t y) {
    // A side with an army set named shows one fixed image instead, so its queued sequences run on
    // unseen.
    if (g.armySetName[side][0]) {
        xDrawImageFrame(kArmySetImage, x, y);
        return;
    }
    xcBmap* strip = gStrips[size_t(side)].get();
    if (!strip) return;
    const SidePictureQueue& a = setupState().anim[side];
    int sx = stillColumn(side), sy = 0;
    if (a.running && a.count > 0) {
        const int seq = a.queue[0];
        const int frame = a.frame < 0 ? 0 : a.frame;
        // Sequences 0..7 are columns of frames, one cell of 40 below the other. From 8 on a
        // sequence is a single still in the row at 280, which is frame 7 of a column: sequence 11
        // gives sx = 120, sy = 280, the last cell of sequence 3.
        if (seq >= 8) {
            sx = (seq - 8) * kCell;
            sy = 280;
        } else {
            sx = seq * kCell;
            sy = frame * kCell;
        }
    }
    xTransScr(strip, sx, sy, kCell, kCell, x, y);
}

// The page's draw callback; only the eight picture controls are painted by hand, and other numbers
// are ignored.
void setupDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    if (id >= kFirstPicture && id < kFirstPicture + kSides) drawSidePicture(id - kFirstPicture, x, y);
}

int pictureFrame(int side) {
    const SideRecord& s = g.Side[side];
    if (!s.present) return kFrameAbsent;
    if (s.control == kControlHuman) return humanHere(side) ? kFrameHumanHere : kFrameHumanThere;
    // Control 3 gives frame 14, the same as kFrameOff, which is also the answer for a value
    // outside the known ones.
    if (s.control >= 0 && s.control <= 3) return kFrameComputer0 + s.control;
    return kFrameOff;
}

std::string shortenedName(const char* name) { return xFitTextToWidth(name, kNameFont, kNameRoom); }

// Writes the name, shield, control and property texts of each side from `g`. With `pictures` false
// the picture controls are left alone, which is enough for a change that does not touch who plays
// a side.
void fillSides(bool pictures) {
    for (int i = 0; i < kSides; ++i) {
        const SideRecord& s = g.Side[i];
        if (!s.present) {
            xSetCtrlText(kFirstNameLabel + i, "");
            xSetCtrlText(kFirstControlLabel + i, xTextTable.xGetText(kTextAbsent, 0));
            xSetCtrlImage(kFirstSideImage + i, 0);
            xSetCtrlText(kFirstPropertyLabel + i, "");
            if (pictures) xSetCtrlImage(kFirstPicture + i, kFrameAbsent);
            continue;
        }
        // One byte longer than the field and zeroed, so a name that fills the whole field still
        // ends.
        char name[sizeof s.name + 1] = {};
        std::memcpy(name, s.name, sizeof s.name);
        xSetCtrlText(kFirstNameLabel + i, shortenedName(name).c_str());
        const char* label;
        if (s.control == kControlHuman) {
            const int variant = humanHere(i) ? 0 : 1;
            // The "ready" wording appears only in a network game and goes by the player who holds
            // the side, so all sides of one ready player change together.
            label = networked() && playerReady(s.netPlayer) ? xTextTable.xGetText(kTextReady, variant)
                                                              : xTextTable.xGetText(kTextControl, variant);
        } else {
            // A control outside 0..3 is worded as 3, which keeps the entry asked for within 2..5.
            const int c = s.control >= 0 && s.control <= 3 ? s.control : 3;
            label = xTextTable.xGetText(kTextControl, c + 2);
        }
        xSetCtrlText(kFirstControlLabel + i, label);
        if (pictures) {
            xSetCtrlImage(kFirstPicture + i, pictureFrame(i));
            xInvalidateCtrl(kFirstPicture + i);
        }
        xSetCtrlImage(kFirstSideImage + i, kFrameShield0 + i);
        const int points = propertyPoints(s.flags);
        const std::string props =
            s.flags & kSidePropertyBits ? formatTextNumber(xTextTable.xGetText(kTextPoints, 0), points)
                                        : std::string(xTextTable.xGetText(kTextNoProperties, 0));
        xSetCtrlText(kFirstPropertyLabel + i, props.c_str());
    }
}

// Brings the page's controls in line with `g` and the page state; it changes no game data. Whether
// the controls can be used is the business of setupRefresh, which callers run after it.
void fillSetupPage(bool pictures) {
    const SetupPageState& st = setupState();
    // The same test in setupEvent decides that the button opens the summary instead of the options
    // themselves.
    if (!isHost() || st.ownReady) xSetCtrlText(kOptions, xTextTable.xGetText(kTextOptionsSummary, 0));
    const std::string title = readScenarioName();
    xSetCtrlText(kTitleLabel,
                 title.empty() || g.randomScenario ? xTextTable.xGetText(kTextRandomTitle, 0) : title.c_str());
    fillSides(pictures);
    // The radio buttons show a preset only while the options match one. After a single option is
    // changed there may be no match, and the group is then cleared.
    const int preset = matchOptionPreset(g.Options);
    if (preset >= 0 && preset < kOptionPresets) xSetRadioOn(kFirstPresetRadio + preset);
    else xClearRadioGroup(1);
    // A preset outside 0..6 is shown as entry 0; the stored value is not changed.
    const int difficulty = g.difficultyPreset >= 0 && g.difficultyPreset < kDifficultyPresets ? g.difficultyPreset : 0;
    xSetCtrlText(kDifficultyLabel, xTextTable.xGetText(kTextDifficulty, difficulty));
    xSetRadioOn(kFirstLimitRadio + (g.gameLimitKind == 1 ? 1 : 0));
    if (xGetSliderPos(kLimitSlider) != g.gameLimitValue) xSetSliderPos(kLimitSlider, g.gameLimitValue);
    xSetCtrlText(kLimitLabel, gameLimitText(g.gameLimitKind, g.gameLimitValue));
    // One option byte holds two settings: the upper five bits are the turn time, bit 0 is the
    // one-machine check. A byte of 0x29 gives turn time 5 and a checked box.
    const int turnTime = g.Options.byte[3] >> 3;
    if (xGetSliderPos(kTurnTimeSlider) != turnTime) xSetSliderPos(kTurnTimeSlider, turnTime);
    xSetCtrlText(kTurnTimeLabel, turnTimeText(turnTime));
    xSetCtrlCheck(kCheckOneMachine, g.Options.byte[3] & 0x01);
}

// The condition for Ready on one machine: at least one present side takes part, and it need not be
// a human one.
bool anySideNotOff() {
    for (int s = 0; s < kSides; ++s)
        if (g.Side[s].present && g.Side[s].control != kControlOut) return true;
    return false;
}

// The condition for Ready in a network game: this machine's player must hold a present side.
bool ownHumanSide() {
    for (int s = 0; s < kSides; ++s)
        if (g.Side[s].present && humanHere(s)) return true;
    return false;
}

void setEnabled(int32_t id, bool on) { xSetCtrlState(id, on ? 0 : 2); }
void setSliderEnabled(int32_t id, bool on) {
    if (on) xEnableSlider(id);
    else xDisableSlider(id);
}

// Works out from the state and the sides which controls can be used. Before the page is live, and
// once this player is ready, the settings and side buttons are off; kOptions stays usable while
// the page is live, since it can still open the summary.
void setupRefresh(xcScreen*) {
    const SetupPageState& st = setupState();
    const bool host = isHost(), one = !networked();
    for (int i = 0; i < kSides; ++i) {
        const SideRecord& s = g.Side[i];
        // The last part covers a client that has claimed its side from the command line and lost
        // `mayChangeControls`: sides that are not human are closed to it, while its own side can
        // still be renamed.
        const bool blocked = st.ownReady || !st.live || !s.present || humanThere(i) ||
                             (!st.mayChangeControls && !host && s.control != kControlHuman);
        // Control, shield and details need the right to change controls, which the host has
        // regardless of `mayChangeControls`. Renaming goes by who holds the side instead: in a
        // network game a client may rename only its own human sides.
        const bool control = !blocked && (st.mayChangeControls || host);
        // With the naming switch the button asks for a name, else it opens
        // the army-set chooser, where the name is changed too.
        const bool rename = !blocked && (host || one || humanHere(i));
        setEnabled(kFirstControlButton + i, control);
        setEnabled(kFirstRenameButton + i, rename);
        setEnabled(kFirstShieldButton + i, control);
        setEnabled(kFirstDetailsButton + i, control && gMenu.slider25 != 0);
    }
    const bool hostSettings = host && st.live && !st.ownReady;
    // Each case has its own condition: on one machine any side taking part will do, in a network
    // game a player without a side cannot become ready.
    setEnabled(kReady, st.live && !st.ownReady && (one ? anySideNotOff() : ownHumanSide()));
    setEnabled(kLeave, hostSettings);
    for (int r = 0; r < kOptionPresets; ++r) setEnabled(kFirstPresetRadio + r, hostSettings);
    setEnabled(kDifficulty, hostSettings);
    setEnabled(kFirstLimitRadio, hostSettings);
    setEnabled(kFirstLimitRadio + 1, hostSettings);
    setSliderEnabled(kLimitSlider, hostSettings);
    setSliderEnabled(kTurnTimeSlider, hostSettings);
    setEnabled(kOptions, st.live);
    setEnabled(kCheckOneMachine, st.live && one);
    setEnabled(kChat, st.live && !one);
    xScreenStack.xRedrawDirty();
}

void renameSide(int side) {
    std::string title = xTextTable.xGetText(kTextRename, 0);
    std::string c1 = xTextTable.xGetText(kTextRename, 1), c2 = xTextTable.xGetText(kTextRename, 2);
    const std::string current = rec::nameOf(g.Side[side].name);
    const char* typed = openTextEntryScreen(title.c_str(), c1.c_str(), c2.c_str(), current.c_str(), kRenameMax);
    // Null means no name was entered; nothing is sent and the old name stays.
    if (!typed) return;
    // Tested after the entry has closed, with the side's control as it is by then. A human side
    // held by another machine's player is not renamed.
    if (g.Side[side].control != kControlHuman || humanHere(side)) sendSetPlayerName(side, typed);
}

void showDetailsHelp(const xcEvent& ev, int side) {
    if (g.Side[side].flags & kSidePropertyBits) openSidePropertiesScreen(ev.x, ev.y, side, g.Side[side].flags);
}

// Runs at each tick event of the page: moves the side pictures on, repeats the announcement of the
// page and sends the harness's set-up when it is due.
void setupTick() {
    SetupPageState& st = setupState();
    advanceSidePictures();
    // Until the page is live it is announced again every 30 ticks, so one announcement that
    // arrives too early for another machine does not hold up the set-up. msgSetupScreenReady ends
    // this by clearing `pageOpen`.
    if (++st.ticks % 30 == 0 && !st.live && st.pageOpen) sendSetupScreenOpened(ownPlayer());
    // The host sends the harness's set-up; a client answers it once it has
    // come.
    if (st.autoplayPending && st.live && gMachine.relay.dispatchDepth == 0)
        st.autoplayPending = isHost() ? (sendAutoplaySetup(), false) : !sendAutoplayClientSetup();
}

uint16_t setupEvent(xcEvent* ev) {
    const int32_t id = ev->id;
    switch (ev->type) {
        case xEV_ACTIVATED:
            if (id >= kFirstControlButton && id < kFirstControlButton + kSides) {
                // Only a request: the side keeps its control until msgSetSideControl runs.
                sendRequestSideControl(id - kFirstControlButton, nextSideControl(id - kFirstControlButton));
            } else if (id >= kFirstRenameButton && id < kFirstRenameButton + kSides) {
                if (gMenu.check17) renameSide(id - kFirstRenameButton);
                else openPictureSetScreen(id - kFirstRenameButton);
            } else if (id >= kFirstShieldButton && id < kFirstShieldButton + kSides) {
                openShieldsScreen(id - kFirstShieldButton);
            } else if (id >= kFirstDetailsButton && id < kFirstDetailsButton + kSides) {
                openSideDetailsScreen(id - kFirstDetailsButton);
            } else if (id == kReady) {
                sendReadyForGame();
            } else if (id == kLeave) {
                sendLeaveSetup();
            } else if (id == kOptions) {
                if (isHost() && !setupState().ownReady) openGameOptionsScreen();
                else openOptionsSummaryScreen();
            } else if (id == kDifficulty) {
                // Goes round the seven presets: after 6 comes (6 + 1) % 7 = 0.
                sendSetDifficultyPreset((g.difficultyPreset + 1) % kDifficultyPresets);
            } else if (id == kChat) {
                openLobbyChatScreen();
            }
            return 0;
        case xEV_RADIO_CHOSEN:
            if (id >= kFirstPresetRadio && id < kFirstPresetRadio + kOptionPresets)
                sendApplyOptionPreset(id - kFirstPresetRadio);
            else if (id == kFirstLimitRadio || id == kFirstLimitRadio + 1)
                sendSetGameLimit(id - kFirstLimitRadio, g.gameLimitValue);
            return 0;
        case xEV_SLIDER:
            if (id == kTurnTimeSlider) sendSetTurnTimeLimit(xGetSliderPos(kTurnTimeSlider));
            else if (id == kLimitSlider) sendSetGameLimit(g.gameLimitKind == 1 ? 1 : 0, xGetSliderPos(kLimitSlider));
            return 0;
        case xEV_CHECK_TOGGLED:
            if (id == kCheckOneMachine) {
                // Changed in place without a message, unlike the other settings here. setupRefresh
                // enables this box only when a single player is in the game, so no other machine
                // needs to hear of it.
                g.Options.byte[3] ^= 0x01;
                fillSetupPage(false);
                setupRefresh(nullptr);
            }
            return 0;
        case xEV_TICK:
            setupTick();
            return 0;
        case xEV_HELP:
            if (id >= kFirstDetailsButton && id < kFirstDetailsButton + kSides) showDetailsHelp(*ev, id - kFirstDetailsButton);
            else showControlHelp(*ev);
            return 0;
        case xEV_KEY:
            if (id == 17) askQuitProgram();
            else if (id == 18) openRulesScreen();
            else if (id == 19) xSaveScreenShot();
            else if (id == 24 && !networked()) xTavr.xMinimize();
            else if (id == 127) openNetStatusScreen();
            else if (id == kRemovePlayerKey) openRemovePlayerScreen();
            return 0;
        default:
            return 0;
    }
}

void setupNotify(int32_t code) {
    SetupPageState& st = setupState();
    switch (code) {
        case xNOTIFY_LOADED: st.pageShown = true; break;
        // `waiting` is left set here. msgPlayerReady closes the page itself on the way to the
        // start and is called again afterwards for the host's settings, which it would ignore
        // without that flag.
        case xNOTIFY_CLOSING:
            st.pageShown = false;
            st.live = false;
            std::memset(st.opened, 0, sizeof st.opened);
            break;
        case xNOTIFY_CLOSED: freeStrips(); break;
        case xNOTIFY_UNCOVERED:
            // A refill asked for while another screen lay on top is made up for now. setupRefresh
            // runs in either case, since the sides may have changed under the other screen.
            if (st.refillPending) {
                st.refillPending = false;
                fillSetupPage(true);
            }
            setupRefresh(nullptr);
            break;
        default: break;
    }
}

// True when the flags of players 0 to count - 1 are all set. The count is held to 1..kSides, so
// with no network player counted flag 0 alone decides, and the array is never read past its end.
bool everyPlayer(const uint8_t* flags) {
    const int n = playerCount() < 1 ? 1 : playerCount() > kSides ? kSides : playerCount();
    for (int p = 0; p < n; ++p)
        if (!flags[p]) return false;
    return true;
}

// Once a game, with start-city mode 3 and the choose option: the choice
// opens (true) and the start waits for its end.
bool startCityChoiceDue() {
    SetupPageState& st = setupState();
    // Bits 3 to 5 of this byte hold the start-city mode, and 0x18 is mode 3; bit 6 is the choose
    // option. A byte of 0x58 passes, 0x18 does not.
    if (st.startCityDone || (g.Options.byte[5] & 0x38) != 0x18 || !(g.Options.byte[5] & 0x40)) return false;
    // Marked before the screen opens, so a later pass through msgPlayerReady goes on to the start
    // instead of opening the choice again.
    st.startCityDone = true;
    openStartCityScreen();
    return true;
}

// The scenario loads; a failure is said on the standard error (or ends a
// harness run) before its notice shows, and leaves the page (every player
// not ready). The game runs inside the load (its main screen's turn loop),
// so the page stops waiting before it: a player's leave or a late check
// that comes during the game starts nothing.
void startGame() {
    SetupPageState& st = setupState();
    const auto failed = [](const char* reason) {
        reportFailedStart(std::string("scenario ") + scenarioName() + " did not load: " + reason);
    };
    // Cleared before loadScenario because that call returns only when the game is over or the load
    // has failed.
    st.ownReady = false;
    st.waiting = false;
    if (loadScenario(failed)) return;
    st.waiting = true;
    // After a failed load nobody counts as ready, and with `hostSettingsShown` cleared a network
    // game asks the host for its settings again on the next start.
    std::memset(st.ready, 0, sizeof st.ready);
    st.hostSettingsShown = false;
    refreshSetupPage(true);
}

// Takes a player out of a flag array: the flags above it move down one place and the last becomes
// 0. With 1, 0, 1 and player 1 gone the flags become 1, 1, 0. A player outside the array changes
// nothing.
void shiftDown(uint8_t* flags, int player) {
    if (player < 0 || player >= kSides) return;
    for (int p = player; p + 1 < kSides; ++p) flags[p] = flags[p + 1];
    flags[kSides - 1] = 0;
}

// Handlers that look at the sender first.
void onSetPlayerName(const GameMessage& m) {
    // Read as a signed 16-bit value, so 0xFFFF becomes side -1, which the range test of
    // msgSetPlayerName turns away if it gets that far.
    const int side = int16_t(tavr::getU16(m.payload));
    if (!setupChangeAllowed(m.sender, side, kNoControlChange)) {
        xLog(0, "set-up: player %d may not rename side %d\n", m.sender, side);
        return;
    }
    // The message has 20 bytes for the name and need not end them with a zero; the 21st byte here
    // does.
    char name[21] = {};
    std::memcpy(name, m.payload + 2, 20);
    msgSetPlayerName(side, name);
}

void onSetSideShields(const GameMessage& m) {
    const int side = int16_t(tavr::getU16(m.payload));
    if (!setupChangeAllowed(m.sender, side, kNoControlChange)) {
        xLog(0, "set-up: player %d may not change the shield of side %d\n", m.sender, side);
        return;
    }
    // Three names of 9 bytes follow the side, at 2, 11 and 20. Each gets a tenth, zero byte so
    // that a full one still ends.
    char names[3][10] = {};
    std::memcpy(names[0], m.payload + 2, 9);
    std::memcpy(names[1], m.payload + 11, 9);
    std::memcpy(names[2], m.payload + 20, 9);
    msgSetSideShields(side, names[0], names[1], names[2]);
}

void onSetSideProperties(const GameMessage& m) {
    const int side = int32_t(tavr::getU32(m.payload));
    if (!setupChangeAllowed(m.sender, side, kNoControlChange)) {
        xLog(0, "set-up: player %d may not change the properties of side %d\n", m.sender, side);
        return;
    }
    msgSetSideProperties(side, int32_t(tavr::getU32(m.payload + 4)));
}

// The ready player is the sender of the message, not something read from its payload.
void onPlayerReady(const GameMessage& m) { msgPlayerReady(m.sender); }

// The two calls shift separate arrays, the ready flags and the opened flags. The first may close
// the page and run the whole game before it returns; the second does nothing when the page is no
// longer shown.
void onPlayerLeft(int player) {
    dropPlayerFromSetup(player);
    dropPlayerFromSetupScreen(player);
}

// Replaces `width` bits of one option byte from `bit` up and keeps the rest. A value too large for
// the field is cut by the mask: bit 1, width 2 gives mask 0x06, so 3 sets 0x06 and 4 clears both
// bits.
void putBits(GameOptions& o, int byte, int bit, int width, int value) {
    uint8_t mask = uint8_t(((1u << width) - 1u) << bit);
    o.byte[byte] = uint8_t((o.byte[byte] & ~mask) | ((unsigned(value) << bit) & mask));
}

}  // namespace

// Created on first use and kept in the machine context, so the state outlives the page and can be
// read when no page is open.
SetupPageState& setupState() {
    if (!gMachine.setupPage) gMachine.setupPage = std::make_shared<SetupPageState>();
    return *gMachine.setupPage;
}

bool scenarioNameAcceptable(const char* name) {
    if (!name || !*name) return false;
    // Looks at 12 bytes at most, so a name without an end is not read further. Names of up to 11
    // characters pass, and the name must also resolve to a path in the current folder.
    size_t n = strnlen(name, 12);
    if (n > 11) return false;
    return resolveGamePath(kFolderCurrent, name) != nullptr;
}

// A refused choice leaves the present scenario as it was. An accepted one is recorded before a
// screen opens, because both screens work on the chosen scenario.
void msgChooseScenario(int flag, const char* name) {
    if (!scenarioNameAcceptable(name) || (flag != 0 && flag != 1)) {
        xLog(0, "game start: a scenario choice was refused\n");
        return;
    }
    setScenarioName(name);
    g.randomScenario = uint8_t(flag);
    // The last generated world leaves its AREA.DAT in the current folder,
    // which a random world's folder prefers to its own: a chosen world reads
    // its own.
    if (flag == 1 && xFileExists(kCurrentAreaFile)) xDeleteFile(kCurrentAreaFile);
    g.hintFlags[0] = 0;
    xLog(0, "game start: scenario %s chosen\n", name);
    // In a network game every machine first checks its copy of the folder.
    if (playerCount() > 1) openScenarioTransferScreen();
    else openGameSetupScreen();
}

// Writes the command line's switches into their bits of `o`; bits that no row names keep their
// value. The caller passes a copy and sends it as a message, so `g.Options` is not touched here.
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
    // Clears the choose option, without which startCityChoiceDue does not open the start-city
    // choice.
    putBits(o, 5, 6, 1, 0);
}

// Resets the state of an earlier set-up, reads the sides and opens the page with its controls
// still off. Returns 0, 1 when the sides cannot be read, or the screen stack's status.
int openGameSetupScreen() {
    SetupPageState& st = setupState();
    st.live = false;
    st.readySent = false;
    st.autoplayPending = false;
    for (auto& a : st.anim) a = SidePictureQueue{};
    std::memset(st.ready, 0, sizeof st.ready);
    std::memset(st.opened, 0, sizeof st.opened);
    st.ownReady = false;
    st.hostSettingsShown = false;
    st.startCityDone = false;
    st.hostCheckPending = false;
    resetStartCityState();  // no marks or choice of an earlier game
    st.mayChangeControls = true;
    st.refillPending = false;
    st.ticks = 0;
    if (!readScenarioSides()) {
        xLog(0, "game start: the sides of %s could not be read\n", scenarioName());
        failAutoplayStart(std::string("scenario ") + scenarioName() + ": its sides (SIDES.DAT) could not be read");
        return 1;
    }
    // Set only once the sides are read. While it is false, ready messages and leaving players have
    // no effect on the set-up.
    st.waiting = true;
    g.difficultyPreset = 0;
    g.gameLimitKind = 0;
    g.gameLimitValue = 0;
    g.campaignFlag = 0;
    std::memset(g.campaignName, 0, sizeof g.campaignName);

    // Centres a page of 640 by 480: 80 + 640 + 80 = 800 and 60 + 480 + 60 = 600; likewise 192 and
    // 144 for 1024 by 768. At other widths no offset or backdrop is set.
    if (xTavr.width == 800) {
        xSetScreenOffset(80, 60);
        xSetScreenBackdrop(142, 800, 600);
    } else if (xTavr.width == 1024) {
        xSetScreenOffset(192, 144);
        xSetScreenBackdrop(143, 1024, 768);
    }
    const uint16_t r =
        xScreenStack.xOpenScreen(kSetupPage, setupEvent, setupRefresh, screenCursor, setupNotify, setupDraw, -1);
    // Called before the result is looked at, so the placement is ended after a failed opening too.
    xEndPlacement();
    if (r != 0) {
        st.waiting = false;
        return r;
    }
    st.pageOpen = true;
    loadStrips();
    // Has to come before fillSetupPage, which shows what `g.Options` holds.
    loadGameOptions();
    fillSetupPage(true);
    setupRefresh(nullptr);
    xScreenStack.xRedrawDirty();
    xLog(0, "set-up: page 2 opened\n");
    // Comes last, when the page is filled and `pageOpen` is set: the answer to it makes the page
    // live and clears `pageOpen` again.
    sendSetupScreenOpened(ownPlayer());
    return 0;
}

// Fills the page at once when it is on top. When it is covered, only a mark is left and
// setupNotify refills it on uncovering, pictures included, so `pictures` need not be remembered.
// With no page shown nothing happens, which lets the message handlers call this at any time.
void refreshSetupPage(bool pictures) {
    if (pageOnTop()) {
        fillSetupPage(pictures);
        setupRefresh(nullptr);
    } else if (setupState().pageShown) {
        setupState().refillPending = true;
    }
}

// Sends the message only; `ownReady` and the ready flag are set when it reaches msgPlayerReady.
void sendReadyForGame() {
    setupState().waiting = true;
    sendPlayerReady();
}

bool setupOpen() { return setupState().waiting; }
// Ends the waiting without closing a screen; msgLeaveSetup does that first. A ready message that
// comes later is ignored, because `waiting` is false.
void closeGameSetup() {
    SetupPageState& st = setupState();
    st.waiting = false;
    st.live = false;
    st.pageOpen = false;
    st.autoplayPending = false;
    st.hostCheckPending = false;
}

void msgSetupScreenOpened(int player) {
    SetupPageState& st = setupState();
    // The page is live already and this is a late or repeated announcement: the pictures are
    // redrawn and nothing is counted.
    if (st.live && !st.pageOpen) {
        if (pageOnTop())
            for (int s = 0; s < kSides; ++s) xInvalidateCtrl(kFirstPicture + s);
        return;
    }
    if (player >= 0 && player < kSides) st.opened[player] = 1;
    // Announcements repeat until the page is live, so `readySent` sees to it that the host answers
    // only once.
    if (everyPlayer(st.opened) && isHost() && !st.readySent) {
        st.readySent = true;
        sendSetupScreenReady();
    }
}

void msgSetupScreenReady() {
    SetupPageState& st = setupState();
    st.live = true;
    st.pageOpen = false;
    const CommandLineOptions& c = gCommandLine;
    if (autoplayActive()) {
        // The harness sends its own set-up (the host) or its readiness (a
        // client) at the page's next tick.
        st.autoplayPending = true;
    } else {
        // Only the host passes the general settings on. The order is difficulty, turn time, game
        // limit and then the options, and a negative limit kind leaves the limit as it is.
        if (isHost() && c.given) {
            sendSetDifficultyPreset(c.difficultyPreset);
            xTimer.xWait(1, 0, 1);
            sendSetTurnTimeLimit(c.turnTimeLimit);
            xTimer.xWait(1, 0, 1);
            if (c.gameLimitKind >= 0) sendSetGameLimit(c.gameLimitKind, c.gameLimitValue);
            xTimer.xWait(1, 0, 1);
            // Without a preset the switches are laid over the options as they stand at this point;
            // with one, the preset alone is sent.
            if (c.optionPreset == -1) {
                GameOptions options = g.Options;
                applyCommandLineOptions(options);
                sendSetGameOptions(&options);
            } else {
                sendApplyOptionPreset(c.optionPreset);
            }
        }
        if (c.side >= 0 && c.side < kSides) {
            sendRequestSideControl(c.side, kControlHuman);
            // A client that names its side on the command line gives up changing controls, while
            // the host keeps that right.
            st.mayChangeControls = isHost();
        }
    }
    refreshSetupPage(true);
}

void msgSetPlayerName(int side, const char* name) {
    if (side < 0 || side >= kSides || !name) return;
    rec::setName(g.Side[side].name, name);
    refreshSetupPage(false);
}

// Picks the picture sequence for a change of control. Clicking through 0, 1, 2, 3 and a human here
// gives 0, 1, 2 and 3, and going on to 0 gives 6. A change without a sequence of its own gets the
// still of its new state: from 1 back to 0 gives 13, from a human to 2 gives 9.
int controlChangeSequence(int from, int fromPlayer, int to, int toPlayer) {
    const bool toHere = to == kControlHuman && (playerCount() <= 1 || toPlayer == ownPlayer());
    const bool fromHere = from == kControlHuman && (playerCount() <= 1 || fromPlayer == ownPlayer());
    if (from == 0 && to == 1) return 0;
    if (from == 1 && to == 2) return 1;
    if (from == 2 && to == 3) return 2;
    if (from == 3 && to == kControlHuman) return toHere ? 3 : 4;
    if (from == 3 && to >= 0 && to <= 2) return 5;
    if (from == kControlHuman && to == 0) return fromHere ? 6 : 7;
    if (to == kControlHuman) return toHere ? 11 : 12;
    switch (to) {
        case 0: return 13;
        case 1: return 8;
        case 2: return 9;
        default: return 10;
    }
}

void queueSidePicture(int side, int sequence) {
    if (side < 0 || side >= kSides) return;
    SidePictureQueue& a = setupState().anim[side];
    // When 16 are waiting the last place is overwritten, so the queue still ends with the newest
    // change.
    if (a.count < 16) a.queue[a.count++] = int16_t(sequence);
    else a.queue[15] = int16_t(sequence);
}

// Each running sequence moves two frames a call. It starts from -1 and so shows frames 1, 3, 5 and
// 7; the next call would make 9, which drops it from the queue. A waiting one follows directly at
// frame 1, otherwise the side returns to its still picture.
void advanceSidePictures() {
    for (int s = 0; s < kSides; ++s) {
        SidePictureQueue& a = setupState().anim[s];
        if (a.count == 0) continue;
        if (!a.running) {
            a.running = true;
            a.frame = -1;
        }
        a.frame = int16_t(a.frame + 2);
        if (a.frame > 7) {
            for (int i = 1; i < a.count; ++i) a.queue[i - 1] = a.queue[i];
            --a.count;
            if (a.count > 0) {
                a.frame = 1;
            } else {
                a.running = false;
                a.frame = 0;
            }
        }
        if (pageOnTop()) xInvalidateCtrl(kFirstPicture + s);
    }
}

void msgSetSideControl(int player, int side, int control) {
    if (side < 0 || side >= kSides) return;
    SideRecord& s = g.Side[side];
    // Also returns when a human side is claimed by another player: the control is the same, so the
    // first claim stands and `netPlayer` is kept.
    if (s.control == control) return;
    // Must be worked out before the record is overwritten, since it needs the old control and the
    // old player.
    const int sequence = controlChangeSequence(s.control, s.netPlayer, control, player);
    s.control = int16_t(control);
    s.netPlayer = uint8_t(player);
    queueSidePicture(side, sequence);
    refreshSetupPage(true);
}

void msgSetDifficultyPreset(int preset) {
    g.difficultyPreset = int16_t(preset);
    refreshSetupPage(false);
}

void msgSetGameLimit(int kind, int value) {
    g.gameLimitKind = int16_t(kind);
    g.gameLimitValue = int16_t(value);
    refreshSetupPage(false);
}

void msgLeaveSetup() {
    xScreenStack.xCloseAll();
    closeGameSetup();
    openMainMenuScreen();
}

void msgCheckPlayersReady() {
    SetupPageState& st = setupState();
    // The host checks with the players it knows of. A client that has not
    // yet heard that a player left keeps the check until it has, or it
    // would wait for the start alone.
    if (!isHost() && st.waiting && !everyPlayer(st.ready)) {
        st.hostCheckPending = true;
        return;
    }
    // -1 marks no player as ready; it only runs the checks and steps of msgPlayerReady again.
    msgPlayerReady(-1);
}

// Goes straight to the load, past the ready flags, the host's settings and the start-city choice.
void startSetupGame() { startGame(); }

// Notes one player as ready and, when all are, carries the start as far as it can go. In a network
// game it passes twice: with two players the second ready message closes the page and brings up
// the host's settings, and the check sent after them comes in as player -1, finds the flags still
// set and goes on to the start.
void msgPlayerReady(int player) {
    SetupPageState& st = setupState();
    if (!st.waiting) return;
    const bool one = !networked();
    // 1. The set-up of a game played on one machine by several people.
    // (The play harness has no one to fill the roster.)
    if (one && (g.Options.byte[3] & 0x01) && !autoplayActive()) {
        loadComputerArmySets();
        equaliseSideProperties();
        // Any other answer than accept returns with `waiting` still set and no flag changed, so
        // Ready can be pressed again.
        if (openSideRosterScreen(0) != int(int16_t(xMODAL_ACCEPT))) return;
        if (startCityChoiceDue()) return;
        startGame();
        return;
    }
    // 2.
    if (player >= 0 && player < kSides) {
        st.ready[player] = 1;
        if (player == ownPlayer()) {
            st.ownReady = true;
            if (!one && pageOnTop()) xSetCtrlText(kStatusLabel, xTextTable.xGetText(kTextWaiting, 0));
        }
        refreshSetupPage(false);
    }
    // 3.
    if (!everyPlayer(st.ready)) return;
    // On the second pass the page is no longer shown, so screens opened since then are not closed.
    if (st.pageShown) xScreenStack.xCloseAll();
    if (!g.campaignFlag) saveGameOptions();
    loadComputerArmySets();
    equaliseSideProperties();
    // 4. The host names the game's saves first (the harness names them
    // itself); its choice asks every player again.
    if (!one && !st.hostSettingsShown) {
        // Set on every machine, not just the host's, because each one has to stop here once and go
        // on at the next check.
        st.hostSettingsShown = true;
        if (isHost()) {
            if (autoplayActive()) {
                sendHostSettings(2, "AUTOPLAY");
                sendCheckPlayersReady();
            } else {
                openHostSettingsScreen();
            }
        }
        return;
    }
    // 5. The start-city choice loads the scenario itself when it is over.
    if (startCityChoiceDue()) return;
    // 6.
    startGame();
}

void dropPlayerFromSetup(int player) {
    SetupPageState& st = setupState();
    if (!st.waiting) return;
    // The flags move first, so that the test below already speaks of the players who remain.
    shiftDown(st.ready, player);
    if (!everyPlayer(st.ready)) return;
    msgPlayerReady(-1);
    // A host check kept by msgCheckPlayersReady is made up for now. The call above may have run
    // the game, which leaves `waiting` false, or failed to load it, which clears
    // `hostSettingsShown`; in both cases the kept check must not start anything.
    if (st.hostCheckPending && st.waiting && st.hostSettingsShown) {
        st.hostCheckPending = false;
        msgPlayerReady(-1);
    }
}

void dropPlayerFromSetupScreen(int player) {
    SetupPageState& st = setupState();
    if (!st.pageShown) return;
    shiftDown(st.opened, player);
    // The player who left may have been the last one without an open page, in which case the host
    // answers for the rest at once.
    if (!st.live && everyPlayer(st.opened) && isHost() && !st.readySent) {
        st.readySent = true;
        sendSetupScreenReady();
    }
    refreshSetupPage(false);
}

// The control a click asks for: the next one up, and after kControlOut the round starts again. In
// a network game a player who already holds another human side is passed over to 0, so clicking
// does not give one player a second side.
int nextSideControl(int side) {
    if (side < 0 || side >= kSides) return kControlOut;
    int next = g.Side[side].control + 1;
    if (next > kControlOut) {
        bool hasHuman = false;
        for (int s = 0; s < kSides; ++s)
            if (s != side && g.Side[s].present && humanHere(s)) hasHuman = true;
        next = !networked() || !hasHuman ? kControlHuman : 0;
    }
    return next;
}

// Values up to 2 have texts of their own. Above that the number shown is n / 2, with entry 3 for
// odd and 4 for even values: 7 gives entry 3 with 3, 8 gives entry 4 with 4. The result is valid
// until the next call.
const char* turnTimeText(int n) {
    static std::string text;
    if (n <= 2) text = xTextTable.xGetText(kTextTurnTime, n < 0 ? 0 : n);
    else text = formatTextNumber(xTextTable.xGetText(kTextTurnTime, n % 2 ? 3 : 4), n / 2);
    return text.c_str();
}

// The value 0 has one text for both kinds. Kind 1 counts in tens, so 6 is shown as 60; the other
// kind shows the value itself, with a separate text for 1. The result is valid until the next
// call.
const char* gameLimitText(int kind, int value) {
    static std::string text;
    if (value == 0) text = xTextTable.xGetText(kTextGameLimit, 0);
    else if (kind == 1) text = formatTextNumber(xTextTable.xGetText(kTextGameLimit, 1), value * 10);
    else if (value == 1) text = xTextTable.xGetText(kTextGameLimit, 2);
    else text = formatTextNumber(xTextTable.xGetText(kTextGameLimit, 3), value);
    return text.c_str();
}

void registerSetupPageHandlers() {
    on<305, msgChooseScenario>();
    on<311, msgCheckPlayersReady>();
    on<312, msgLeaveSetup>();
    on<363, msgSetGameLimit>();
    on<364, msgSetDifficultyPreset>();
    on<404, msgSetSideSetup>();
    on<484, msgSetSideControl>();
    on<485, msgSetupScreenOpened>();
    on<486, msgSetupScreenReady>();
    // These four are set with setMessageHandler because they need the whole message: its sender
    // decides whether the change is allowed, or is the player who is ready.
    setMessageHandler(309, onSetPlayerName);
    setMessageHandler(310, onPlayerReady);
    setMessageHandler(316, onSetSideShields);
    setMessageHandler(505, onSetSideProperties);
    static bool hooked = false;
    // Keeps a repeated registration from adding the hook again; run twice for one leaving player,
    // it would shift the flags twice.
    if (!hooked) {
        hooked = true;
        addPlayerLeftHook(onPlayerLeft);
    }
}
