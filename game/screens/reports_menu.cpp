/*
 * Runs two menus at the pointer with one set of code: a constant table describes the entries of
 * each, and the hero flag in the shared record gRm picks the table in use. rmOpen opens the popup,
 * fills the record and writes the labels; rmRefresh then enables the entries and rmPaint colours
 * them. Events go through rmEvent to the shared command-menu rule, and a chosen entry reaches
 * rmRun, which closes the menu, tests the entry again and opens its screen. The two state
 * functions read the game record anew on each call and keep nothing, so a menu follows changes in
 * the game at its next refresh.
 */
#include "game/screens/reports_menu.h"

#include "engine/core/text_table.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/rules/turn_order.h"
#include "game/screens/command_menu.h"
#include "game/screens/history_graphs.h"
#include "game/screens/history_replay.h"
#include "game/screens/reports.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/screens/screen_openers.h"
#include "game/screens/status_panel.h"
#include "game/state/effects.h"
#include "game/state/game_record.h"
#include "game/state/stack_selection_record.h"
#include "game/state/turn_order_record.h"
#include "game/state/world_lookups.h"

namespace {

constexpr int kReportsText = 358, kHeroText = 357;
// Bits of option byte 7. A byte of 0x88, for example, allows diplomacy, mana and the heroes'
// effects, but no quest request.
constexpr uint8_t kOptionDiplomacy = 0x08, kOptionQuests = 0x40, kOptionSpells = 0x80;
constexpr int kSpellOpcode = 20;

// One entry: its hot area, its label, the text variant, and the screen it
// opens (a direct opener, or a slot of the opener table, which tests may
// empty).
struct RmEntry {
    // The hot area takes the pointer and the click, while the label is a separate control that
    // carries the text and its colour.
    int32_t hotArea, label;
    int variant;
    void (*open)();
    int slot;  // -1: `open`
};

void rmArmies() { openArmiesReportScreen(); }
void rmCityHistory() { openCityHistoryScreen(); }
void rmTurnHistory() { openTurnHistoryScreen(); }
void rmGoldHistory() { openGoldHistoryScreen(); }
void rmTally() { openSideTallyScreen(); }
void rmReplay() { openHistoryReplayScreen(); }
void rmChronicle() { openEventHistoryScreen(); }
void rmMana() { openOverallReportScreen(); }

// The reports menu in the order of `ReportsMenuStates`.
constexpr RmEntry kReportsEntries[kReportsMenuEntries] = {
    {12, 1, 0, rmArmies, -1},          {13, 2, 1, rmCityHistory, -1},
    {14, 3, 2, nullptr, kSlotDiplomacyOverview}, {24, 23, 3, rmTurnHistory, -1},
    {15, 4, 4, rmGoldHistory, -1},     {16, 5, 5, rmTally, -1},
    {17, 6, 6, rmMana, -1},            {18, 7, 7, nullptr, kSlotProductionReport},
    {19, 8, 8, nullptr, kSlotRuinReport},  {20, 9, 9, nullptr, kSlotSiteInfo},
    {21, 10, 10, nullptr, kSlotHeroEffects}, {22, 11, 11, rmReplay, -1},
};
// The hero command menu in the order of `HeroMenuStates`.
constexpr RmEntry kHeroEntries[kHeroMenuEntries] = {
    {9, 1, 0, nullptr, kSlotSearchRuin},   {10, 2, 1, nullptr, kSlotQuestRequest},
    {11, 3, 2, nullptr, kSlotHeroSpells},  {12, 4, 3, nullptr, kSlotHeroList},
    {13, 5, 4, rmChronicle, -1},           {14, 6, 5, nullptr, kSlotHeroReport},
    {15, 7, 6, nullptr, kSlotCurrentQuest}, {16, 8, 7, nullptr, kSlotHeroList},
    {17, 18, 8, nullptr, kSlotHeroEffects}, {20, 19, 9, nullptr, kSlotHeroItems},
    {21, 22, 10, nullptr, kSlotHeroAbilities},
};

// State of the menu now open. rmOpen replaces it whole, so no hover or press count carries over
// from an earlier menu.
struct Menu {
    CommandMenuState rule;
    bool hero = false;
    bool keepReport = true;
    int32_t below = -1;  // the screen under the menu when it opened
    // Hot area under the pointer; 0 matches no entry, since the lowest hot area in either table is
    // 9.
    int32_t hovered = 0;
};
Menu gRm;

const RmEntry* rmTable(bool hero, int* n) {
    *n = hero ? kHeroMenuEntries : kReportsMenuEntries;
    return hero ? kHeroEntries : kReportsEntries;
}

// Searches instead of subtracting a base, because the hot areas do not run in menu order: 24
// stands fourth among the reports. An id outside the table gives -1.
int rmIndex(bool hero, int32_t hotArea) {
    int n = 0;
    const RmEntry* t = rmTable(hero, &n);
    for (int i = 0; i < n; ++i)
        if (t[i].hotArea == hotArea) return i;
    return -1;
}

// A slot may be empty, so an entry whose screen has no opener counts as unavailable whatever the
// game's state says.
bool rmOpens(const RmEntry& e) { return e.slot < 0 ? e.open != nullptr : hasScreenOpener(e.slot); }

// An entry needs both a way to open and its flag from the game's state. The flags are matched by
// position, so the order of a table and the indexes set in its state function must change
// together.
bool rmAvailable(bool hero, int i) {
    int n = 0;
    const RmEntry* t = rmTable(hero, &n);
    if (i < 0 || i >= n || !rmOpens(t[i])) return false;
    return hero ? getHeroMenuStates()[i] : getReportsMenuStates()[i];
}

// Disabled is tested before hovered, so an entry that cannot be chosen stays grey even under the
// pointer.
void rmPaint() {
    int n = 0;
    const RmEntry* t = rmTable(gRm.hero, &n);
    for (int i = 0; i < n; ++i) {
        const bool usable = commandMenuEntryUsable(t[i].hotArea);
        const int32_t colour = !usable ? kMenuColourDisabled
                               : t[i].hotArea == gRm.hovered ? kMenuColourHovered
                                                             : kMenuColourEnabled;
        xSetLabelStyle(t[i].label, colour, 0, 0);
    }
    xScreenStack.xRedrawDirty();
}

// The control states are set before painting because the colours depend on which entries are
// usable.
void rmRefresh(xcScreen*) {
    int n = 0;
    const RmEntry* t = rmTable(gRm.hero, &n);
    for (int i = 0; i < n; ++i) xSetCtrlState(t[i].hotArea, rmAvailable(gRm.hero, i) ? 0 : 2);
    rmPaint();
}

// Closes the menu first, so that the chosen screen opens in its place and not on top of it. With
// the reports menu opened over popup 66 and keepReport false, hot area 16 closes the menu, then
// popup 66, then opens the record.
void rmRun(bool hero, int32_t id) {
    // Copied before the menu closes, so the decision about the report below rests on the state the
    // menu had while open.
    const Menu menu = gRm;
    xCloseTopPopup();
    const int i = rmIndex(hero, id);
    // Tested here as well as at refresh, since the public run functions come straight to this
    // point with an id that no control has checked.
    if (i < 0 || !rmAvailable(hero, i)) return;
    // The report the menu was opened from gives way to the chosen one.
    if (!hero && !menu.keepReport && menu.below >= 0 && xScreenStack.depth > 0 && topScreenNumber() == menu.below)
        xScreenStack.xClosePopup();
    int n = 0;
    const RmEntry& e = rmTable(hero, &n)[i];
    if (e.slot >= 0) openScreenByTable(e.slot);
    else e.open();
}

uint16_t rmEvent(xcEvent* ev) {
    int32_t entry = 0;
    const bool hero = gRm.hero;
    switch (commandMenuEvent(gRm.rule, *ev, &entry)) {
    case kMenuMoved:
        // Until the menu is armed the highlight stays where rmOpen put it. After that it is
        // repainted only when the pointer reaches another control.
        if (gRm.rule.ticks >= kMenuArmTicks) {
            const int32_t at = commandMenuControlAt(ev->localX, ev->localY);
            if (at != gRm.hovered) {
                gRm.hovered = at;
                rmPaint();
            }
        }
        break;
    case kMenuRun: rmRun(hero, entry); break;
    case kMenuClose: xCloseTopPopup(); break;
    default: break;
    }
    return 0;
}

void rmFill() {
    int n = 0;
    const RmEntry* t = rmTable(gRm.hero, &n);
    const int text = gRm.hero ? kHeroText : kReportsText;
    for (int i = 0; i < n; ++i) xSetCtrlText(t[i].label, xTextTable.xGetText(text, t[i].variant));
}

// The reports whose menu may replace them (keep 0).
bool rmIsReport(int32_t screen) {
    for (int32_t r : {kGoldHistoryScreen, kCityHistoryScreen, kTurnHistoryScreen, kSideTallyLayout,
                      kArmiesReportLayout, kEventHistoryLayout, kOverallReportLayout, kHistoryReplayList})
        if (screen == r) return true;
    return false;
}

uint16_t rmOpen(bool hero, int32_t x, int32_t y, bool keepReport) {
    Menu m;
    m.hero = hero;
    m.keepReport = keepReport;
    // Only a screen on the list of reports is remembered; over the map or another screen this
    // stays -1, and rmRun then closes nothing but the menu.
    m.below = xScreenStack.depth > 0 && rmIsReport(topScreenNumber()) ? topScreenNumber() : -1;
    const uint16_t err = openScreenPopup(hero ? kHeroMenuLayout : kReportsMenuLayout, rmEvent, rmRefresh,
                                         standardScreenCursor, standardScreenNotify, emptyScreenDraw, x, y);
    if (err) return err;
    // Taken over only when the popup has opened, so an error leaves the earlier record as it was.
    // It must come before rmFill and the refresh, which both choose their table by gRm.hero.
    gRm = m;
    rmFill();
    xScreenStack.xRefresh();
    // Lights the entry already under the pointer without waiting for a move. The lookup needs
    // coordinates local to the popup, hence the conversion. With a negative x or y nothing is lit
    // at first.
    if (x >= 0 && y >= 0) {
        int32_t lx = x, ly = y;
        xScreenStack.xScreenToLocal(&lx, &ly);
        gRm.hovered = commandMenuControlAt(lx, ly);
    }
    rmPaint();
    return 0;
}

// The current side as an index for the per-side tables, or -1 when there is none in range.
int rmSide() {
    const int s = TurnOrder::getCurrentSide();
    return s >= 0 && s < kSides ? s : -1;
}

// Army 0 is refused, which lets the callers use 0 for "no army".
bool rmArmyUsable(int a) { return a > 0 && a < g.nArmy && a < kArmySlots && g.Army[a].inUse(); }

}  // namespace

// Six reports can be shown in every game; the others depend on an option, on the turn, or on the
// map having a ruin or a site.
ReportsMenuStates getReportsMenuStates() {
    ReportsMenuStates s;
    const uint8_t options = g.Options.byte[7];
    bool* f = s.flag;
    f[0] = f[1] = f[4] = f[5] = f[7] = f[11] = true;
    f[2] = (options & kOptionDiplomacy) != 0;
    f[3] = currentTurn() >= 2;
    f[6] = f[10] = (options & kOptionSpells) != 0;
    f[8] = g.nRuin > 0;
    f[9] = g.nSite > 0;
    return s;
}

// Entries 4, 5 and 8 need no side and are set before the early return; without a valid side all
// the rest stay off.
HeroMenuStates getHeroMenuStates() {
    HeroMenuStates s;
    const uint8_t options = g.Options.byte[7];
    s.flag[4] = s.flag[5] = true;
    s.flag[8] = (options & kOptionSpells) != 0;
    const int side = rmSide();
    if (side < 0) return s;
    const bool unlocked = !TurnOrder::isLocked();
    const int leader = rmArmyUsable(gStackSelection[side].leader) ? gStackSelection[side].leader : 0;
    const int hero = rmArmyUsable(gStackSelection[side].hero) ? gStackSelection[side].hero : 0;
    // What is known of ruins and quests is read for g.currentSide, falling back to the side in
    // turn when that is out of range. The selection and the heroes are those of the side in turn.
    const int viewer = g.currentSide >= 0 && g.currentSide < kSides ? g.currentSide : side;
    bool* f = s.flag;
    if (unlocked && leader && hero) {
        const int ruin = findRuinAt(g.Army[leader].x, g.Army[leader].y);
        // The ruin must be known to the viewer and not yet searched. knownBy holds one bit a side:
        // side 3 needs bit 0x08.
        f[0] = ruin >= 0 && ruin < g.nRuin && ruin < kRuins && (g.Ruin[ruin].knownBy >> viewer & 1) &&
               !g.Ruin[ruin].searched;
        f[3] = f[10] = true;
    }
    // A quest can be asked for only with no quest active and the side's wait run down to 0, and
    // only while the leader stands in a city whose status is not 0.
    if (unlocked && hero && (options & kOptionQuests) && !g.Quest[viewer].active && g.questWait[side] <= 0 && leader) {
        const int city = findCityAt(g.Army[leader].x, g.Army[leader].y);
        f[1] = city >= 0 && city < g.nCity && city < kCities && g.City[city].status != 0;
    }
    EffectRecord spell{};
    // Any effect with the spell opcode is enough; the record found is not used further.
    f[2] = unlocked && hero && (options & kOptionSpells) && findHeroEffect(hero, kSpellOpcode, &spell);
    f[6] = g.Quest[viewer].active != 0;
    bool anyHero = false, heroOnMap = false;
    // Looks through all armies of the side, not just the selection. A hero with a negative x still
    // lights entry 7, but entry 9 needs one with x at 0 or above.
    for (int a = 1; a < g.nArmy && a < kArmySlots; ++a) {
        const ArmyRecord& r = g.Army[a];
        if (!r.inUse() || !r.isHero() || r.owner() != side) continue;
        anyHero = true;
        if (r.x >= 0) heroOnMap = true;
    }
    f[7] = anyHero;
    f[9] = unlocked && heroOnMap && g.Side[side].setupByte;
    return s;
}

uint16_t openReportsMenuScreen(int32_t x, int32_t y, bool keepReport) { return rmOpen(false, x, y, keepReport); }
uint16_t openHeroMenuScreen(int32_t x, int32_t y) { return rmOpen(true, x, y, true); }

void runReportsMenuEntry(int32_t id) { rmRun(false, id); }
void runHeroMenuEntry(int32_t id) { rmRun(true, id); }
