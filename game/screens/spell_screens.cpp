/*
 * Builds the list of lasting spells and runs two popups over state shared within the file.
 * listSpellsInForce fills gSfRows, which the report reads, while gSf holds that report's scroll
 * position, selection and keep flags. gHs holds the hero screen's rows, copied when it opens. In
 * both popups an event changes the state, a fill function writes texts and colours, a refresh
 * function sets control states and redraws, and a draw callback paints badges. Casting and
 * cancelling close the popup first and then send requests, leaving the spell records untouched
 * here.
 */
#include "game/screens/spell_screens.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/le.h"
#include "engine/core/debug_log.h"
#include "engine/core/text_table.h"
#include "engine/gfx/primitives.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/map/army_figure.h"
#include "game/map/map_view.h"
#include "game/map/strategic_map_view.h"
#include "game/rules/effects.h"
#include "game/rules/message_senders.h"
#include "game/rules/spell_requests.h"
#include "game/screens/army_info.h"
#include "game/screens/boxes.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/screens/sound_cues.h"
#include "game/screens/stack_panel.h"
#include "game/screens/status_line.h"
#include "game/state/spell.h"
#include "game/state/text_format.h"
#include "game/state/world_lookups.h"
#include "game/map/strategic_overlay_inputs.h"
#include "game/state/game_record.h"
#include "game/state/record_io.h"
#include "game/state/treasury.h"

namespace {

// Positions in this list are the row numbers that gSf.selected, gSf.keep and describeSpellEffects
// use, so rebuilding it renumbers them.
std::vector<SpellInForceRow> gSfRows;

}  // namespace

int listSpellsInForce() {
    computeSideMana();
    gSfRows.clear();
    const int side = g.currentSide;
    // The scan stops at the end of the slots or when 32 rows are filled, so matching slots after
    // the 32nd are left out.
    for (int s = 0; s < kActiveSpells && int(gSfRows.size()) < kSpellInForceRows; ++s) {
        const ActiveSpellRecord& slot = g.ActiveSpell[s];
        // The caster's range is tested before it indexes g.Army; 0 stands for no army.
        if (!slot.inUse || slot.caster < 1 || slot.caster >= kArmySlots) continue;
        const ArmyRecord& a = g.Army[slot.caster];
        if (!a.inUse() || a.owner() != side) continue;
        SpellInForceRow r;
        r.caster = slot.caster;
        r.x = a.x;
        r.y = a.y;
        // Skipped slots make row and slot numbers differ, so the slot is stored: if just slots 0
        // and 3 qualify, row 1 holds slot 3, and cancelling row 1 must name slot 3.
        r.slot = int16_t(s);
        // A caster that is not a hero keeps the empty name the row starts with.
        if (a.isHero() && a.heroIndex() < kHeroes)
            tavr::copyField(r.heroName, sizeof r.heroName, rec::nameOf(g.Hero[a.heroIndex()].name).c_str());
        tavr::copyField(r.spellName, sizeof r.spellName, rec::nameOf(slot.name).c_str());
        std::copy(std::begin(slot.effect), std::end(slot.effect), r.effect);
        r.upkeep = slot.upkeep;
        gSfRows.push_back(r);
    }
    // Positions are added in row order, so position i belongs to row i. The old list is cleared
    // first, and rows beyond kRoom get no position.
    MapPositionList& list = spellsInForcePositions();
    list = MapPositionList{};
    for (const SpellInForceRow& r : gSfRows) {
        if (list.count >= MapPositionList::kRoom) break;
        list.x[list.count] = r.x;
        list.y[list.count] = r.y;
        ++list.count;
    }
    return int(gSfRows.size());
}

const std::vector<SpellInForceRow>& spellsInForceRows() { return gSfRows; }

// ---- The hero spells screen ----------------------------------------------------------

namespace {

// The kHsFirst ids each start a block of kHeroSpellRows consecutive controls, reached as first +
// row: names are 8..15, costs 16..23, row areas 24..31 and marks 32..39. The blocks touch, so more
// rows would need a new numbering here and in the layout.
enum : int32_t {
    kHsCast = 2,
    kHsClose = 3,
    kHsText = 5,
    kHsChosen = 6,
    kHsHeading = 7,
    kHsFirstName = 8,
    kHsFirstCost = 16,
    kHsFirstRow = 24,
    kHsFirstMark = 32,
    kHsMana = 43,
    kHsIncome = 44,
    kHsUpkeep = 45,
    kHsWholeStack = 46,
};
constexpr int kHsCostText = 148, kHsHeadingText = 149, kHsBattleText = 23;
constexpr int kHsInForceImage = 155;
// Label colours for the selected row, an ordinary row and a row whose cost exceeds the side's
// mana.
constexpr int kHsSelectedColour = 13, kHsColour = 27, kHsShortColour = 23;
constexpr int kHsCastCue = 8;

// A row with inForce set can still be selected to read its description, but hsCastable refuses it.
struct HeroSpellRow {
    SpellRecord spell{};
    bool inForce = false;
};

// Entries row[0..count-1] are valid, and selected indexes them or is -1. The whole struct is reset
// at each opening, so neither the selection nor the whole-stack mark carries over to the next
// hero.
struct HeroSpellsScreen {
    bool open = false;
    int army = 0;
    int count = 0;
    HeroSpellRow row[kHeroSpellRows];
    int selected = -1;
    bool wholeStack = false;
    int closeX = -1, closeY = -1;  // a battle square waiting for the uncover
};
HeroSpellsScreen gHs;

// Army 0 is never accepted, and the range is tested before the record is read.
bool hsArmyOk(int army) { return army > 0 && army < kArmySlots && g.Army[army].inUse(); }
int hsSide() { return hsArmyOk(gHs.army) ? g.Army[gHs.army].owner() : -1; }
// Without a valid army or side the mana counts as 0, so a row with a positive cost cannot be
// selected.
int hsMana() {
    const int side = hsSide();
    return side >= 0 && side < kSides ? g.Side[side].mana : 0;
}
// The open flag alone is not enough, because another screen may lie over this one and xClosePopup
// is not told which screen to close.
bool hsOnTop() { return gHs.open && xScreenStack.depth > 0 && xScreenStack.xGetScreenId() == kHeroSpellsScreen; }

// The rows: the hero's opcode-20 records in record order whose spell file
// reads, at most eight; a record naming a file that cannot be read gives
// no row.
void hsBuildRows() {
    // Cleared before the early returns, so each of them leaves an empty list.
    gHs.count = 0;
    if (!(g.Options.byte[kOptionByteSpells] & kOptionLearnSpells)) return;
    const ArmyRecord& a = g.Army[gHs.army];
    if (!a.isHero() || a.heroIndex() >= kHeroes) return;
    for (const EffectRecord& e : g.Hero[a.heroIndex()].effect) {
        if (gHs.count >= kHeroSpellRows) break;
        if (e.opcode != kOpKnowsSpell) continue;
        HeroSpellRow r;
        if (!readNamedSpell(e, &r.spell)) {
            xLog(0, "hero spells: the spell %s cannot be read\n", rec::nameOf(e.name).c_str());
            continue;
        }
        // The count grows only for a spell that was read, so rows stay packed from 0 and
        // unreadable ones do not use up the limit of eight.
        gHs.row[gHs.count++] = r;
    }
    // Marks rows whose spell this army already has running, matching by name without regard to
    // case. If two rows carry the same name, the break leaves the mark on the first one.
    for (int s = 0; s < kActiveSpells; ++s) {
        const ActiveSpellRecord& slot = g.ActiveSpell[s];
        if (!slot.inUse || slot.caster != gHs.army) continue;
        const std::string name = rec::nameOf(slot.name);
        for (int i = 0; i < gHs.count; ++i)
            if (sameNameIgnoringCase(rec::nameOf(gHs.row[i].spell.name), name.c_str())) {
                gHs.row[i].inForce = true;
                break;
            }
    }
}

// Texts, costs and marks do not change while the screen is open, so they are written only when
// first is true. The chosen spell's name and description and the row colours are redone on each
// call, because they follow the selection and the mana.
void hsFill(bool first) {
    if (first) {
        xSetCtrlCheck(kHsWholeStack, gHs.wholeStack ? 1 : 0);
        // Goes through all eight places, not just the filled ones, so unused places are blanked.
        for (int i = 0; i < kHeroSpellRows; ++i) {
            const bool shown = i < gHs.count;
            xSetCtrlText(kHsFirstName + i, shown ? rec::nameOf(gHs.row[i].spell.name).c_str() : "");
            xSetCtrlText(kHsFirstCost + i,
                         shown ? formatTextNumber(xTextTable.xGetText(kHsCostText, 0), gHs.row[i].spell.manaCost).c_str()
                               : "");
            xSetCtrlImage(kHsFirstMark + i, shown && gHs.row[i].inForce ? kHsInForceImage : 0);
        }
        const ArmyRecord& a = g.Army[gHs.army];
        const std::string hero = a.isHero() && a.heroIndex() < kHeroes ? rec::nameOf(g.Hero[a.heroIndex()].name) : "";
        xSetCtrlText(kHsHeading, formatTextFields(xTextTable.xGetText(kHsHeadingText, gHs.count == 1 ? 0 : 1),
                                                  {hero, gHs.count})
                                     .c_str());
    }
    if (gHs.selected >= 0 && gHs.selected < gHs.count) {
        const SpellRecord& s = gHs.row[gHs.selected].spell;
        xSetCtrlText(kHsChosen, rec::nameOf(s.name).c_str());
        xSetTextBoxText(kHsText, rec::nameOf(s.description).c_str());
    } else {
        xSetCtrlText(kHsChosen, "");
        xSetTextBoxText(kHsText, "");
    }
    const int mana = hsMana();
    for (int i = 0; i < gHs.count; ++i) {
        // Selection wins over shortage, and a spell in force is never coloured as too dear. With
        // 10 mana, an unselected spell costing 12 gets kHsShortColour and one costing 10 keeps
        // kHsColour.
        int colour = kHsColour;
        if (i == gHs.selected) colour = kHsSelectedColour;
        else if (!gHs.row[i].inForce && mana < gHs.row[i].spell.manaCost) colour = kHsShortColour;
        xSetLabelStyle(kHsFirstName + i, colour, -1, -1);
        xSetLabelStyle(kHsFirstCost + i, colour, -1, -1);
        xMarkCtrlDirty(kHsFirstName + i);
        xMarkCtrlDirty(kHsFirstCost + i);
    }
}

// Covers the selection and the in-force rule; the cost is compared with the mana in hsEvent, when
// a row is selected.
bool hsCastable() { return gHs.selected >= 0 && gHs.selected < gHs.count && !gHs.row[gHs.selected].inForce; }

void hsRefresh(xcScreen*) {
    const int mana = hsMana();
    // State 0 makes a control usable and 2 turns it off. Places past the last row are turned off
    // too, and the count test comes first so their empty entries are not looked at.
    for (int i = 0; i < kHeroSpellRows; ++i)
        xSetCtrlState(kHsFirstRow + i, i < gHs.count && mana >= gHs.row[i].spell.manaCost ? 0 : 2);
    xSetCtrlState(kHsCast, hsCastable() ? 0 : 2);
    xSetCtrlState(kHsClose, 0);
    xSetCtrlState(kHsWholeStack, 0);
    xScreenStack.xRedrawDirty();
}

void hsCast() {
    if (!hsCastable()) return;
    // Army, choice and spell are copied before the popup closes, so the steps after the close do
    // not depend on gHs.
    const int army = gHs.army;
    const bool whole = gHs.wholeStack;
    const SpellRecord spell = gHs.row[gHs.selected].spell;
    xScreenStack.xClosePopup();
    // The stack is selected before the cast request goes out, and the request carries the same
    // choice as its last argument.
    if (whole) selectWholeStack(true, false);
    sendRequestCastSpell(army, spell, whole ? 1 : 0);
    playSoundCue(kHsCastCue, -1);
}

uint16_t hsEvent(xcEvent* ev) {
    switch (ev->type) {
        case xEV_ACTIVATED:
        case xEV_HOT_RELEASED:
            if (ev->id >= kHsFirstRow && ev->id < kHsFirstRow + kHeroSpellRows) {
                const int row = ev->id - kHsFirstRow;
                // The same test as in hsRefresh, repeated against the mana at the time of the
                // click. A row that fails it leaves the old selection standing.
                if (row < gHs.count && hsMana() >= gHs.row[row].spell.manaCost) {
                    gHs.selected = row;
                    hsFill(false);
                    hsRefresh(nullptr);
                }
            } else if (ev->id == kHsClose) {
                xScreenStack.xClosePopup();
            } else if (ev->id == kHsCast) {
                hsCast();
            }
            return 0;
        case xEV_CHECK_TOGGLED:
            // The control holds the new value already, so it is read back rather than flipped
            // here.
            if (ev->id == kHsWholeStack) gHs.wholeStack = xGetCtrlCheck(kHsWholeStack) != 0;
            return 0;
        default: commonScreenEvent(*ev); return 0;
    }
}

void hsDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    const int side = hsSide();
    // The side indexes g.Side and gTally below, so an army that is gone or has no valid side draws
    // no badge.
    if (side < 0 || side >= kSides) return;
    if (id == kHsMana) drawNumberBadge(0, x, y, g.Side[side].mana, false, false, true);
    else if (id == kHsIncome) drawNumberBadge(0, x, y, gTally.manaIncome[side], false, false, true);
    else if (id == kHsUpkeep) drawNumberBadge(0, x, y, gTally.spellUpkeep[side], false, false, true);
}

bool hsHeroAt(int x, int y) { return hsArmyOk(gHs.army) && g.Army[gHs.army].x == x && g.Army[gHs.army].y == y; }

// Expects this screen on top. The popup goes first, then two status lines tell the player why it
// closed.
void hsCloseForBattle() {
    xScreenStack.xClosePopup();
    addStatusMessage(xTextTable.xGetText(kHsBattleText, 0), 40);
    addStatusMessage(xTextTable.xGetText(kHsBattleText, 1), 50);
}

void hsNotify(int32_t code) {
    standardScreenNotify(code);
    if (code == xNOTIFY_CLOSED) gHs.open = false;
    // Handles a battle that closeHeroSpellsScreenAt noted while another screen lay on top.
    if (code == xNOTIFY_UNCOVERED && gHs.open && gHs.closeX >= 0) {
        const int x = gHs.closeX, y = gHs.closeY;
        // The note is cleared before it is acted on, so one battle is handled once. The hero's
        // square is compared now, not when the battle was noted.
        gHs.closeX = gHs.closeY = -1;
        if (hsHeroAt(x, y)) hsCloseForBattle();
    }
}

// The hook stays registered after the screen closes; closeHeroSpellsScreenAt then returns at its
// open test.
void hsSquareHook(int x, int y, int) { closeHeroSpellsScreenAt(x, y); }

}  // namespace

bool openHeroSpellsScreen(int army) {
    if (gHs.open || !hsArmyOk(army) || !g.Army[army].isHero()) return false;
    addSquareChangeHook(hsSquareHook);  // the list keeps each hook once
    // The income and upkeep badges read gTally, so the tallies are renewed before anything is
    // drawn.
    computeSideMana();
    // State and rows are prepared before the popup opens, so its callbacks find them ready. The
    // open flag follows only on success, and filling comes last because it writes to the popup's
    // controls.
    gHs = HeroSpellsScreen{};
    gHs.army = army;
    hsBuildRows();
    if (openScreenPopup(kHeroSpellsLayout, hsEvent, hsRefresh, standardScreenCursor, hsNotify, hsDraw) != 0) {
        gHs.count = 0;
        return false;
    }
    gHs.open = true;
    hsFill(true);
    hsRefresh(nullptr);
    xScreenStack.xRefresh();
    return true;
}

void closeHeroSpellsScreenAt(int x, int y) {
    if (!gHs.open) return;
    // Closing now would hit the screen above, so the square is noted for hsNotify.
    if (!hsOnTop()) {
        gHs.closeX = x;
        gHs.closeY = y;
        return;
    }
    if (hsHeroAt(x, y)) hsCloseForBattle();
}

// Closing clears the open flag but not the count, hence the test.
int heroSpellsRowCount() { return gHs.open ? gHs.count : 0; }

// ---- The spells-in-force report ------------------------------------------------------

namespace {

// The kSfFirst ids start blocks of kSpellInForceShown controls, reached as first + place: figures
// are 11..15, hero names 16..20, and so on to the select areas at 41..45. The next id, 46, is the
// map area, so a sixth place would collide.
enum : int32_t {
    kSfCancel = 2,
    kSfMap = 3,
    kSfCount = 4,
    kSfMana = 8,
    kSfIncome = 9,
    kSfUpkeep = 10,
    kSfFirstFigure = 11,
    kSfFirstHero = 16,
    kSfFirstSpell = 21,
    kSfFirstBadge = 26,
    kSfFirstKeep = 31,
    kSfFirstHelp = 36,
    kSfFirstSelect = 41,
    kSfMapHot = 46,
    kSfClose = 47,
    kSfSlider = 48,
};
constexpr int kSfMode = 10;
constexpr int kSfCountText = 150, kSfEffectsText = 153, kSfNoEffectText = 14;
constexpr int kSfKeptColour = 144, kSfCancelColour = 70;
constexpr int kSfFigureStyle = 34, kSfSelectedStyle = 9;
constexpr int kSfFigureSize = 48, kSfBack = 10;
// Starting distance of the nearest-row search; a caster must be closer than this to be chosen.
constexpr int kSfSearchBound = 10000;

// first is the row in the top place, and selected is a row number, not a place, so it survives
// scrolling. keep has one flag for each entry of gSfRows and must stay the same length.
struct SpellsInForceReport {
    bool open = false;
    int first = 0;
    int selected = -1;
    int side = -1;
    std::vector<bool> keep;
};
SpellsInForceReport gSf;

int sfCount() { return int(gSfRows.size()); }
// Turns a place on screen (0..4) into a row number, or -1 for an empty place. With first 2 and 7
// rows, place 4 is row 6; with first 0 and 3 rows, place 3 gives -1.
int sfRowAt(int shown) {
    const int r = gSf.first + shown;
    return shown >= 0 && shown < kSpellInForceShown && r < sfCount() ? r : -1;
}
// The highest first row that still fills the page: 7 rows give 2, and 5 or fewer give 0.
int sfMaxFirst() { return std::max(0, sfCount() - kSpellInForceShown); }

// Writes the visible rows from gSfRows and gSf to the controls. It must run after each change to
// first, selected or keep, since the controls hold no state that the report relies on.
void sfFill() {
    if (sfCount() > kSpellInForceShown) xSetSliderPos(kSfSlider, gSf.first);
    xSetCtrlText(kSfCount,
                 formatTextNumber(xTextTable.xGetText(kSfCountText, sfCount() == 1 ? 0 : 1), sfCount()).c_str());
    for (int j = 0; j < kSpellInForceShown; ++j) {
        const int r = sfRowAt(j);
        if (r < 0) {
            xSetCtrlText(kSfFirstHero + j, "");
            xSetCtrlText(kSfFirstSpell + j, "");
            xSetCtrlCheck(kSfFirstKeep + j, 0);
        } else {
            const int colour = gSf.keep[size_t(r)] ? kSfKeptColour : kSfCancelColour;
            xSetCtrlText(kSfFirstHero + j, gSfRows[size_t(r)].heroName);
            xSetCtrlText(kSfFirstSpell + j, gSfRows[size_t(r)].spellName);
            xSetLabelStyle(kSfFirstHero + j, colour, -1, -1);
            xSetLabelStyle(kSfFirstSpell + j, colour, -1, -1);
            xSetCtrlCheck(kSfFirstKeep + j, gSf.keep[size_t(r)] ? 1 : 0);
        }
        // Figures and badges have no text to set; marking them dirty is what makes sfDraw paint
        // them for the new rows.
        for (int32_t id : {kSfFirstHero + j, kSfFirstSpell + j, kSfFirstFigure + j, kSfFirstBadge + j})
            xMarkCtrlDirty(id);
    }
    // The report map gets the selection too, so list and map change together.
    reportMap().setMode(kSfMode, gSf.selected);
    xMarkCtrlDirty(kSfMap);
}

// Places without a row are turned off, and the slider works only when the rows do not fit on one
// page.
void sfRefresh(xcScreen*) {
    for (int j = 0; j < kSpellInForceShown; ++j) {
        const int16_t state = sfRowAt(j) >= 0 ? 0 : 2;
        for (int32_t id : {kSfFirstKeep + j, kSfFirstSelect + j, kSfFirstHelp + j}) xSetCtrlState(id, state);
    }
    if (sfCount() > kSpellInForceShown) xEnableSlider(kSfSlider);
    else xDisableSlider(kSfSlider);
    for (int32_t id : {kSfMapHot, kSfCancel, kSfClose}) xSetCtrlState(id, 0);
    xScreenStack.xRedrawDirty();
}

// Selects a row that may be out of view, as happens from the map. A row number outside the list,
// including the -1 of an empty search, changes nothing.
void sfSelect(int row) {
    if (row < 0 || row >= sfCount()) return;
    gSf.selected = row;
    // Scrolls just far enough to show the row. With first 0, choosing row 6 gives 6 - 4 = 2, so
    // rows 2..6 are shown and row 6 is in the last place.
    if (row < gSf.first) gSf.first = row;
    else if (row >= gSf.first + kSpellInForceShown) gSf.first = row - (kSpellInForceShown - 1);
    gSf.first = std::clamp(gSf.first, 0, sfMaxFirst());
    sfFill();
    sfRefresh(nullptr);
}

// The row whose caster stands nearest to the square (the first of equal
// distances).
int sfNearestRow(int mx, int my) {
    int best = -1, bestDistance = kSfSearchBound;
    for (int r = 0; r < sfCount(); ++r) {
        const SpellInForceRow& row = gSfRows[size_t(r)];
        // The larger of the two axis distances counts, so a diagonal step is as long as a straight
        // one: from (13, 11) to a caster at (10, 12) it is max(3, 1) = 3.
        const int d = std::max(std::abs(row.x - mx), std::abs(row.y - my));
        if (d < bestDistance) best = r, bestDistance = d;
    }
    return best;
}

// Every row the player unmarked gives up its slot, in row order.
void sfCancelMarked() {
    // Slot numbers are gathered before the popup closes, so the sends no longer need the rows or
    // flags. With nothing unmarked the popup just closes.
    std::vector<int> slots;
    for (int r = 0; r < sfCount(); ++r)
        if (!gSf.keep[size_t(r)]) slots.push_back(gSfRows[size_t(r)].slot);
    xScreenStack.xClosePopup();
    for (int slot : slots) sendFreeEffectSlot(slot);
}

uint16_t sfEvent(xcEvent* ev) {
    const int id = ev->id;
    // Help on a row's select area describes the caster's army type; help on its help area below
    // lists the spell's effects.
    if (ev->type == xEV_HELP && id >= kSfFirstSelect && id < kSfFirstSelect + kSpellInForceShown) {
        const int r = sfRowAt(id - kSfFirstSelect);
        if (r >= 0) showArmyTypeOfArmy(ev->x, ev->y, gSfRows[size_t(r)].caster);
        return 0;
    }
    if (ev->type == xEV_HELP && id >= kSfFirstHelp && id < kSfFirstHelp + kSpellInForceShown) {
        const int r = sfRowAt(id - kSfFirstHelp);
        if (r >= 0) openTextPopupScreen(gSfRows[size_t(r)].spellName, describeSpellEffects(r).c_str(), ev->x, ev->y);
        return 0;
    }
    switch (ev->type) {
        case xEV_CHECK_TOGGLED:
        case xEV_ACTIVATED:
        case xEV_HOT_RELEASED:
            if (id >= kSfFirstKeep && id < kSfFirstKeep + kSpellInForceShown) {
                const int r = sfRowAt(id - kSfFirstKeep);
                if (r >= 0) {
                    // The flag is flipped here and sfFill writes it back to the check box, so the
                    // flag decides what the box shows.
                    gSf.keep[size_t(r)] = !gSf.keep[size_t(r)];
                    sfFill();
                    sfRefresh(nullptr);
                }
            } else if (id >= kSfFirstSelect && id < kSfFirstSelect + kSpellInForceShown) {
                const int r = sfRowAt(id - kSfFirstSelect);
                // The clicked row is visible already, so first stays as it is; clicking the
                // selected row again redraws nothing.
                if (r >= 0 && r != gSf.selected) {
                    gSf.selected = r;
                    sfFill();
                    sfRefresh(nullptr);
                }
            } else if (id == kSfCancel) {
                sfCancelMarked();
            } else if (id == kSfClose) {
                xScreenStack.xClosePopup();
            }
            return 0;
        // Pressing and moving both select, so the selection follows the pointer across the map to
        // the nearest caster.
        case xEV_HOT_PRESSED:
        case xEV_HOT_MOVED:
            if (id == kSfMapHot) {
                int mx = 0, my = 0;
                reportMap().pixelToMapLocal(ev->localX, ev->localY, &mx, &my, nullptr, nullptr);
                sfSelect(sfNearestRow(mx, my));
            }
            return 0;
        case xEV_SLIDER:
            if (id == kSfSlider) {
                // Keeps the last page full: with 7 rows a value of 4 becomes 2.
                gSf.first = std::clamp<int>(ev->value, 0, sfMaxFirst());
                sfFill();
                sfRefresh(nullptr);
            }
            return 0;
        default: commonScreenEvent(*ev); return 0;
    }
}

void sfDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    const int side = gSf.side;
    // The map is drawn before the side test, because it does not need a valid side.
    if (id == kSfMap) {
        reportMap().draw(true, x, y);
        return;
    }
    if (side < 0 || side >= kSides) return;
    if (id == kSfMana) drawNumberBadge(0, x, y, g.Side[side].mana, false, false, true);
    else if (id == kSfIncome) drawNumberBadge(0, x, y, gTally.manaIncome[side], false, false, true);
    else if (id == kSfUpkeep) drawNumberBadge(0, x, y, gTally.spellUpkeep[side], false, false, true);
    else if (id >= kSfFirstFigure && id < kSfFirstFigure + kSpellInForceShown) {
        const int r = sfRowAt(id - kSfFirstFigure);
        if (r < 0) {
            xFillRect(x, y, kSfFigureSize, kSfFigureSize, kSfBack);
            return;
        }
        // Each side has its own figure style, with a second set 9 higher for the selected row:
        // side 2 uses 34 + 2 = 36, or 45 when selected.
        const int style = kSfFigureStyle + side + (r == gSf.selected ? kSfSelectedStyle : 0);
        drawArmyFigure(int16_t(x), int16_t(y), gSfRows[size_t(r)].caster, -1, int16_t(style));
    } else if (id >= kSfFirstBadge && id < kSfFirstBadge + kSpellInForceShown) {
        const int r = sfRowAt(id - kSfFirstBadge);
        if (r < 0) return;
        // The first flag after the number is true for a row marked for cancelling, so the badge
        // follows the check box.
        drawNumberBadge(0, x, y, gSfRows[size_t(r)].upkeep, !gSf.keep[size_t(r)], false, true);
    }
}

void sfNotify(int32_t code) {
    standardScreenNotify(code);
    if (code == xNOTIFY_CLOSED) gSf.open = false;
}

}  // namespace

bool openHeroEffectsScreen() {
    if (gSf.open) return false;
    gSf = SpellsInForceReport{};
    gSf.side = g.currentSide;
    // The rows must be built before keep is sized from them. Each flag starts true, so a spell is
    // cancelled only after the player unmarks it.
    listSpellsInForce();
    gSf.keep.assign(gSfRows.size(), true);
    reportMap().create(0, 0, 200, 250, &mainMapView(), true);
    reportMap().setMode(kSfMode, -1);
    if (openScreenPopup(kHeroEffectsLayout, sfEvent, sfRefresh, standardScreenCursor, sfNotify, sfDraw, -1, -1, 1) != 0)
        return false;
    gSf.open = true;
    // The range is set just when the rows exceed one page, the same condition under which sfFill
    // moves the slider and sfRefresh enables it.
    if (sfCount() > kSpellInForceShown) xSetSliderRange(kSfSlider, 0, sfMaxFirst());
    sfFill();
    sfRefresh(nullptr);
    xScreenStack.xRefresh();
    return true;
}

int spellsInForceFirstRow() { return gSf.first; }
int spellsInForceSelected() { return gSf.selected; }
// A row number outside the flags gives false as well, so false means marked only for a row that
// exists.
bool spellInForceKept(int row) { return row >= 0 && row < int(gSf.keep.size()) && gSf.keep[size_t(row)]; }

// Reads gSfRows directly, so it works whether or not the report is open; a row outside the list
// gives an empty string.
std::string describeSpellEffects(int row) {
    if (row < 0 || row >= sfCount()) return std::string();
    std::string text;
    bool any = false;
    for (const EffectRecord& e : gSfRows[size_t(row)].effect) {
        if (e.opcode == 0) continue;
        char buffer[256] = {};
        getEffectText(e, true, buffer, sizeof buffer);
        // The first effect is preceded by the heading text and later ones by a comma, so effects a
        // and b read as heading, a, comma, b. Entries with opcode 0 are skipped without leaving a
        // separator.
        text += any ? ",  " : xTextTable.xGetText(kSfEffectsText, 0);
        text += buffer;
        any = true;
    }
    return any ? text : std::string(xTextTable.xGetText(kSfNoEffectText, 0));
}
