#include "game/screens/army_info.h"

#include <cstring>

#include "engine/core/text_table.h"
#include "engine/gfx/image_frame.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/map/army_figure.h"
#include "game/rules/battle.h"
#include "game/rules/effects.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/screens/status_line.h"
#include "game/state/army_table.h"
#include "game/state/game_record.h"
#include "game/state/record_io.h"
#include "game/state/text_format.h"
#include "game/state/treasury.h"

namespace {

enum : int32_t {
    kAiName = 1, kAiFigure = 2, kAiStrength = 4, kAiHits = 6, kAiMoves = 8, kAiKind = 9, kAiBonus = 10,
    kAiAbility = 11,
};
constexpr int kAiNoAbilityText = 14, kAiLevelText = 24, kAiGoldText = 25;
constexpr int kAiBackdrop = 34, kAiKindFrame = 55;

ArmyTypeInfo gAi;

bool aiSide(int side) { return side >= 0 && side < kSidesWithNeutral; }

void aiFromType(int side, const ArmyTypeRecord& t, int figure) {
    gAi = ArmyTypeInfo{};
    gAi.name = rec::nameOf(t.name);
    gAi.bonusName = rec::nameOf(t.bonusName);
    gAi.bonusValue = t.bonusValue;
    gAi.kind = t.moveKind;
    gAi.ability = t.ability;
    gAi.figure = figure;
    gAi.side = side;
}

std::string aiBonusLine() {
    char line[128] = {};
    getBonusSourceText(gAi.bonusValue, true, gAi.bonusName.c_str(), line, sizeof line);
    std::string s = line;
    if (gAi.level > 0)
        s += " " + formatTextNumber(xTextTable.xGetText(kAiLevelText, gAi.level == 1 ? 0 : 1), gAi.level);
    if (gAi.gold > 0) s += " " + formatTextName(xTextTable.xGetText(kAiGoldText, 0), formatGold(gAi.gold));
    return s;
}

void aiFill() {
    xSetCtrlText(kAiName, gAi.name.c_str());
    char line[96] = {};
    if (gAi.ability.opcode != 0 && getEffectText(gAi.ability, true, line, sizeof line) > 0)
        xSetCtrlText(kAiAbility, line);
    else
        xSetCtrlText(kAiAbility, xTextTable.xGetText(kAiNoAbilityText, 0));
    xSetCtrlText(kAiBonus, aiBonusLine().c_str());
}

void aiDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    switch (id) {
        case kAiFigure:
            drawArmyFigure(int16_t(x), int16_t(y), int16_t(gAi.figure), int16_t(gAi.side),
                           int16_t(kAiBackdrop + gAi.side), 0, -1, 0, gAi.badge[0], gAi.badge[1], gAi.badge[2],
                           gAi.badge[3], gAi.badge[4]);
            break;
        case kAiKind:
            if (gAi.kind >= 1 && gAi.kind <= 4) xDrawImageFrame(kAiKindFrame + gAi.kind - 1, x, y);
            break;
        case kAiStrength: drawNumberBadge(0, x, y, gAi.strength, false, false, true); break;
        case kAiHits: drawNumberBadge(0, x, y, gAi.hits, false, false, true); break;
        case kAiMoves: drawNumberBadge(0, x, y, gAi.movement, false, false, true); break;
        default: break;
    }
}

uint16_t aiEvent(xcEvent* ev) {
    switch (ev->type) {
        case xEV_KEY:
            if (ev->id == 19) commonScreenEvent(*ev, kScreenshotStep);
            else xScreenStack.xClosePopup();
            return 0;
        case xEV_LEFT_OUTSIDE:
        case xEV_RIGHT_OUTSIDE:
            if (ev->value == 0) xScreenStack.xClosePopup();
            return 0;
        case xEV_RIGHT_RELEASED: xScreenStack.xClosePopup(); return 0;
        default: commonScreenEvent(*ev, kTickStep); return 0;
    }
}

void aiRefresh(xcScreen*) {}

}  // namespace

bool openArmyTypeScreen(int x, int y) {
    if (openScreenPopup(kArmyTypeInfoLayout, aiEvent, aiRefresh, standardScreenCursor, standardScreenNotify, aiDraw, x,
                        y) != 0)
        return false;
    aiFill();
    xScreenStack.xRefresh();
    xScreenStack.xRedrawDirty();
    return true;
}

bool showArmyTypeOfSide(int x, int y, int side, int type) {
    if (!aiSide(side) || type < 0 || type >= kArmyTypesPerSide) return false;
    const ArmyTypeRecord& t = g.ArmyType[side * kArmyTypesPerSide + type];
    aiFromType(side, t, type);
    gAi.strength = t.strength;
    gAi.hits = t.hits;
    gAi.movement = t.moves;
    gAi.gold = t.price;
    return openArmyTypeScreen(x, y);
}

bool showArmyTypeWithStats(int x, int y, int side, int type, const ArmyTypeValues& v) {
    if (!aiSide(side) || type < 0 || type >= kArmyTypesPerSide) return false;
    aiFromType(side, g.ArmyType[side * kArmyTypesPerSide + type], type);
    gAi.strength = v.strength;
    gAi.movement = v.movement;
    gAi.hits = v.hits;
    gAi.level = v.level;
    gAi.gold = v.gold;
    return openArmyTypeScreen(x, y);
}

bool showHeroTypeOfSide(int x, int y, int side, int set, int type) {
    if (side < 0 || side >= kSides || set < 0 || set >= kHeroSetsPerSide) return false;
    const HeroSetRecord& h = g.HeroSet[side * kHeroSetsPerSide + set];
    gAi = ArmyTypeInfo{};
    gAi.name = rec::nameOf(type ? h.femaleName : h.maleName);
    gAi.kind = h.moveKind;
    gAi.ability.opcode = 1;
    gAi.ability.operand1 = 1;
    gAi.figure = 16 + (type & 1) + 2 * set;
    gAi.side = side;
    gAi.strength = h.strength;
    gAi.hits = h.hits;
    gAi.movement = h.moves;
    return openArmyTypeScreen(x, y);
}

bool showArmyTypeOfArmy(int x, int y, int army) {
    if (army < 1 || army >= g.nArmy || army >= kArmySlots || !armyInUse(army)) return false;
    const ArmyRecord& a = g.Army[army];
    const int side = a.owner();
    if (!aiSide(side)) return false;
    if (a.isHero()) {
        const int hi = a.heroIndex();
        if (side >= kSides || hi < 0 || hi >= kHeroes) return false;
        const HeroRecord& hero = g.Hero[hi];
        const HeroSetRecord& set = g.HeroSet[side * kHeroSetsPerSide + hero.heroSet()];
        gAi = ArmyTypeInfo{};
        gAi.name = rec::nameOf(hero.name);
        gAi.bonusName = rec::nameOf(hero.female() ? set.femaleName : set.maleName);
        gAi.kind = (hero.second & 1) ? 4 : 3;
        gAi.figure = 16 + 2 * hero.heroSet() + (hero.female() ? 1 : 0);
        gAi.side = side;
    } else {
        const ArmyTypeRecord* t = armyTypeOf(a);
        if (!t) return false;
        aiFromType(side, *t, a.type());
    }
    gAi.strength = a.strength();
    gAi.hits = a.hits();
    gAi.movement = a.movesLeft();
    gAi.level = (a.moves >> 4) & 15;
    const unsigned bits[5] = {0, 13, 12, 11, 14};
    for (int i = 0; i < 5; ++i) gAi.badge[i] = uint8_t(i == 0 ? a.bonus() != 0 : a.flag(bits[i]));
    return openArmyTypeScreen(x, y);
}

const ArmyTypeInfo& shownArmyTypeInfo() { return gAi; }
