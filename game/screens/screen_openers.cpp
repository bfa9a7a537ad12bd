/*
 * Maps slot numbers to functions that open screens, so a caller needs only a slot and a place. The
 * small functions at the top adapt the one OpenerPlace signature to the different arguments of the
 * screens, taking the side from the turn order and the hero from that side's selection where a
 * screen needs them. startingOpeners builds the table, setScreenOpener replaces single entries,
 * and openScreenByTable checks the slot and makes the call.
 */
#include "game/screens/screen_openers.h"

#include <array>

#include "game/rules/ruin_search.h"
#include "game/rules/turn_order.h"
#include "game/screens/battle_odds.h"
#include "game/screens/battle_reports.h"
#include "game/screens/city_screen.h"
#include "game/screens/production_report.h"
#include "game/screens/city_info_screen.h"
#include "game/screens/place_screens.h"
#include "game/screens/vector_screens.h"
#include "game/state/world_lookups.h"
#include "game/screens/diplomacy_dialogs.h"
#include "game/screens/game_menus.h"
#include "game/screens/hero_level_screens.h"
#include "game/screens/hero_list_screen.h"
#include "game/screens/hero_reports.h"
#include "game/screens/item_screens.h"
#include "game/screens/quest_screens.h"
#include "game/state/stack_selection_record.h"
#include "game/screens/army_type_order.h"
#include "game/screens/location_screen.h"
#include "game/screens/square_info_screen.h"
#include "game/screens/stack_screen.h"
#include "game/screens/history_graphs.h"
#include "game/screens/reports_menu.h"
#include "game/screens/spell_screens.h"
#include "game/state/game_record.h"

namespace {

// Unlike its neighbours this opens no screen itself: it starts the search through the rules.
void openRuinSearch(const OpenerPlace&) { searchRuin(); }
void openDiplomacy(const OpenerPlace&) { openDiplomacyScreen(); }
void openArmyStack(const OpenerPlace&) { openStackScreen(); }
void openTypeOrder(const OpenerPlace&) { openArmyTypeOrderScreen(); }
// OpenerPlace carries two pairs: x, y for where the popup goes and squareX, squareY for the map
// square it is about. Each adapter passes on just the ones its screen takes.
void openSquareInfo(const OpenerPlace& p) { openSquareInfoScreen(p.x, p.y, p.squareX, p.squareY); }
void openMapLocation(const OpenerPlace& p) { openLocationScreen(p.x, p.y, p.squareX, p.squareY); }
void openDiplomacyOverview(const OpenerPlace&) { openDiplomacyMatrixScreen(); }
void openBattleReports(const OpenerPlace&) { openBattleReportsScreen(); }
void openBattleOdds(const OpenerPlace& p) { openBattleOddsScreen(p.squareX, p.squareY); }
void openGameMenu(const OpenerPlace& p) { openGameMenuScreen(p.x, p.y); }
void openHelpMenu(const OpenerPlace& p) { openHelpScreen(p.x, p.y); }
void openHeroList(const OpenerPlace&) {
    const int side = TurnOrder::getCurrentSide();
    // The side indexes arrays of kSides entries elsewhere in these adapters, so one out of range
    // opens nothing.
    if (side >= 0 && side < kSides) openHeroListScreen(side);
}

void openReportsMenu(const OpenerPlace& p) { openReportsMenuScreen(p.x, p.y, true); }
void openHeroMenu(const OpenerPlace& p) { openHeroMenuScreen(p.x, p.y); }
void openCityHistory(const OpenerPlace&) { openCityHistoryScreen(); }
void openCity(const OpenerPlace& p) { openCityScreen(p.squareX, p.squareY, 0); }
void openProductionReport(const OpenerPlace&) { openProductionReportScreen(); }
void openRuinReport(const OpenerPlace& p) { openRuinReportScreen(p.squareX, p.squareY); }
void openSiteInfo(const OpenerPlace& p) { openSiteInfoScreen(p.squareX, p.squareY); }
void openRazePlace(const OpenerPlace& p) { openRazeScreenAt(p.squareX, p.squareY); }
void openVectorTarget(const OpenerPlace& p) { openVectorTargetScreen(p.x, p.y); }
void openVectorOverview(const OpenerPlace&) { openVectorOverviewScreen(); }
void openCityInformation(const OpenerPlace& p) { openCityInfoScreen(p.squareX, p.squareY); }
void openSiteOffer(const OpenerPlace& p) {
    // A negative squareX stands for no square and skips the lookup. With no site found nothing
    // opens, though openScreenByTable still returns true.
    const int site = p.squareX >= 0 ? findSiteAt(p.squareX, p.squareY) : -1;
    if (site >= 0) openPlaceOfferScreen(site);
}

void openQuestRequest(const OpenerPlace&) {
    const int side = TurnOrder::getCurrentSide();
    // The hero's number goes on as it stands, without the test for more than 0 that the abilities
    // and spells openers make; only the side is checked, as it indexes gStackSelection.
    if (side >= 0 && side < kSides) openQuestRequestScreen(gStackSelection[side].hero);
}
void openCurrentQuest(const OpenerPlace&) { openQuestScreen(); }
void openHeroReport(const OpenerPlace&) { openHeroReportScreen(); }
void openHeroItems(const OpenerPlace&) { openHeroItemsScreen(); }
// Needs a valid side and a selected hero numbered above 0; otherwise it does nothing and tells the
// caller nothing.
void openSelectedHeroAbilities(const OpenerPlace&) {
    const int side = TurnOrder::getCurrentSide();
    if (side >= 0 && side < kSides && gStackSelection[side].hero > 0)
        openHeroAbilitiesScreen(gStackSelection[side].hero, 0);
}

void openSelectedHeroSpells(const OpenerPlace&) {
    const int side = TurnOrder::getCurrentSide();
    if (side >= 0 && side < kSides && gStackSelection[side].hero > 0) openHeroSpellsScreen(gStackSelection[side].hero);
}
void openSpellsInForce(const OpenerPlace&) { openHeroEffectsScreen(); }
// The table a game starts with: every slot but the network status, which a
// network game fills (net_join.cpp).
std::array<ScreenOpenerFn, kScreenSlots> startingOpeners() {
    // The braces set every entry to null, and hasScreenOpener reads null as an empty slot. A slot
    // added to the enumeration but not assigned below is therefore refused, not called.
    std::array<ScreenOpenerFn, kScreenSlots> t{};
    t[kSlotSearchRuin] = openRuinSearch;
    t[kSlotDiplomacy] = openDiplomacy;
    t[kSlotDiplomacyOverview] = openDiplomacyOverview;
    t[kSlotHeroList] = openHeroList;
    t[kSlotArmyStack] = openArmyStack;
    t[kSlotArmyTypeOrder] = openTypeOrder;
    t[kSlotSquareInfo] = openSquareInfo;
    t[kSlotMapLocation] = openMapLocation;
    t[kSlotBattleReports] = openBattleReports;
    t[kSlotBattleOdds] = openBattleOdds;
    t[kSlotReportsMenu] = openReportsMenu;
    // The reports popup slot opens the hero menu; the reports menu has the slot above.
    t[kSlotReportsPopup] = openHeroMenu;
    t[kSlotCityHistory] = openCityHistory;
    t[kSlotCityScreen] = openCity;
    t[kSlotProductionReport] = openProductionReport;
    t[kSlotGameMenu] = openGameMenu;
    t[kSlotHelpScreen] = openHelpMenu;
    t[kSlotRuinReport] = openRuinReport;
    t[kSlotSiteInfo] = openSiteInfo;
    t[kSlotRazePlace] = openRazePlace;
    t[kSlotVectorTarget] = openVectorTarget;
    t[kSlotVectoringOverview] = openVectorOverview;
    t[kSlotCityInformation] = openCityInformation;
    t[kSlotSiteOffer] = openSiteOffer;
    t[kSlotQuestRequest] = openQuestRequest;
    t[kSlotCurrentQuest] = openCurrentQuest;
    t[kSlotHeroReport] = openHeroReport;
    // The abilities and spells slots take the adapters that look up the selected hero, while the
    // items and report screens are opened without a hero number.
    t[kSlotHeroAbilities] = openSelectedHeroAbilities;
    t[kSlotHeroItems] = openHeroItems;
    t[kSlotHeroSpells] = openSelectedHeroSpells;
    t[kSlotHeroEffects] = openSpellsInForce;
    return t;
}

// Filled during static initialisation. A setScreenOpener call from another file's static
// initialiser could run earlier and be overwritten, so entries should be set once the program is
// running.
std::array<ScreenOpenerFn, kScreenSlots> gOpeners = startingOpeners();

}  // namespace

// The range test comes first and guards the array access; a negative slot would become a huge
// index in the size_t cast.
bool hasScreenOpener(int slot) { return slot >= 0 && slot < kScreenSlots && gOpeners[size_t(slot)] != nullptr; }

// True means that the slot had an opener and it was called, not that a screen is now open: the
// openers return nothing, and several do nothing without a valid side, hero or site.
bool openScreenByTable(int slot, const OpenerPlace& place) {
    if (!hasScreenOpener(slot)) return false;
    gOpeners[size_t(slot)](place);
    return true;
}

// A slot out of range is ignored silently. Passing null empties the slot, after which
// openScreenByTable returns false for it.
void setScreenOpener(int slot, ScreenOpenerFn fn) {
    if (slot >= 0 && slot < kScreenSlots) gOpeners[size_t(slot)] = fn;
}

// Replaces the whole table, so every entry set since the start is lost, and a network game must
// fill its status slot again.
void resetScreenOpeners() { gOpeners = startingOpeners(); }
