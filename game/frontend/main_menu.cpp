/*
 * Runs the main menu page: opening it clears what the last game left, fills the controls and may
 * start a game from the command line. Buttons open screens directly or send messages, depending on
 * who may choose and how many play. Shared settings take a round trip: a control sends its value,
 * and the msg functions store it in gMenu and redraw. Those handlers can run while another screen
 * is on top, so they touch the controls only when the menu is the top page.
 */
#include "game/frontend/main_menu.h"

#include <string>

#include "engine/core/debug_log.h"
#include "engine/core/file.h"
#include "engine/core/le.h"
#include "engine/core/text_table.h"
#include "engine/gfx/bmap.h"
#include "engine/gfx/palette.h"
#include "engine/pump.h"
#include "engine/tavr.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen.h"
#include "engine/ui/screen_placement.h"
#include "engine/ui/screen_stack.h"
#include "game/frontend/autoplay.h"
#include "game/frontend/net_join.h"
#include "game/frontend/remove_player.h"
#include "game/state/combat_options.h"
#include "game/state/command_line.h"
#include "game/frontend/campaign_picker.h"
#include "game/frontend/game_options.h"
#include "game/state/game_options.h"
#include "game/frontend/setup_page.h"
#include "game/frontend/start_notice.h"
#include "engine/platform/files.h"
#include "game/frontend/scenario_select.h"
#include "game/frontend/scenario_transfer.h"
#include "game/screens/chat.h"
#include "game/screens/load_screen.h"
#include "game/screens/text_viewers.h"
#include "game/screens/tip_box.h"
#include "game/screens/video.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/map/strategic_pictures.h"
#include "game/screens/main_screen.h"
#include "game/state/machine_context.h"
#include "game/rules/message_senders.h"
#include "game/screens/notice.h"
#include "game/screens/rules_screen.h"
#include "game/screens/sound_cues.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/game_rules.h"
#include "game/state/save_header.h"
#include "game/state/scenario_header.h"
#include "game/state/text_format.h"

MenuSettings gMenu;

namespace {

// The seven buttons and their captions are walked with loops, so both ranges must stay consecutive
// and in the same order: caption 8 belongs to button 1, caption 14 to button 7. The rules lines
// take 27 to 30 in the same way.
enum : int32_t {
    kButtonCampaign = 1,
    kButtonNewGame = 2,
    kButtonRandomWorld = 3,
    kButtonLoad = 4,
    kButtonTutorial = 5,
    kButtonCredits = 6,
    kButtonQuit = 7,
    kFirstCaption = 8,
    kPlayerLine = 15,
    kButtonChat = 16,
    kCheckNaming = 17,
    kTitle = 19,
    kCheckIntro = 20,
    kVersion = 21,
    kCheckDataFolder = 22,
    kCheckEqualPoints = 23,
    kSliderPoints = 25,
    kSliderText = 26,
    kFirstRulesLine = 27,
};

// The caption colours: under the pointer, and at rest.
constexpr int32_t kCaptionHover = 35;
constexpr int32_t kCaptionRest = 31;
constexpr int kNoLimit = 34;
// The control under the pointer when the captions were last styled.
int32_t gHovered = -1;

// Text numbers of the menu.
constexpr int kTextTitle = 1, kTextPlayerLine = 20, kTextCaptions = 455, kTextSliderPoints = 463, kTextRules = 464;
constexpr int kTextWaitTitle = 461, kTextWaiting = 37;
constexpr int kTextNoCampaign = 456, kTextNoTutorial = 457, kTextNoCredits = 458, kTextHostOnly = 459,
              kTextNoRandomWorld = 460;

bool pageOnTop() { return xScreenStack.xGetScreenId() == kMainMenuPage; }
// Player 0 is the host, and a machine playing alone counts as one too.
bool isJoiner() { return ownPlayer() != 0; }

void refuse(int text) {
    // The title is copied, so it stays whole whatever the second look-up does with the first
    // result.
    std::string title = xTextTable.xGetText(text, 0);
    openNoticeScreen(title.c_str(), xTextTable.xGetText(text, 1));
}

// Every choice of the menu is usable; a joiner is told which are the host's.
bool choiceAvailable(int32_t button) { return button >= kButtonCampaign && button <= kButtonQuit; }

void menuRefresh(xcScreen*) {
    // State 2 marks a control as out of use and 0 as usable. A joiner sees the shared settings but
    // cannot change them.
    const int16_t shared = isJoiner() ? 2 : 0;
    for (int32_t id : {kCheckNaming, kCheckDataFolder, kCheckEqualPoints}) xSetCtrlState(id, shared);
    if (shared) xDisableSlider(kSliderPoints);
    else xEnableSlider(kSliderPoints);
    // Stays usable for joiners, because it stands for a file on their own machine and not for a
    // shared setting.
    xSetCtrlState(kCheckIntro, 0);
    for (int32_t b = kButtonCampaign; b <= kButtonQuit; ++b) xSetCtrlState(b, choiceAvailable(b) ? 0 : 2);
    xSetCtrlState(kButtonChat, playerCount() > 1 ? 0 : 2);
    xScreenStack.xRedrawDirty();
}

void setControlsFromSettings() {
    xSetCtrlCheck(kCheckNaming, gMenu.check17);
    xSetCtrlText(kTitle, xTextTable.xGetText(kTextTitle, 0));
    // The file's presence means no intro, so the box shows the opposite. No field of gMenu stands
    // behind this box.
    xSetCtrlCheck(kCheckIntro, xFileExists(kIntroIniFile) ? 0 : 1);
    xSetSliderPos(kSliderPoints, gMenu.slider25);
    xSetCtrlCheck(kCheckDataFolder, gMenu.check22);
    xSetCtrlCheck(kCheckEqualPoints, gMenu.check23);
}

void redrawWhenOnTop(bool labels) {
    // With another screen on top nothing is drawn; menuNotify calls this again when the menu is
    // uncovered.
    if (!pageOnTop()) return;
    if (labels) fillMainMenu(false, -1, -1);
    menuRefresh(nullptr);
}

void playerQuits() { sendPlayerQuits(); }

uint16_t menuEvent(xcEvent* ev) {
    switch (ev->type) {
        case xEV_POINTER_MOVED:
        case xEV_ENTER_LEAVE:
            fillMainMenu(false, ev->x, ev->y);
            return 0;
        case xEV_ACTIVATED:
            // Two different limits apply. Campaign and tutorial are for one player, so even a host
            // with company is refused; new game, load, random world and credits are refused to
            // joiners only.
            switch (ev->id) {
                case kButtonCampaign:
                    if (playerCount() >= 2) refuse(kTextNoCampaign);
                    else openCampaignPickerScreen();
                    return 0;
                case kButtonNewGame:
                    if (isJoiner()) refuse(kTextHostOnly);
                    else openScenarioSelectScreen();
                    return 0;
                case kButtonLoad:
                    if (isJoiner()) refuse(kTextHostOnly);
                    else openLoadSaveScreen(-1);
                    return 0;
                case kButtonRandomWorld:
                    if (isJoiner()) refuse(kTextNoRandomWorld);
                    else sendOpenRandomWorld();
                    return 0;
                case kButtonTutorial:
                    if (playerCount() >= 2) refuse(kTextNoTutorial);
                    else startTutorial();
                    return 0;
                case kButtonCredits:
                    if (isJoiner()) refuse(kTextNoCredits);
                    else showCredits();
                    return 0;
                case kButtonQuit:
                    playerQuits();
                    return 0;
                case kButtonChat:
                    if (playerCount() > 1) openLobbyChatScreen();
                    return 0;
                default:
                    return 0;
            }
        case xEV_KEY:
            // Key 17 leaves by the same message as the Quit button. Key 24 minimises the window
            // only when fewer than two are playing; the other keys work for host and joiners
            // alike.
            if (ev->id == 17) playerQuits();
            else if (ev->id == 18) openRulesScreen();
            else if (ev->id == 19) xSaveScreenShot();
            else if (ev->id == 24 && playerCount() < 2) xTavr.xMinimize();
            else if (ev->id == 127) openNetStatusScreen();
            else if (ev->id == kRemovePlayerKey) openRemovePlayerScreen();
            return 0;
        case xEV_HELP:
            commonScreenEvent(*ev, kHelpStep);
            return 0;
        case xEV_SLIDER:
            // Only sends the new position. gMenu.slider25 changes when msgSetMenuSlider25 handles
            // the message.
            if (ev->id == kSliderPoints) sendSetMenuSlider25(xGetSliderPos(kSliderPoints));
            return 0;
        case xEV_CHECK_TOGGLED:
            if (ev->id == kCheckNaming) sendSetMenuCheck17(xGetCtrlCheck(kCheckNaming));
            else if (ev->id == kCheckEqualPoints) sendSetMenuCheck23(xGetCtrlCheck(kCheckEqualPoints));
            else if (ev->id == kCheckIntro) {
                // The box already has its new state here: ticked removes the file, cleared writes
                // it. Only the file's existence is tested in this code, not its content.
                if (xGetCtrlCheck(kCheckIntro)) {
                    xDeleteFile(kIntroIniFile);
                } else {
                    xcFile f;
                    if (f.xOpen(kIntroIniFile, xFILE_WRITE, 0)) f.xWrite("1", 1);
                }
                redrawWhenOnTop(true);
            }
            return 0;
        default:
            return 0;
    }
}

void menuNotify(int32_t code) {
    if (code == xNOTIFY_LOADING || code == xNOTIFY_CLOSED) xPalette.xLoad("THN3.PAL", 0);
    if (code == xNOTIFY_UNCOVERED) redrawWhenOnTop(true);
}

// The intro video, centred; a missing or bad file only skips it.
void requestIntro() {
    // Counts requests, so it rises even when the video cannot be played.
    ++gMenu.introRequests;
    if (!playVideo(kIntroVideoName, kFolderVideo, kIntroVideoFlags, -1, -1))
        xLog(0, "main menu: the intro %s is not played\n", kIntroVideoName);
}

}  // namespace

void resetMainMenu() { gMenu = MenuSettings{}; }

// Picks one of four wordings and the number to put in it. Zero or less uses variant 0 with 0,
// exactly 1 has variant 2 for itself, 12 uses variant 3 with 12, and 34 or more uses variant 1
// with 34, so 50 shows 34. The pointer leads into a static string and holds only until the next
// call.
const char* sidePointsText(int value) {
    static std::string text;
    int variant = value <= 0 ? 0 : value >= kNoLimit ? 1 : value == 1 ? 2 : 3;
    int shown = variant == 1 ? kNoLimit : variant == 0 ? 0 : value;
    text = formatTextNumber(xTextTable.xGetText(kTextSliderPoints, variant), shown);
    return text.c_str();
}

// Refreshes the page's texts from the current state. `captions` also rewrites the button captions
// and forgets the hovered control; a negative x or y leaves the hover colours alone, which is how
// callers without a pointer position use it.
void fillMainMenu(bool captions, int x, int y) {
    if (captions) {
        for (int i = 0; i < 7; ++i) xSetCtrlText(kFirstCaption + i, xTextTable.xGetText(kTextCaptions, i));
        gHovered = -1;  // the layout's colours again
    }
    if (playerCount() < 2) {
        xSetCtrlText(kPlayerLine, "");
    } else {
        // Player numbers start at 0, so one is added for display: the second of four players gets
        // the numbers 2 and 4.
        std::string line = formatTextNumbers(xTextTable.xGetText(kTextPlayerLine, 0), {ownPlayer() + 1, playerCount()});
        xSetCtrlText(kPlayerLine, line.c_str());
    }
    xSetCtrlText(kVersion, kMenuVersion);
    xSetCtrlText(kSliderText, sidePointsText(gMenu.slider25));
    // Without a rules file read the four lines are emptied, so no text of an earlier state
    // remains.
    for (int i = 0; i < 4; ++i)
        xSetCtrlText(kFirstRulesLine + i, gGameRules.rulesFileRead ? xTextTable.xGetText(kTextRules, i) : "");
    if (x >= 0 && y >= 0) {
        // Restyled only when the pointer goes onto another control.
        int32_t over = xGetCtrlAt(x, y, 0);
        if (over == gHovered) return;
        gHovered = over;
        // Each caption follows its own button: with the pointer on control 3, caption 10 lights
        // up. Over anything that is not one of the seven buttons all captions go to rest.
        for (int i = 0; i < 7; ++i)
            xSetLabelStyle(kFirstCaption + i, over == kButtonCampaign + i ? kCaptionHover : kCaptionRest, -1, -1);
    }
}

// Returns the screen stack's code when the page does not open, in which case neither the fill nor
// the command line is reached, and 0 otherwise.
int openMainMenuScreen() {
    // 1. The intro, once a run, on one machine, unless INTRO.INI says no.
    if (gMenu.introPending && playerCount() <= 1 && !xFileExists(kIntroIniFile)) {
        // Cleared before playing, so a video that fails is not tried again. When INTRO.INI or a
        // second player prevents the intro, the flag stays set and a later opening can still play
        // it.
        gMenu.introPending = 0;
        requestIntro();
    }
    // 2. What the last game left.
    resetMainScreen();
    resetGameChat();
    resetLobbyChat();
    closeGameSetup();
    resetScenarioTransfer();
    gSaveHeader.gameNumber = 0;
    // The last game may have been a random world or part of a campaign; these marks are cleared so
    // that the next start does not inherit them.
    g.randomScenario = 0;
    setRandomKindFlag(false);
    setCampaignName("");
    g.campaignFlag = 0;
    playMusic(0, -1, 0);
    loadCombatOptions(gCombatOptions);

    // 3. The page at the display's width.
    if (xTavr.width == 800) {
        // Centres a 640 x 480 page: (800 - 640) / 2 is 80 and (600 - 480) / 2 is 60. The larger
        // width gives 192 and 144 in the same way, and any other width gets no offset.
        xSetScreenOffset(80, 60);
        xSetScreenBackdrop(138, 800, 600);
    } else if (xTavr.width == 1024) {
        xSetScreenOffset(192, 144);
        xSetScreenBackdrop(139, 1024, 768);
    }
    // 4. Open and fill.
    uint16_t r = xScreenStack.xOpenScreen(kMainMenuPage, menuEvent, menuRefresh, screenCursor, menuNotify, nullptr, -1);
    // Comes before the result is tested, so the placement also ends when the page failed to open.
    xEndPlacement();
    if (r != 0) return r;
    xPalette.xReapply();
    fillMainMenu(true, -1, -1);
    menuRefresh(nullptr);
    // The boxes and the slider take their values after the first refresh, so a second one follows
    // to show them.
    setControlsFromSettings();
    menuRefresh(nullptr);

    // 5. The command line starts one game a run, unless novers.
    if (!gCommandLine.noVersionCheck) {
        // On later openings the command line is wiped, so returning from a game does not start it
        // again. With noVersionCheck this block is skipped, and the command line is acted on at
        // every opening.
        if (gMenu.entered) {
            gCommandLine.given = 0;
            gCommandLine.autoStart = 0;
            return 0;
        }
        if (playerCount() > 1) {
            // The other machines get a moment to reach their menus, then
            // every machine shows its version to the others.
            std::string title = xTextTable.xGetText(kTextWaitTitle, 0);
            openNoticeScreen(title.c_str(), xTextTable.xGetText(kTextWaiting, 0), gNoticeTimeout * 10, 1);
            openNetJoinScreen();
        }
    }
    // 6.
    gMenu.entered = 1;
    autoStartFromCommandLine();
    return 0;
}

void msgSetMenuCheck17(int value) {
    gMenu.check17 = uint8_t(value != 0);
    if (pageOnTop()) xSetCtrlCheck(kCheckNaming, gMenu.check17);
    redrawWhenOnTop(false);
}

void msgSetMenuSlider25(int value) {
    // Clamped because the field is one byte: 300 becomes 255 and -5 becomes 0, where a bare cast
    // would turn 300 into 44.
    gMenu.slider25 = uint8_t(value < 0 ? 0 : value > 255 ? 255 : value);
    // A slider already at the value is left alone, as on the machine where it was just moved.
    if (pageOnTop() && xGetSliderPos(kSliderPoints) != gMenu.slider25) xSetSliderPos(kSliderPoints, gMenu.slider25);
    redrawWhenOnTop(true);
}

void msgSetMenuCheck23(int value) {
    gMenu.check23 = uint8_t(value != 0);
    if (pageOnTop()) xSetCtrlCheck(kCheckEqualPoints, gMenu.check23);
    redrawWhenOnTop(false);
}

// Replaces the rules whole. The labels are redrawn because the page's rules lines depend on
// rulesFileRead.
void msgSetMenuState(const GameRules& rules) {
    gGameRules = rules;
    redrawWhenOnTop(true);
}

void msgEnterMainMenu() { openMainMenuScreen(); }

void msgPlayerQuits() { xTavr.xQuit(1); }

void autoStartFromCommandLine() {
    // What of the command line could not be used as given is said once, and
    // no game starts from a command line that was not taken whole.
    if (!gStartProblem.empty()) {
        // Copied first, because clearing the global would empty the text; cleared before the
        // report so that a later opening does not repeat it.
        const std::string problem = gStartProblem;
        gStartProblem.clear();
        reportBadStart(problem);
        return;
    }
    // Only the host starts a game; joiners have nothing to send here.
    if (ownPlayer() != 0) return;
    // After the version check the host's go on sends it (msgRequestMenuState).
    if (playerCount() > 1 && !gCommandLine.noVersionCheck) {
        gMenu.startPending = 1;
        return;
    }
    sendMenuStateAndStart();
}

// Brings the menu back to the top, then lets the host alone answer. The first request after a
// postponed start carries out that start; otherwise the host sends its current settings again.
void msgRequestMenuState() {
    if (xScreenStack.xGetScreenId() != kMainMenuPage) xScreenStack.xClosePopup();
    if (ownPlayer() != 0) return;
    if (gMenu.startPending) {
        // Cleared before sending, so the start happens once.
        gMenu.startPending = 0;
        sendMenuStateAndStart();
        return;
    }
    if (playerCount() > 1) {
        sendSetMenuState(&gGameRules);
        sendFlush();
    }
    sendSetMenuCheck17(gMenu.check17);
    sendFlush();
    sendSetMenuSlider25(gMenu.slider25);
    sendFlush();
}

// Sends the rules, then the command line's menu settings, then the choice of game, flushing after
// each, so the settings go out ahead of the start that relies on them. Without a command line only
// the rules are sent, and only when others are playing.
void sendMenuStateAndStart() {
    if (playerCount() > 1) {
        sendSetMenuState(&gGameRules);
        sendFlush();
    }
    if (!gCommandLine.given) return;
    sendSetMenuCheck17(gCommandLine.menuCheck17);
    sendFlush();
    sendSetMenuSlider25(gCommandLine.menuSlider25);
    sendFlush();
    if (!gCommandLine.autoStart) return;
    // A random world takes precedence when a scenario is named as well. With neither, the settings
    // are sent and no game is chosen.
    if (gCommandLine.autoRandomWorld) {
        sendOpenRandomWorld();
    } else if (gCommandLine.scenarioGiven) {
        // The name is checked before it becomes part of a path, and the folder must exist before
        // anything is sent: ALPHA needs the folder SCENARIO\ALPHA. Either refusal leaves the
        // settings sent above in force but starts no game.
        if (!scenarioNameAcceptable(gCommandLine.scenario)) {
            xLog(0, "main menu: the command line's scenario name is refused\n");
            reportBadStart("the scenario name \"" + std::string(gCommandLine.scenario) +
                           "\" is refused: at most 11 characters, a plain folder name");
            return;
        }
        const std::string folder = std::string("SCENARIO\\") + gCommandLine.scenario;
        if (!plat::isDirectory(folder)) {
            reportBadStart("scenario \"" + std::string(gCommandLine.scenario) + "\" is not there: no folder " +
                           folder);
            return;
        }
        sendChooseScenario(0, gCommandLine.scenario);
    }
    sendFlush();
}

void startTutorial() {
    g.hintFlags[0] = 1;
    g.hintFlags[1] = 0;
    // Keeps only the top bit and clears the other seven: 0x93 becomes 0x80.
    g.hintFlags[2] &= 0x80;
    g.randomScenario = 0;
    // Set before the options and sides are read, as both belong to the current scenario.
    setScenarioName("TUTORIAL");
    // The tutorial's own tip, from the program's folder.
    showTip(6, "TUTORIAL.TXT", 0, 0);
    // The tutorial's own options, whole; a short file changes nothing.
    readGameOptionsFile(kScenarioOptionsFile, kFolderScenario, g.Options);
    // The sides as the scenario gives them, then the start.
    if (!readScenarioSides()) {
        // sendReadyForGame is not reached in this case, so no game starts without its sides.
        xLog(0, "tutorial: the sides of TUTORIAL could not be read\n");
        return;
    }
    sendReadyForGame();
}
