/*
 * Shows what an army type or a hero set is worth in a small popup. The two show functions check
 * their indices, copy the table entry into gInfo and call openArmyTypeInfo, which opens the popup
 * and then sets its texts. Figure, kind icon and number badges are painted from gInfo by the draw
 * callback whenever the popup is drawn, so gInfo must be filled before the popup opens and stay
 * unchanged while it is up.
 */
#include "editor/army_type_info.h"

#include <cstdint>

#include "editor/ed_record.h"
#include "editor/effect_text.h"
#include "editor/map_view.h"
#include "editor/screen_common.h"
#include "engine/core/text_table.h"
#include "engine/gfx/image_frame.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/screens/screen_common.h"
#include "game/screens/status_line.h"
#include "game/state/record_io.h"
#include "game/state/terrain_bonus_file.h"
#include "game/state/text_format.h"
#include "game/state/world_lookups.h"

namespace editor {

namespace {

constexpr int32_t kInfoPopup = 32;
enum : int32_t {
    kInfoName = 1, kInfoFigure = 2, kInfoStrength = 4, kInfoHits = 6, kInfoMoves = 8, kInfoKind = 9,
    kInfoBonus = 10, kInfoEffect = 11,
};
constexpr int kNoEffectText = 12, kCountText = 16, kWorthText = 17;
constexpr int kBonusText = 93;  // 93-100: none, city, field, a terrain's file; defence first
// First frame of each run: the side is added to the backdrop, and the kind less one to the icon.
constexpr int kBackdropFrame = 43, kKindFrame = 55;
constexpr int kSubtypeKind = 13;  // the terrain subtype folder

ArmyTypeInfo gInfo;

std::string text(int number, int variant = 0) { return xTextTable.xGetText(number, variant); }

// Joins up to three parts into the bonus line: the bonus itself, then level and gold, each only
// when above 0.
void fillArmyTypeInfo() {
    xSetCtrlText(kInfoName, gInfo.name.c_str());
    std::string effect;
    if (gInfo.ability.opcode != 0) describeEffect(gInfo.ability, true, effect);
    // The temporary string from text() lives until the call ends, so its c_str() is still valid
    // inside xSetCtrlText.
    xSetCtrlText(kInfoEffect, effect.empty() ? text(kNoEffectText).c_str() : effect.c_str());
    std::string line = describeBonusSource(gInfo.bonusName, gInfo.bonusValue, true);
    // Variant 0 of the text is the singular, used for exactly 1.
    if (gInfo.level > 0) line += " " + formatTextNumber(text(kCountText, gInfo.level == 1 ? 0 : 1).c_str(), gInfo.level);
    if (gInfo.gold > 0) line += " " + formatTextNumber(text(kWorthText).c_str(), gInfo.gold);
    xSetCtrlText(kInfoBonus, line.c_str());
}

void armyTypeInfoDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    switch (id) {
        case kInfoFigure:
            if (gInfo.name.empty()) break;
            drawEditorArmyFigure(x, y, gInfo.figure, gInfo.side, kBackdropFrame + gInfo.side, 0, -1, gInfo.badge[0],
                                 gInfo.badge[1], gInfo.badge[2], gInfo.badge[3], gInfo.badge[4]);
            break;
        case kInfoKind:
            // Kinds 1 to 4 give frames 55 to 58; another value draws no icon.
            if (gInfo.kind >= 1 && gInfo.kind <= 4) xDrawImageFrame(kKindFrame + gInfo.kind - 1, x, y);
            break;
        case kInfoStrength: drawNumberBadge(0, x, y, gInfo.strength, false, false, true); break;
        case kInfoHits: drawNumberBadge(0, x, y, gInfo.hits, false, false, true); break;
        case kInfoMoves: drawNumberBadge(0, x, y, gInfo.movement, false, false, true); break;
        default: break;
    }
}

uint16_t armyTypeInfoEvent(xcEvent* ev) {
    switch (ev->type) {
        case xEV_KEY:
            // A key the common editor handler uses up, such as the screenshot, leaves the popup
            // open.
            if (!editorScreenStep(*ev, false)) xScreenStack.xClosePopup();
            return 0;
        case xEV_LEFT_OUTSIDE:
        case xEV_RIGHT_OUTSIDE:
            // The shell posts the button's state as the id: 0 is the release.
            if (ev->id == 0) xScreenStack.xClosePopup();
            return 0;
        case xEV_RIGHT_RELEASED: xScreenStack.xClosePopup(); return 0;
        default: return 0;
    }
}

void armyTypeInfoRefresh(xcScreen*) { xScreenStack.xRedrawDirty(); }

}  // namespace

std::string describeBonusSource(const std::string& source, int amount, bool forDefence) {
    // Each bonus text is a pair, defence then attack, so `pick` selects within it: a city bonus
    // for attack is 93 + 2 + 1 = 96.
    const int pick = forDefence ? 0 : 1;
    std::string out = text(kBonusText + pick);
    if (source.empty() || amount == 0) return out;
    if (sameNameIgnoringCase(source, "CITY")) return formatTextNumber(text(kBonusText + 2 + pick).c_str(), amount);
    if (sameNameIgnoringCase(source, "FIELD")) return formatTextNumber(text(kBonusText + 4 + pick).c_str(), amount);
    TerrainBonusFile f{};
    // An unreadable file is not an error for the caller, who gets the plain first text.
    if (!readTerrainBonusFileIn(source.c_str(), kSubtypeKind, f)) return out;
    // The text has two fields, filled in turn: first the amount, then the name from the terrain
    // file.
    const std::string withAmount = formatTextNumber(text(kBonusText + 6 + pick).c_str(), amount);
    return formatTextName(withAmount.c_str(), forDefence ? f.positive : f.negative);
}

bool openArmyTypeInfo(int x, int y) {
    if (openScreenPopup(kInfoPopup, armyTypeInfoEvent, armyTypeInfoRefresh, editorScreenCursor, editorScreenNotify,
                        armyTypeInfoDraw, x, y) != 0)
        return false;
    // The texts go to controls by id, so they are set only once the popup is open.
    fillArmyTypeInfo();
    refreshAndRedrawTop();
    return true;
}

bool showArmyTypeOfSide(int x, int y, int side, int type) {
    // Checked before the table is indexed; the empty name below then rules out a slot without a
    // type.
    if (side < 0 || side >= kSidesWithNeutral || type < 0 || type >= kArmyTypesPerSide) return false;
    const ArmyTypeRecord& t = ed.ArmyType[side * kArmyTypesPerSide + type];
    if (t.name[0] == 0) return false;
    gInfo = ArmyTypeInfo{};
    gInfo.name = rec::nameOf(t.name);
    gInfo.bonusName = rec::nameOf(t.bonusName);
    gInfo.bonusValue = t.bonusValue;
    gInfo.kind = t.moveKind;
    gInfo.ability = t.ability;
    gInfo.figure = type;
    gInfo.side = side;
    gInfo.strength = t.strength;
    gInfo.hits = t.hits;
    gInfo.movement = t.moves;
    gInfo.gold = t.price;
    return openArmyTypeInfo(x, y);
}

bool showHeroTypeOfSide(int x, int y, int side, int set, int type) {
    if (side < 0 || side >= kSides || set < 0 || set >= kHeroSetsPerSide) return false;
    const HeroSetRecord& h = ed.HeroSet[side * kHeroSetsPerSide + set];
    // Clears what an earlier call left. No gold or bonus is set for a hero, so an army type's
    // values would otherwise still show.
    gInfo = ArmyTypeInfo{};
    gInfo.name = rec::nameOf(type ? h.femaleName : h.maleName);
    gInfo.kind = h.moveKind;
    gInfo.ability.opcode = 1;  // a hero leads: leadership +1
    gInfo.ability.operand1 = 1;
    // Male and female pictures alternate from 16, so the female of set 3 is 16 + 1 + 6 = 23, the
    // same numbering heroPopupDraw uses.
    gInfo.figure = 16 + (type & 1) + 2 * set;
    gInfo.side = side;
    gInfo.strength = h.strength;
    gInfo.hits = h.hits;
    gInfo.movement = h.moves;
    return openArmyTypeInfo(x, y);
}

const ArmyTypeInfo& shownEditorArmyTypeInfo() { return gInfo; }

}  // namespace editor
