/*
 * Runs two popups in which a hero gains a level and then spends its ability points. The level
 * popup shows the result of heroLevelScan, kept in gLevel, and its OK button only sends a request.
 * The abilities popup lists what canGiveEffect allows at the moment, keeps that list in gAbilities
 * and sends a request for a pressed row; refreshHeroAbilitiesScreen then lists again. It closes by
 * its button or because of a battle on its hero's square, and either way continues the turn's
 * start if it was opened with resume set.
 */
#include "game/screens/hero_level_screens.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/core/event.h"
#include "engine/core/text_table.h"
#include "engine/core/timer.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/rules/effects.h"
#include "game/rules/hero_levels.h"
#include "game/rules/message_senders.h"
#include "game/rules/side_turn.h"
#include "game/rules/turn_calls.h"
#include "game/screens/boxes.h"
#include "game/screens/framed_pictures.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/screens/status_line.h"
#include "game/state/data_dir.h"
#include "game/state/effects.h"
#include "game/state/game_record.h"
#include "game/state/pictures.h"
#include "game/state/record_io.h"
#include "game/state/text_format.h"

namespace {

constexpr int kHlPortraitBitmap = 46;
constexpr int kHlPortraitFrame = 63;
constexpr int kSexText = 335, kRisenLevelText = 336, kPointsText = 337, kAbilityPointsText = 120;
constexpr int kHlBattleText = 23;
constexpr int kHlResumeStage = 60;
constexpr uint32_t kHlClickGuardMs = 500;
constexpr int kNamedAbilityOpcode = 20;
constexpr int kNamedColour = 103, kPlainColour = 43;

// Level screen controls.
enum : int32_t { kLvPortrait = 1, kLvName = 3, kLvRisen = 4, kLvNewLevel = 5, kLvNext = 6, kLvNextLevel = 7,
                 kLvPoints = 8, kLvOk = 9 };
// Abilities screen controls.
enum : int32_t { kAbName = 1, kAbPoints = 2, kAbFirstText = 8, kAbFirstCost = 18, kAbFirstButton = 32,
                 // The ten row buttons 32-41 end right before the close button 42, so a single
                 // range test in abilitiesEvent covers them all. Keep these ids consecutive.
                 kAbCloseButton = 42, kAbStrength = 43, kAbHits = 44, kAbMoves = 45, kAbView = 46,
                 kAbEffect1 = 51, kAbEffect3 = 52, kAbEffect2 = 53, kAbEffect4 = 54 };

// Kept from showHeroLevelScreen until OK is pressed, so the request carries the numbers the player
// was shown.
HeroLevelScan gLevel;

bool armyInUseForScreen(int army) { return army > 0 && army < kArmySlots && g.Army[army].inUse(); }

// What the abilities popup works on. rows is valid up to count only, and openedAt is the time from
// which the click guard counts.
struct AbilitiesState {
    int army = 0;
    int resume = 0;
    uint32_t openedAt = 0;
    int count = 0;
    ListedAbility rows[10] = {};
};
AbilitiesState gAbilities;
// True from a successful opening until the closed notification, also while another popup covers
// the screen.
bool gAbilitiesOpen = false;
// The square of a battle that came while the screen was covered; -1 means none is waiting. A later
// battle replaces an earlier one.
int gCloseX = -1, gCloseY = -1;

// Whether the hero's two type names differ, compared without regard to case.
bool hlTypeNamesDiffer(const HeroSetRecord& set) {
    const std::string a = rec::nameOf(set.maleName), b = rec::nameOf(set.femaleName);
    // Names of different length differ at once, which also keeps b[i] in range in the loop.
    if (a.size() != b.size()) return true;
    // The casts are needed because tolower is undefined for negative values, which letters beyond
    // ASCII have where char is signed.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return true;
    return false;
}

void hlLoadPortrait(int army) {
    const HeroSetRecord* set = heroSetOfArmy(army);
    if (!set) return;
    const HeroRecord& h = g.Hero[g.Army[army].heroIndex()];
    const std::string name = rec::nameOf(h.female() ? set->femalePicture : set->malePicture);
    // With an empty picture name, bitmap 46 keeps what was loaded into it before.
    if (!name.empty()) pictures().load(kHlPortraitBitmap, name.c_str(), kFolderHero);
}

void levelDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    if (id == kLvPortrait) drawFramedPicture(kHlPortraitFrame, x, y);
}

void levelRefresh(xcScreen*) {
    xSetCtrlState(kLvOk, 0);
    xScreenStack.xRedrawDirty();
}

uint16_t levelEvent(xcEvent* ev) {
    if (ev->type == xEV_ACTIVATED && ev->id == kLvOk) {
        // Copied before the close, so that nothing the close sets off can alter the numbers sent.
        const HeroLevelScan s = gLevel;
        xScreenStack.xClosePopup();
        // The host's SetHeroLevel opens the abilities, which go on with the
        // turn's start when they close.
        sendRequestSetHeroLevel(int(s.army), int(s.newLevel), int(s.newPoints));
        return 0;
    }
    commonScreenEvent(*ev);
    return 0;
}

void fillLevelScreen() {
    const int army = gLevel.army;
    const HeroSetRecord& set = *heroSetOfArmy(army);
    const HeroRecord& h = g.Hero[g.Army[army].heroIndex()];
    const std::string name = rec::nameOf(h.name);
    // The female type name goes with text 7. Where the set's two names are equal but for case, a
    // female hero is given the male name and text 0.
    const bool womanName = h.female() && hlTypeNamesDiffer(set);
    const std::string type = rec::nameOf(womanName ? set.femaleName : set.maleName);
    xSetCtrlText(kLvName, formatTextFields(xTextTable.xGetText(kRisenLevelText, womanName ? 7 : 0), {name, type}).c_str());
    xSetCtrlText(kLvRisen, xTextTable.xGetText(kRisenLevelText, 1));
    const std::string he = xTextTable.xGetText(kSexText, h.female() ? 1 : 0);
    const int sex = h.female() ? 1 : 0;
    // Title index 10 is the last one used, so a higher new level still reads title 10.
    const int newLevel = std::min<int>(gLevel.newLevel, 10);
    const std::string title = rec::nameOf(set.levelTitle[sex][newLevel]);
    xSetCtrlText(kLvNewLevel,
                 formatTextFields(xTextTable.xGetText(kRisenLevelText, 2), {he, int(gLevel.shownLevel), title}).c_str());
    // Below 10 the two lines tell the experience still missing and the number of the next level: a
    // threshold of 500 with 420 gained leaves 80. From 10 on, two fixed texts stand there instead.
    if (gLevel.shownLevel < 10) {
        xSetCtrlText(kLvNext,
                     formatTextNumber(xTextTable.xGetText(kRisenLevelText, 3), gLevel.nextThreshold - h.experience).c_str());
        xSetCtrlText(kLvNextLevel, formatTextNumber(xTextTable.xGetText(kRisenLevelText, 4), gLevel.shownLevel + 1).c_str());
    } else {
        xSetCtrlText(kLvNext, xTextTable.xGetText(kRisenLevelText, 5));
        xSetCtrlText(kLvNextLevel, xTextTable.xGetText(kRisenLevelText, 6));
    }
    // Text 0 is for exactly one point, text 1 for other numbers, 0 included.
    xSetCtrlText(kLvPoints, formatTextFields(xTextTable.xGetText(kPointsText, gLevel.newPoints == 1 ? 0 : 1),
                                             {he, int(gLevel.newPoints)})
                                .c_str());
}

// --- abilities ---

void fillAbilities() {
    const int army = gAbilities.army;
    const HeroRecord& h = g.Hero[g.Army[army].heroIndex()];
    xSetCtrlText(kAbName, rec::nameOf(h.name).c_str());
    xSetCtrlText(kAbPoints, formatTextNumber(xTextTable.xGetText(kAbilityPointsText, 0), h.levelValue).c_str());
    // Goes through all ten rows and blanks those past count, or the end of a longer list would
    // stay visible after points are spent.
    for (int i = 0; i < 10; ++i) {
        if (i >= gAbilities.count) {
            xSetCtrlText(kAbFirstText + i, "");
            xSetCtrlText(kAbFirstCost + i, "");
            continue;
        }
        const ListedAbility& row = gAbilities.rows[i];
        char text[80] = {};
        getEffectText(row.effect, true, text, sizeof text);
        const int colour = row.effect.opcode == kNamedAbilityOpcode ? kNamedColour : kPlainColour;
        xSetCtrlText(kAbFirstText + i, text);
        xSetLabelStyle(kAbFirstText + i, colour, -1, -1);
        xSetCtrlText(kAbFirstCost + i, std::to_string(row.cost).c_str());
        xSetLabelStyle(kAbFirstCost + i, colour, -1, -1);
    }
}

void abilitiesRefresh(xcScreen*) {
    for (int i = 0; i < 10; ++i) xSetCtrlState(kAbFirstButton + i, i < gAbilities.count ? 0 : 2);
    xSetCtrlState(kAbCloseButton, 0);
    xScreenStack.xRedrawDirty();
}

int heroEffectValue(int army, int opcode) {
    EffectRecord e{};
    return findHeroEffect(army, opcode, &e) ? e.operand1 : 0;
}

void abilitiesDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    const int army = gAbilities.army;
    // Checked at each draw, as the army may have gone out of use since the popup opened.
    if (!armyInUseForScreen(army)) return;
    const ArmyRecord& a = g.Army[army];
    int value;
    switch (id) {
        case kAbStrength: value = a.strength(); break;
        case kAbHits: value = a.hits(); break;
        case kAbMoves: value = a.baseMoves(); break;
        case kAbView: value = a.view(); break;
        case kAbEffect1: value = heroEffectValue(army, 1); break;
        case kAbEffect3: value = heroEffectValue(army, 3); break;
        case kAbEffect2: value = heroEffectValue(army, 2); break;
        case kAbEffect4: value = heroEffectValue(army, 4); break;
        default: return;
    }
    drawNumberBadge(0, x, y, value, false, false, true);
}

// Presses in the first half second are swallowed, the close button's too, so a click begun on what
// was there before cannot spend points. Opened at 10,000 ms, a press at 10,499 is dropped and one
// at 10,500 counts.
bool inClickGuard() { return xGetMs() - gAbilities.openedAt < kHlClickGuardMs; }

void closeAbilities() {
    // resume is read before the close, and the turn goes on only once the popup is gone, so
    // whatever stage 60 opens does not land on top of it.
    const int resume = gAbilities.resume;
    xScreenStack.xClosePopup();
    if (resume) startSideTurn(kHlResumeStage);
}

uint16_t abilitiesEvent(xcEvent* ev) {
    if (ev->type == xEV_ACTIVATED && ev->id >= kAbFirstButton && ev->id <= kAbCloseButton) {
        if (inClickGuard()) return 0;
        if (ev->id == kAbCloseButton) {
            closeAbilities();
            return 0;
        }
        const int row = ev->id - kAbFirstButton;
        // The request names the slot in the hero set, not the row. If only slots 1 and 4 are
        // allowed, control 33 is row 1 and sends slot 4. The list itself is left unchanged here.
        if (row < gAbilities.count) sendRequestUseHeroAbility(gAbilities.army, int(gAbilities.rows[row].slot));
        return 0;
    }
    // Buttons past the listed rows have no effect to describe, so help on them goes to the shared
    // handler.
    if (ev->type == xEV_HELP && ev->id >= kAbFirstButton && ev->id < kAbFirstButton + gAbilities.count) {
        const EffectRecord& e = gAbilities.rows[ev->id - kAbFirstButton].effect;
        char title[80] = {}, text[80] = {};
        getEffectText(e, false, title, sizeof title);
        getEffectText(e, true, text, sizeof text);
        openTextPopupScreen(title, text, ev->x, ev->y);
        return 0;
    }
    commonScreenEvent(*ev);
    return 0;
}

bool heroStandsAt(int army, int x, int y) {
    return armyInUseForScreen(army) && g.Army[army].x == x && g.Army[army].y == y;
}

// Must continue a waiting turn just as closeAbilities does, or a side whose popup was closed by a
// battle would never get past this point of its turn's start.
void closeForBattle() {
    const int resume = gAbilities.resume;
    xScreenStack.xClosePopup();
    addStatusMessage(xTextTable.xGetText(kHlBattleText, 0), 40);
    addStatusMessage(xTextTable.xGetText(kHlBattleText, 1), 50);
    if (resume) startSideTurn(kHlResumeStage);
}

void abilitiesNotify(int32_t code) {
    standardScreenNotify(code);
    if (code == xNOTIFY_CLOSED) gAbilitiesOpen = false;
    if (code == xNOTIFY_UNCOVERED && gCloseX >= 0) {
        // The square is copied and cleared before the test, so a notification caused by closing
        // finds nothing waiting. Whether the hero stands there is judged now, not when the battle
        // was reported.
        const int x = gCloseX, y = gCloseY;
        gCloseX = gCloseY = -1;
        if (heroStandsAt(gAbilities.army, x, y)) closeForBattle();
    }
}

void abilitiesSquareHook(int x, int y, int) { closeHeroAbilitiesScreenAt(x, y); }

}  // namespace

bool showHeroLevelScreen() {
    gLevel = heroLevelScan();
    const int army = gLevel.army;
    // Stops here when the scan gives no army with a hero set, because fillLevelScreen uses the set
    // without a test.
    if (!heroSetOfArmy(army)) return false;
    hlLoadPortrait(army);
    if (openScreenPopup(kHeroLevelLayout, levelEvent, levelRefresh, standardScreenCursor, standardScreenNotify,
                        levelDraw) != 0)
        return false;
    xScreenStack.xDrawPopupFrame();
    fillLevelScreen();
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
    openHintScreen(3, "T_HLEVEL.TXT", 2, 0x10);
    return true;
}

// Walks the ten slots of the set, so out needs room for ten entries even if fewer pass. The result
// has no gaps, which is why each entry keeps its own slot number.
int listHeroAbilities(int army, ListedAbility* out) {
    const HeroSetRecord* set = heroSetOfArmy(army);
    if (!set) return 0;
    int n = 0;
    for (int slot = 0; slot < 10; ++slot) {
        if (!canGiveEffect(army, set->ability[slot], set->abilityCost[slot])) continue;
        out[n++] = ListedAbility{set->ability[slot], set->abilityCost[slot], int16_t(slot)};
    }
    return n;
}

bool openHeroAbilitiesScreen(int army, int resume) {
    addSquareChangeHook(abilitiesSquareHook);  // once: the list keeps each hook once
    if (!heroSetOfArmy(army)) return false;
    // The state is complete before the popup opens, because its callbacks read it. A square left
    // waiting from an earlier opening is dropped with it.
    gAbilities = AbilitiesState{};
    gAbilities.army = army;
    gAbilities.resume = resume;
    gAbilities.openedAt = xGetMs();
    gAbilities.count = listHeroAbilities(army, gAbilities.rows);
    gCloseX = gCloseY = -1;
    if (openScreenPopup(kHeroAbilitiesLayout, abilitiesEvent, abilitiesRefresh, standardScreenCursor, abilitiesNotify,
                        abilitiesDraw) != 0)
        return false;
    gAbilitiesOpen = true;
    xScreenStack.xDrawPopupFrame();
    fillAbilities();
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
    // The hint appears only when there are points to spend.
    if (g.Hero[g.Army[army].heroIndex()].levelValue > 0) openHintScreen(1, "T_HABIL.TXT", 2, 0x20);
    return true;
}

void refreshHeroAbilitiesScreen(int army) {
    // The depth is tested before the top screen is asked for its id. A different army on the popup
    // means its list is not affected.
    if (xScreenStack.depth == 0 || xScreenStack.xGetScreenId() != kHeroAbilitiesScreen || gAbilities.army != army)
        return;
    gAbilities.count = listHeroAbilities(army, gAbilities.rows);
    fillAbilities();
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
}

void closeHeroAbilitiesScreenAt(int x, int y) {
    if (!gAbilitiesOpen) return;
    // xClosePopup would close the popup lying above, so the square is noted and abilitiesNotify
    // looks at it once this screen is uncovered.
    if (xScreenStack.xGetScreenId() != kHeroAbilitiesScreen) {
        gCloseX = x, gCloseY = y;
        return;
    }
    if (heroStandsAt(gAbilities.army, x, y)) closeForBattle();
}
