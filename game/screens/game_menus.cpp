/*
 * Runs two drop-down menus and opens the text screens that some of their entries lead to. For each
 * menu a table ties a hot area to its label and text variant, and a rule function decides from the
 * current game state whether the entry can be used. An opener resets the menu's command state,
 * opens the popup, sets the hot areas and then fills the labels. Events go through the shared
 * command menu rule, whose answer recolours the labels, runs an entry or closes the popup. Running
 * an entry closes the menu first and then checks the rule again.
 */
#include "game/screens/game_menus.h"

#include "game/screens/chat.h"
#include "game/screens/player_control.h"
#include "game/screens/players_screen.h"

#include <string>

#include "engine/core/text_table.h"
#include "engine/tavr.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/rules/intro_text.h"
#include "game/rules/saved_game.h"
#include "game/rules/side_turn.h"
#include "game/rules/turn_order.h"
#include "game/screens/command_menu.h"
#include "game/screens/hero_reports.h"
#include "game/screens/item_screens.h"
#include "game/screens/main_screen.h"
#include "game/screens/options_summary.h"
#include "game/screens/preferences_dialog.h"
#include "game/screens/resign.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/screens/status_panel.h"
#include "game/screens/text_viewers.h"
#include "game/state/campaign_file.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "game/state/program_state.h"
#include "game/state/text_format.h"

namespace {

constexpr int kHelpMenuText = 356, kGameMenuText = 359;
constexpr int kHelpTitleText = 29, kIntroTitleText = 32, kCampaignStepTitleText = 129;

using EntryFn = void (*)();

// The help menu: hot area, label, variant of text 356, opener.
struct HelpEntry {
    int32_t hotArea, label, variant;
    // A null opener would keep the entry both unusable and unlit, because both tests look at it
    // before the rule.
    EntryFn open;
};

void runHelpText() { openTextViewerScreen(xTextTable.xGetText(kHelpTitleText, 0), "HELP.TXT", kFolderCurrent, nullptr); }
void runOptions() { openOptionsSummaryScreen(); }
void runPreferences() { openPreferencesScreen(); }
void runResign() { openResignQuestion(); }
void runAbout() { openAboutScreen(); }
void runSave() { openSaveLoadChooser(0); }
void runLoad() { loadGameCommand(); }
void runAbandon() { askAbandonGame(); }
void runQuit() { askQuitProgram(); }
void runMinimise() { xTavr.xMinimize(); }
void runChat() { openGameChatScreen(); }
void runPlayers() { openPlayersScreen(); }

// An entry added here also needs a case in helpRule; without one the default answer is false, so
// the entry stays disabled and grey.
constexpr HelpEntry kHelpEntries[] = {
    {11, 1, 0, runHelpText}, {12, 2, 1, runChat},      {13, 3, 2, runOptions}, {14, 4, 3, runPreferences},
    {15, 5, 4, runResign},   {16, 6, 5, runAbout},     {17, 7, 6, runSave},    {18, 8, 7, runLoad},
    {19, 9, 8, runAbandon},  {20, 10, 9, runQuit},     {22, 21, 10, runPlayers},  {24, 23, 11, runMinimise},
};

// The pointer leads into the constant table, so it stays valid for the whole run. An id that is in
// no row gives null, which callers must test before reading the opener.
const HelpEntry* helpEntry(int32_t hotArea) {
    for (const HelpEntry& e : kHelpEntries)
        if (e.hotArea == hotArea) return &e;
    return nullptr;
}

// The rule of each hot area (`label` false) or label (true).
bool helpRule(int32_t hotArea, const HelpMenuState& s, bool label) {
    // The two answers can differ for one entry. With `network` true, `players` 1, unlocked and
    // `option` false, Save (17) has a lit label because 1 <= 1, yet its hot area is unusable
    // because `network` is set.
    switch (hotArea) {
    case 11: case 13: case 16: case 20: return true;
    case 12: return s.network;
    case 14: case 15: return !s.locked;
    case 17: return !s.locked && !s.option && (label ? s.players <= 1 : !s.network);
    case 18: return label ? s.players <= 1 && !(s.locked && s.network) : !s.network;
    // On one machine this always holds. In a network game only the host passes, and a locked turn
    // order stops the host too unless the game is over.
    case 19: return !s.network || (s.host && !s.locked) || (s.host && s.over);
    case 22: return !s.locked && s.option && (label ? s.host : !s.network);
    case 24: return !s.locked && (label ? s.players == 1 : !s.network);
    default: return false;
    }
}

// The game menu: hot area, label, variant of text 359.
struct GameEntry {
    int32_t hotArea, label, variant;
};
// A row added here needs its id in the enum below, a rule in gameEntryUsable and a case in
// runGameMenuEntry.
constexpr GameEntry kGameEntries[] = {
    {7, 1, 0}, {8, 2, 1}, {9, 3, 2}, {10, 4, 3}, {11, 5, 4}, {12, 6, 5}, {14, 13, 6}, {16, 15, 7},
};
enum : int32_t {
    kGmDescription = 7, kGmArmyTypes = 8, kGmHeroTypes = 9, kGmItems = 10, kGmCampaignStep = 11, kGmIntro = 12,
    kGmCampaign = 14, kGmPlayerControl = 16,
};

CommandMenuState gHelpMenu, gGameMenu;

int32_t gmColour(bool lit, bool hovered) {
    // Disabled wins over hovered, so a grey entry does not light up under the pointer.
    if (!lit) return kMenuColourDisabled;
    return hovered ? kMenuColourHovered : kMenuColourEnabled;
}

void helpRefresh(xcScreen*) {
    const HelpMenuState s = currentHelpMenuState();
    // State 0 enables a hot area and 2 disables it. This takes the hot area's rule, while the
    // label colours in fillHelpMenu follow the label's rule.
    for (const HelpEntry& e : kHelpEntries) xSetCtrlState(e.hotArea, helpEntryUsable(e.hotArea, s) ? 0 : 2);
    xScreenStack.xRedrawDirty();
}

void gameRefresh(xcScreen*) {
    for (const GameEntry& e : kGameEntries) xSetCtrlState(e.hotArea, gameEntryUsable(e.hotArea) ? 0 : 2);
    xScreenStack.xRedrawDirty();
}

// The menu's rule applied to an event; `fill` recolours, `run` runs.
uint16_t gmMenuEvent(CommandMenuState& menu, xcEvent* ev, void (*fill)(bool, int32_t, int32_t), void (*run)(int32_t)) {
    int32_t entry = 0;
    switch (commandMenuEvent(menu, *ev, &entry)) {
    // A move only recolours, since the texts were set at opening. The event's local coordinates
    // are already those that the fill functions expect.
    case kMenuMoved: fill(false, ev->localX, ev->localY); break;
    case kMenuRun: run(entry); break;
    case kMenuClose: xCloseTopPopup(); break;
    default: break;
    }
    return 0;
}

uint16_t helpEvent(xcEvent* ev) { return gmMenuEvent(gHelpMenu, ev, fillHelpMenu, runHelpMenuEntry); }
uint16_t gameEvent(xcEvent* ev) { return gmMenuEvent(gGameMenu, ev, fillGameMenu, runGameMenuEntry); }

// The point in the menu's own coordinates.
void gmToLocal(int32_t& x, int32_t& y) {
    // One negative coordinate makes both -1, which keeps the "no point" mark that the fill
    // functions test for; converting it could turn it into a real position.
    if (x < 0 || y < 0) {
        x = y = -1;
        return;
    }
    xScreenStack.xScreenToLocal(&x, &y);
}

// Wraps the call in a function without arguments, so that it can be handed to the text viewer as
// its closing callback.
void introClosedResuming() { startSideTurn(5); }

}  // namespace

void openCampaignStepText() {
    CampaignFile file;
    // The flag is tested first, so the campaign file is not read when no campaign runs.
    if (!g.campaignFlag || !readCampaignFile(file)) return;
    const int step = g.campaignScenario;
    // The step indexes file.scenario below, so a value outside the array must stop here.
    if (step < 0 || step >= kCampaignScenarios) return;
    const std::string name = campaignFileName(file.scenario[step]);
    if (name.empty()) return;
    // Steps count from 0 in the record and from 1 for the player: step 0 gives a title with the
    // number 1.
    const std::string title = formatTextNumber(xTextTable.xGetText(kCampaignStepTitleText, 0), step + 1);
    openPictureTextScreen(title.c_str(), (name + ".txt").c_str(), kFolderCampaign, nullptr);
}

void openCampaignIntroText(bool needFile) {
    if (!g.campaignFlag) return;
    CampaignFile file;
    // The campaign's name serves as the title unless the file can be read and supplies its own.
    std::string title = campaignName();
    if (readCampaignFile(file)) {
        // The title comes from a file and may fill its array without a closing zero. Overwriting
        // the last byte bounds the string before it is copied.
        file.title[sizeof file.title - 1] = 0;
        title = file.title;
    } else if (needFile) {
        return;
    }
    openPictureTextScreen(title.c_str(), "CAMPN.TXT", kFolderCampaign, nullptr);
}

// Takes a snapshot of the globals, so that one pass over the entries judges them all by the same
// state. Callers take a new one for each use instead of keeping it.
HelpMenuState currentHelpMenuState() {
    HelpMenuState s;
    s.locked = TurnOrder::isLocked();
    s.network = gNetworkGame != 0;
    s.host = ownPlayer() == 0;
    s.over = g.gameOver != 0;
    s.option = (g.Options.byte[3] & 0x01) != 0;
    s.players = playerCount();
    return s;
}

bool helpEntryUsable(int32_t hotArea, const HelpMenuState& s) {
    const HelpEntry* e = helpEntry(hotArea);
    // The null test must come first, because an unknown id has no entry to read an opener from.
    return e && e->open && helpRule(hotArea, s, false);
}

bool helpEntryLit(int32_t hotArea, const HelpMenuState& s) {
    const HelpEntry* e = helpEntry(hotArea);
    return e && e->open && helpRule(hotArea, s, true);
}

// One rule serves both the hot area and the label colour here, unlike in the help menu. It reads
// the game record directly, so the answer can change while the menu is open.
bool gameEntryUsable(int32_t hotArea) {
    const bool campaign = g.campaignFlag != 0;
    switch (hotArea) {
    case kGmDescription: case kGmArmyTypes: case kGmHeroTypes: case kGmItems: return true;
    case kGmCampaignStep: case kGmCampaign: return campaign;
    case kGmIntro: return hasIntroText();
    case kGmPlayerControl: return true;
    default: return false;
    }
}

void fillHelpMenu(bool setTexts, int32_t x, int32_t y) {
    // Without a point the hit is 0, and no entry has hot area 0, so nothing is drawn as hovered.
    const int32_t at = x >= 0 && y >= 0 ? xGetCtrlAt(x, y, 2) : 0;
    const HelpMenuState s = currentHelpMenuState();
    for (const HelpEntry& e : kHelpEntries) {
        if (setTexts) xSetCtrlText(e.label, xTextTable.xGetText(kHelpMenuText, e.variant));
        xSetLabelStyle(e.label, gmColour(helpEntryLit(e.hotArea, s), at == e.hotArea), 0, 0);
    }
    xScreenStack.xRedrawDirty();
}

// Works like fillHelpMenu, but colours each label by the same test that enables its hot area.
void fillGameMenu(bool setTexts, int32_t x, int32_t y) {
    const int32_t at = x >= 0 && y >= 0 ? xGetCtrlAt(x, y, 2) : 0;
    for (const GameEntry& e : kGameEntries) {
        if (setTexts) xSetCtrlText(e.label, xTextTable.xGetText(kGameMenuText, e.variant));
        xSetLabelStyle(e.label, gmColour(gameEntryUsable(e.hotArea), at == e.hotArea), 0, 0);
    }
    xScreenStack.xRedrawDirty();
}

void runHelpMenuEntry(int32_t hotArea) {
    xCloseTopPopup();
    const HelpEntry* e = helpEntry(hotArea);
    // The rule is judged on the state at this moment, not the one at opening. It is the hot area's
    // rule, so an entry whose label is lit but whose area is barred only closes the menu.
    if (e && e->open && helpRule(hotArea, currentHelpMenuState(), false)) e->open();
}

void runGameMenuEntry(int32_t hotArea) {
    xCloseTopPopup();
    // Tested after the closing, so an unusable or unknown id still closes the menu and then does
    // nothing.
    if (!gameEntryUsable(hotArea)) return;
    switch (hotArea) {
    case kGmDescription: openScenarioInfoScreen(); break;
    case kGmArmyTypes: openArmyTypesReportScreen(); break;
    case kGmHeroTypes: openHeroTypesReportScreen(); break;
    case kGmItems: openItemListScreen(); break;
    case kGmCampaignStep: openCampaignStepText(); break;
    // With 0 no closing callback is set, so reading the introduction from the menu does not start
    // a turn stage.
    case kGmIntro: openIntroTextViewer(0); break;
    case kGmCampaign: openCampaignIntroText(false); break;
    case kGmPlayerControl: openPlayerControlScreen(); break;
    default: break;
    }
}

uint16_t openHelpScreen(int32_t x, int32_t y) {
    // Cleared before the popup opens, since its events work on this state and must not meet what
    // the last opening left. The reset remains even if the opening then fails.
    gHelpMenu = CommandMenuState{};
    const bool atPoint = x >= 0 && y >= 0;
    const uint16_t r = openScreenPopupPlacedBy(kHelpMenuLayout, kHelpMenuPlacedBy, helpEvent, helpRefresh,
                                               standardScreenCursor, standardScreenNotify, emptyScreenDraw,
                                               atPoint ? x : -1, atPoint ? y : -1);
    if (r) return r;
    helpRefresh(nullptr);
    // Converted only once the popup is open, because the local coordinates depend on where it was
    // placed.
    gmToLocal(x, y);
    fillHelpMenu(true, x, y);
    return 0;
}

uint16_t openGameMenuScreen(int32_t x, int32_t y) {
    gGameMenu = CommandMenuState{};
    // If either coordinate is negative, both are passed as -1, so a half-valid point is never used
    // for the placement.
    const bool atPoint = x >= 0 && y >= 0;
    const uint16_t r = openScreenPopup(kGameMenuLayout, gameEvent, gameRefresh, standardScreenCursor,
                                       standardScreenNotify, emptyScreenDraw, atPoint ? x : -1, atPoint ? y : -1);
    if (r) return r;
    // Called by hand after a successful opening, so that the hot areas have their states before
    // the labels are coloured to match.
    gameRefresh(nullptr);
    gmToLocal(x, y);
    fillGameMenu(true, x, y);
    return 0;
}

bool openIntroTextViewer(int resume) {
    return openTextViewerScreen(xTextTable.xGetText(kIntroTitleText, 0), kIntroTextFile, kFolderScenario,
                                resume ? introClosedResuming : nullptr) == 0;
}
