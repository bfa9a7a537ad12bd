/*
 * Turns a key pressed on the map into a game action. The key is tried first as one of nine stack
 * shortcuts of the current side, then looked up in the key bindings, and the command number found
 * goes to one large switch that holds the conditions for acting. Small predicates feed that switch
 * from the shared game record g, the side's entry in gStackSelection and the option bytes. A
 * command whose conditions fail ends silently, and its key still counts as handled.
 */
#include "game/screens/chat.h"
#include "game/screens/player_control.h"
#include "game/screens/players_screen.h"
#include "game/screens/hero_level_screens.h"
#include "game/screens/item_screens.h"
#include "game/screens/spell_screens.h"
#include "game/rules/effects.h"
#include "game/screens/hero_list_screen.h"
#include "game/screens/hero_reports.h"
#include "game/screens/city_info_screen.h"
#include "game/screens/place_screens.h"
#include "game/screens/vector_screens.h"
#include "game/screens/map_commands.h"

#include "engine/core/debug_log.h"
#include "engine/tavr.h"
#include "game/screens/history_graphs.h"
#include "game/screens/history_replay.h"
#include "game/screens/reports.h"
#include "game/screens/game_menus.h"
#include "game/screens/text_viewers.h"
#include "engine/core/text_table.h"
#include "game/rules/intro_text.h"
#include "game/state/data_dir.h"
#include "game/screens/diplomacy_dialogs.h"
#include "game/screens/options_summary.h"
#include "game/screens/screen_openers.h"
#include "game/screens/preferences_dialog.h"
#include "game/screens/resign.h"
#include "game/screens/text_entry.h"
#include "game/rules/ruin_search.h"
#include "game/rules/saved_game.h"
#include "game/rules/army_messages.h"
#include "game/state/program_state.h"
#include "game/map/map_view.h"
#include "game/map/strategic_map_view.h"
#include "game/state/machine_context.h"
#include "game/rules/message_senders.h"
#include "game/rules/move.h"
#include "game/screens/key_bindings.h"
#include "game/screens/main_screen.h"
#include "game/screens/stack_commands.h"
#include "game/screens/stack_panel.h"
#include "game/rules/turn_loop.h"
#include "game/state/army_table.h"
#include "game/state/extra_options.h"
#include "game/state/game_presenter.h"
#include "game/state/game_record.h"
#include "game/state/move_undo.h"
#include "game/rules/stack_selection.h"
#include "game/rules/turn_order.h"
#include "game/state/turn_order_record.h"
#include "game/state/world_lookups.h"

namespace {

// Slots run from 0 to 8 for the digits 1 to 9.
constexpr int kShortcutSlots = 9;
constexpr int kHelpTextTitle = 29;
// The shifted digits 1-9 of a US keyboard: ! @ # $ % ^ & * (
constexpr int kStoreKeys[kShortcutSlots] = {33, 64, 35, 36, 37, 94, 38, 42, 40};

// Guards the tables indexed by side; it has to come before a read of g.Side, g.Quest or
// gStackSelection.
bool validSide(int side) { return side >= 0 && side < kSides; }

// The army that leads the side's selected stack, or 0.
int selectedLeader(int side) {
    if (!validSide(side)) return 0;
    const int leader = gStackSelection[side].leader;
    // The selection may name an army that is no longer in use. That answers 0 as well, so callers
    // can read 0 as "nothing selected".
    return leader > 0 && armyInUse(leader) ? leader : 0;
}

// Both coordinates must be 0 or more, so (0, 0) is a destination, while the pair -1, -1 sent by
// kCmdClearDestination is none.
bool leaderHasDestination(int side) {
    const int leader = selectedLeader(side);
    return leader && g.Army[leader].destX >= 0 && g.Army[leader].destY >= 0;
}

// This machine plays the side with a human player.
bool humanHere(int side) {
    // With one player at most, netPlayer is ignored and human sides sharing the machine all pass.
    // With more, the side must belong to this machine's own player.
    return validSide(side) && g.Side[side].control == kControlHuman &&
           (playerCount() <= 1 || g.Side[side].netPlayer == ownPlayer());
}

// Commands 23 and 69: the selected stack stands in a standing city, and a
// human side may pick a target unless the extra options forbid it.
bool mayVectorFromHere(int side) {
    // selectedLeader answers 0 for a side out of range, so the g.Side[side] read below is reached
    // with a valid side.
    const int leader = selectedLeader(side);
    if (!leader) return false;
    const int city = findCityAt(g.Army[leader].x, g.Army[leader].y);
    if (city < 0 || city >= g.nCity || g.City[city].status == 0) return false;
    // The extra option binds human sides; a side under other control passes whatever it says.
    return !(g.Side[side].control == kControlHuman && noVectorTargetOn(gExtraOptions));
}

// Command 22: a standing city under the leader with razing allowed (option
// byte 7 bits 1-2 at 2 or more), or a standing site with razing not off.
bool mayRazeHere(int side) {
    const int leader = selectedLeader(side);
    if (!leader) return false;
    // Gives a level from 0 to 3. A byte of 0x04 shifts to 2 and allows cities and sites; 0x02
    // shifts to 1 and allows sites alone; 0x08 shifts to 4, which the mask turns into 0.
    const int razing = (g.Options.byte[7] >> 1) & 3;
    const ArmyRecord& a = g.Army[leader];
    const int city = findCityAt(a.x, a.y);
    // A standing city settles the answer, even when that answer is no. A city of status 0 falls
    // through to the site test.
    if (city >= 0 && city < g.nCity && city < kCities && g.City[city].status != 0) return razing >= 2;
    const int site = findSiteAt(a.x, a.y);
    // The sense is the reverse of a city's: state 0 is the site that can still be razed, status 0
    // the city that cannot.
    return site >= 0 && site < g.nSite && site < kSites && razing != 0 && g.Site[site].state == 0;
}

// Stops at the first match. A city of status 0 is passed over even if its owner field still names
// the side.
bool ownsCity(int side) {
    if (!validSide(side)) return false;
    for (int c = 0; c < g.nCity && c < kCities; ++c)
        if (g.City[c].owner == side && g.City[c].status != 0) return true;
    return false;
}

// Option byte 7: quests, diplomacy.
constexpr uint8_t kOptionQuests = 0x40;
// Byte 7 also carries the razing level in bits 1-2, so these options are tested by mask, never by
// comparing the whole byte.
constexpr uint8_t kOptionDiplomacy = 0x08;
constexpr uint8_t kOptionSpells = 0x80;

// A hero of the side, selected, in a standing city, may ask for a quest when
// the side has none and has waited out the last one.
bool mayAskForQuest(int side) {
    if (!validSide(side) || !(g.Options.byte[7] & kOptionQuests) || g.Quest[side].active) return false;
    // A positive count blocks the request; 0 or less lets it through.
    if (g.questWait[side] > 0) return false;
    // Reads the selection's hero, not its leader, so a stack led by an army without a hero
    // selected fails here. Hero 0 means none.
    const int hero = gStackSelection[side].hero;
    if (hero < 1 || hero >= g.nArmy || hero >= kArmySlots || !g.Army[hero].inUse()) return false;
    const int city = findCityAt(g.Army[hero].x, g.Army[hero].y);
    return city >= 0 && city < g.nCity && g.City[city].status != 0;
}

// Command 30: a hero of the side stands on the map.
bool heroOnMap(int side) {
    // Starts at 1 because index 0 stands for "no army". A negative x marks an army that is in use
    // but off the map, and such a hero does not count.
    for (int a = 1; a < g.nArmy && a < kArmySlots; ++a)
        if (armyInUse(a) && g.Army[a].isHero() && g.Army[a].owner() == side && g.Army[a].x >= 0) return true;
    return false;
}

void drawStrategicMap() { mainStrategicMap().draw(true, -1, -1); }

// Takes an offset, negative for left or up. The strategic map is drawn after the view has moved,
// so the order of the two calls matters.
void scrollMap(int dx, int dy) {
    mainMapView().scrollBy(dx, dy, 0, 0);
    drawStrategicMap();
}

// Takes a map position, unlike scrollMap, which takes an offset.
void centreMap(int x, int y) {
    mainMapView().centreOn(x, y, 0, 0);
    drawStrategicMap();
}

// n comes from commandForKey and s from TurnOrder::getCurrentSide. Commands that only show
// something or move the view mostly run while the turn order is locked; stack orders mostly need
// it unlocked. A number without a case does nothing.
void runCommand(int n, int s) {
    // Both flags are taken once, before the switch, and describe the moment of the key press.
    const bool unlocked = !TurnOrder::isLocked();
    const bool selected = selectedLeader(s) != 0;
    switch (n) {
    case kCmdNextStack:
        if (unlocked && selected) sendRequestSelectNextStack(s);
        break;
    case kCmdSkipStack:
        if (unlocked && selected) sendRequestSkipStack(s);
        break;
    case kCmdHoldStack:
        if (unlocked && selected) sendRequestHoldStack(s);
        break;
    case kCmdMove:
        // No test of selected is needed: leaderHasDestination is false without a leader.
        if (unlocked && leaderHasDestination(s)) executeStackMove(s);
        break;
    case kCmdMoveAll:
        if (unlocked) moveAllStacks();
        break;
    case kCmdDeselect:
        if (unlocked && selected) sendDeselectStack(s);
        break;
    case kCmdGroupWholeStack:
        if (unlocked && selected && getStackCommandStates().join()) selectWholeStack(true, false);
        break;
    case kCmdEndTurn:
        // A pending e-mail hand-over, shown by a value of 0 or more, lets the turn end even while
        // the order is locked.
        if (unlocked || emailHandOverPending() >= 0) endTurn(0);
        break;
    case kCmdCentreOnStack:
        if (unlocked && selected) centreMap(g.Army[selectedLeader(s)].x, g.Army[selectedLeader(s)].y);
        break;
    case kCmdCentreOnCapital:
        if (validSide(s)) {
            const int capital = g.Side[s].capital;
            // A side may have no valid capital; an index outside the city table leaves the view
            // where it is.
            if (capital >= 0 && capital < g.nCity && capital < kCities) centreMap(g.City[capital].x, g.City[capital].y);
        }
        break;
    case kCmdScrollLeft: scrollMap(-1, 0); break;
    case kCmdScrollRight: scrollMap(1, 0); break;
    case kCmdScrollUp: scrollMap(0, -1); break;
    case kCmdScrollDown: scrollMap(0, 1); break;
    case kCmdScrollLeft5: scrollMap(-5, 0); break;
    case kCmdScrollRight5: scrollMap(5, 0); break;
    case kCmdScrollUp5: scrollMap(0, -5); break;
    case kCmdScrollDown5: scrollMap(0, 5); break;
    case kCmdDisbandStack:
        if (unlocked && selected) askDisbandStack();
        break;
    case kCmdClearDestination:
        if (unlocked && leaderHasDestination(s)) sendSetStackDestination(s, -1, -1);
        break;
    case kCmdOptionsSummary: openOptionsSummaryScreen(); break;
    case kCmdPreferences:
        if (unlocked) openPreferencesScreen();
        break;
    case kCmdResign:
        if (unlocked) openResignQuestion();
        break;
    case kCmdAbandonGame:
        // Outside a network game this is open at once, locked or not. In one, it takes player 0
        // and an unlocked turn order.
        if (!gNetworkGame || (ownPlayer() == 0 && unlocked)) askAbandonGame();
        break;
    case kCmdQuitProgram: askQuitProgram(); break;
    case kCmdMessageLine:
        // Typed by the player whose side it is.
        if (validSide(g.currentSide) && g.Side[g.currentSide].control == kControlHuman) openMessageEntryScreen();
        break;
    case kCmdChat:
        if (playerCount() > 1) openGameChatScreen();
        break;
    case kCmdPlayerControl: openPlayerControlScreen(); break;
    case kCmdPlayers:
        // A game whose human sides take turns on this machine.
        if (unlocked && ownPlayer() == 0 && (g.Options.byte[3] & 0x01)) openPlayersScreen();
        break;
    case kCmdVectorStackToCity:
        if (unlocked && mayVectorFromHere(s)) vectorStackToCity();
        break;
    case kCmdMinimise:
        if (unlocked && playerCount() == 1) xTavr.xMinimize();
        break;
    case kCmdUndoMove:
        if (canUndoMove()) undoLastMove();
        break;
    case kCmdArmyTypeOrder: openScreenByTable(kSlotArmyTypeOrder); break;
    case kCmdArmyStack:
        if (unlocked && selected) openScreenByTable(kSlotArmyStack);
        break;
    case kCmdHeroList:
        // The list opens only for a side with a hero in play.
        if (validSide(s)) openHeroListScreen(s);
        break;
    case kCmdHistoryReplay: openHistoryReplayScreen(); break;
    case kCmdHeroReport: openHeroReportScreen(); break;
    case kCmdArmyTypesReport: openArmyTypesReportScreen(); break;
    case kCmdHeroTypesReport: openHeroTypesReportScreen(); break;
    case kCmdHeroAbilities:
        // The selected stack's hero spends its points.
        if (unlocked && validSide(s) && gStackSelection[s].hero > 0) openHeroAbilitiesScreen(gStackSelection[s].hero, 0);
        break;
    case kCmdItemList: openItemListScreen(); break;
    case kCmdHeroItems:
        // The scan of the army table by heroOnMap stands last, so it runs only when the cheaper
        // tests have passed.
        if (unlocked && validSide(s) && g.Side[s].setupByte && heroOnMap(s)) openScreenByTable(kSlotHeroItems);
        break;
    // Two command numbers share one action.
    case kCmdHeroEffects:
    case kCmdHeroEffectsToo:
        if (g.Options.byte[kOptionByteSpells] & kOptionLearnSpells) openHeroEffectsScreen();
        break;
    case kCmdEventHistory: openEventHistoryScreen(); break;
    case kCmdArmiesReport: openArmiesReportScreen(); break;
    case kCmdCityHistory: openCityHistoryScreen(); break;
    case kCmdTurnHistory:
        // Opens from turn 2 on.
        if (currentTurn() > 1) openTurnHistoryScreen();
        break;
    case kCmdGoldHistory: openGoldHistoryScreen(); break;
    case kCmdSideTally: openSideTallyScreen(); break;
    case kCmdOverallReport:
        if (g.Options.byte[7] & kOptionSpells) openOverallReportScreen();
        break;
    case kCmdProductionReport: openScreenByTable(kSlotProductionReport); break;
    case kCmdCityScreen:
        if (unlocked && ownsCity(s)) openScreenByTable(kSlotCityScreen);
        break;
    case kCmdQuickSave: quickSave(0); break;
    case kCmdSaveGame:
        // Needs bit 0 of option byte 3 clear, while kCmdPlayers needs it set, so one game never
        // offers both commands.
        if (unlocked && playerCount() <= 1 && !(g.Options.byte[3] & 0x01)) openSaveLoadChooser(0);
        break;
    case kCmdScenarioInfo: openScenarioInfoScreen(); break;
    case kCmdCampaignStepText: openCampaignStepText(); break;
    case kCmdCampaignText: openCampaignIntroText(true); break;
    case kCmdIntroText:
        if (hasIntroText()) openIntroTextViewer(0);
        break;
    case kCmdHelpText: openTextViewerScreen(xTextTable.xGetText(kHelpTextTitle, 0), "HELP.TXT", kFolderCurrent, nullptr); break;
    case kCmdAbout: openAboutScreen(); break;
    case kCmdLoadGame: loadGameCommand(); break;
    case kCmdAskForQuest:
        if (unlocked && mayAskForQuest(s)) presenter().openQuestRequestScreen(gStackSelection[s].hero);
        break;
    case kCmdQuest:
        if (validSide(s) && g.Quest[s].active) presenter().openQuestScreen();
        break;
    case kCmdDiplomacy:
        if (g.Options.byte[7] & kOptionDiplomacy) openDiplomacyMatrixScreen();
        break;
    case kCmdSearchRuin:
        if (unlocked) searchRuin();
        break;
    case kCmdRaze:
        // When mayRazeHere agrees, the leader stands on the target itself, so its own coordinates
        // are what the raze screen gets.
        if (unlocked && selected && mayRazeHere(s)) {
            const ArmyRecord& leader = g.Army[selectedLeader(s)];
            openRazeScreenAt(leader.x, leader.y);
        }
        break;
    case kCmdVectorTarget:
        if (unlocked && mayVectorFromHere(s)) openVectorTargetScreen(-1, -1);
        break;
    case kCmdRuinReport:
        if (g.nRuin > 0) openRuinReportScreen(-1, -1);
        break;
    case kCmdSiteInfo:
        if (g.nSite > 0) openSiteInfoScreen(-1, -1);
        break;
    case kCmdVectoringOverview:
        if (unlocked && ownsCity(s)) openVectorOverviewScreen();
        break;
    case kCmdCityInformation:
        if (unlocked && ownsCity(s)) openCityInfoScreen(-1, -1);
        break;
    case kCmdArrangeCityArmies:
        if (unlocked && validSide(g.currentSide)) sendArrangeCityArmies(g.currentSide);
        break;
    default:
        break;
    }
}

}  // namespace

// Searches the table because the codes are not consecutive: 33 gives slot 0, 64 gives slot 1, 35
// gives slot 2. Any other key gives -1.
int shortcutStoreSlot(int key) {
    for (int slot = 0; slot < kShortcutSlots; ++slot)
        if (kStoreKeys[slot] == key) return slot;
    return -1;
}

// Digit codes are consecutive, so subtraction is enough: '1' gives 0, '9' gives 8, and '0' gives
// -1.
int shortcutRecallSlot(int key) { return key >= '1' && key <= '9' ? key - '1' : -1; }

// Returns 1 for any shortcut key, even when nothing could be stored or recalled, and 0 for other
// keys, which tells handleMapCommandKey to go on to the bindings.
int handleStackShortcutKey(int key) {
    const int s = g.currentSide;
    if (const int slot = shortcutStoreSlot(key); slot >= 0) {
        // Storing replaces what the slot held. Without a selected leader the slot keeps its old
        // value, and a side out of range also ends up here with leader 0, so nothing is written.
        if (const int leader = selectedLeader(s)) g.StackShortcut[s][slot] = int16_t(leader);
        return 1;
    }
    const int slot = shortcutRecallSlot(key);
    if (slot < 0) return 0;
    if (!validSide(s)) return 1;
    // g is packed: the slot is read and written in place, never by reference.
    const int army = g.StackShortcut[s][slot];
    // 0 is an empty slot; the key is used up and the present selection stays.
    if (army == 0) return 1;
    // Only a stack of the side that still stands on the map comes back; any
    // other index (changed hands, gone, off the map, or never valid) is
    // forgotten.
    const bool usable = army >= 1 && army < g.nArmy && armyInUse(army) && g.Army[army].x >= 0 &&
                        g.Army[army].y >= 0 && g.Army[army].owner() == s;
    if (!usable) {
        g.StackShortcut[s][slot] = 0;
        return 1;
    }
    // The old stack is let go before the new one is asked for; in the reverse order the deselect
    // would follow the new selection. The slot keeps its army, so the same digit works again.
    if (selectedLeader(s)) sendDeselectStack(s);
    sendRequestSelectStack(s, army);
    return 1;
}

// Returns 1 when the key was used up and 0 when nothing is bound to it.
int handleMapCommandKey(int key) {
    const int s = TurnOrder::getCurrentSide();
    // With several players, keys are swallowed while the current side is not a human side of this
    // machine, so neither shortcuts nor view commands run then.
    if (playerCount() > 1 && !humanHere(g.currentSide)) return 1;
    // Shortcuts come before the bindings, so a command bound to a digit from 1 to 9, or to one of
    // their shifted signs, would not be reached from here.
    if (handleStackShortcutKey(key)) return 1;
    const int n = commandForKey(key);
    if (n < 0) return 0;
    xLog(0, "map command %d\n", n);
    runCommand(n, s);
    return 1;
}
