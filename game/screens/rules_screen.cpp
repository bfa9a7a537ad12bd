#include "game/screens/rules_screen.h"

#include <cstring>
#include <string>
#include <utility>

#include "engine/core/text_table.h"
#include "engine/gfx/bmap.h"
#include "engine/gfx/font_list.h"
#include "engine/ui/control.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen.h"
#include "engine/ui/screen_stack.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/screens/turn_clock.h"
#include "game/state/text_format.h"

namespace {

enum : int32_t { kClose = 2, kList = 6 };

// Value texts: a level's name by its number, a switch's by its byte, and
// the formats of a number, a pair and a dice value.
constexpr int kLevelText = 465;
constexpr int kSwitchText = 466;
constexpr int kDiceText = 467;
constexpr int kPairText = 468;
constexpr int kNumberText = 469;

constexpr int kHeaderColour = 15;
constexpr int kDefaultColour = 27;
constexpr int kChangedColour = 70;
constexpr int kRowFont = 3;
// Where the value and the default stand, right of the row's left edge.
constexpr int kValueX = 185;
constexpr int kDefaultX = 310;
// The least room between a name and the value beside it.
constexpr int kColumnGap = 6;

// The sections in the record's order.
constexpr const char* kSections[8] = {"HEROES",   "ALLIES", "QUESTS",    "BUILDING",
                                      "ARMYSETS", "COMBAT", "SEARCHING", "MERCENARIES"};

GameRules gShown{};
GameRules gDefaults{};

int sectionOf(const RulesKey& k) {
    for (int s = 0; s < 8; ++s)
        if (std::strcmp(k.section, kSections[s]) == 0) return s;
    return -1;
}

struct Rows {
    RulesScreenRow row[kRulesScreenRows];
};

Rows buildRows() {
    Rows r{};
    int n = 0;
    auto add = [&](RulesScreenRow::Kind kind, int index) {
        if (n < kRulesScreenRows) r.row[n++] = {kind, int16_t(index)};
    };
    for (int section = 0; section < 8; ++section) {
        add(RulesScreenRow::kHeader, section);
        const int first = n;
        for (int k = 0; k < 72; ++k)
            if (sectionOf(kRulesKeys[k]) == section) add(RulesScreenRow::kKey, k);
        // The multiplayer switch of the bonus heroes is listed beside its
        // one-player switch, before the turn they come from.
        for (int i = first; i + 1 < n; ++i) {
            if (std::strcmp(kRulesKeys[r.row[i].index].key, "BonusHeroesIfNoneTurn") == 0 &&
                std::strcmp(kRulesKeys[r.row[i + 1].index].key, "ExtraBonusHeroesIfNoneMultiplayer") == 0)
                std::swap(r.row[i], r.row[i + 1]);
        }
        if (section < 7) add(RulesScreenRow::kEmpty, 0);
    }
    return r;
}

size_t valueSize(RulesValueType type) {
    switch (type) {
        case kRulesSwitch: return 1;
        case kRulesPair: return 4;
        case kRulesDice: return 6;
        case kRulesNumber:
        case kRulesLevel: break;
    }
    return 2;
}

int16_t wordAt(const GameRules& r, size_t offset) {
    int16_t v;
    std::memcpy(&v, reinterpret_cast<const uint8_t*>(&r) + offset, sizeof v);
    return v;
}

// The name of a switch or a level by its number; a number no name belongs
// to (a record from another machine may hold one) is written as a number,
// and never asks the text table for variant -1, which draws the dice.
std::string namedValue(int text, int value, int names) {
    if (value >= 0 && value < names) return xTextTable.xGetText(text, value);
    return formatTextNumber(xTextTable.xGetText(kNumberText, 0), value);
}

std::string valueText(const GameRules& r, const RulesKey& k) {
    const size_t at = k.offset;
    switch (k.type) {
        case kRulesNumber: return formatTextNumber(xTextTable.xGetText(kNumberText, 0), wordAt(r, at));
        case kRulesSwitch: return namedValue(kSwitchText, reinterpret_cast<const uint8_t*>(&r)[at], 2);
        case kRulesPair:
            return formatTextNumbers(xTextTable.xGetText(kPairText, 0), {wordAt(r, at), wordAt(r, at + 2)});
        case kRulesLevel: return namedValue(kLevelText, wordAt(r, at), 5);
        case kRulesDice:
            return formatTextNumbers(xTextTable.xGetText(kDiceText, 0),
                                     {wordAt(r, at), wordAt(r, at + 2), wordAt(r, at + 4)});
    }
    return {};
}

void rulesRefresh(xcScreen*) {
    xSetCtrlState(kClose, 0);
    xScreenStack.xRedrawDirty();
}

uint16_t rulesEvent(xcEvent* ev) {
    switch (ev->type) {
        case xEV_ACTIVATED:
            if (ev->id == kClose) xScreenStack.xClosePopup();
            break;
        default:
            // The screenshot key; the turn's time runs on while the rules
            // are read; help on a control.
            commonScreenEvent(*ev);
            break;
    }
    return 0;
}

void rulesNotify(int32_t code) {
    if (code == xNOTIFY_LOADED) {
        xScreenStack.xDrawPopupFrame();
    } else if (code == xNOTIFY_UNCOVERED) {
        xInvalidateCtrl(kList);
        rulesRefresh(nullptr);
    }
}

// A name too wide for its column loses its end to "...", so that it never
// runs into the value.
std::string fitName(const std::string& name, int room) {
    return fitTextToWidth(name, room, [](const char* t) { return xGetTextWidth(t, kRowFont); });
}

void rulesDraw(int32_t id, int32_t x, int32_t y, int32_t line) {
    if (id != kList) return;
    const RulesRowText t = rulesRowText(line, gShown, gDefaults);
    if (t.name.empty()) return;
    xSetFont(kRowFont, int16_t(t.colour), 0, 0, xTEXT_PLAIN);
    xDrawText(x, y, fitName(t.name, kValueX - kColumnGap).c_str());
    if (!t.value.empty()) xDrawText(x + kValueX, y, t.value.c_str());
    if (!t.standard.empty()) xDrawText(x + kDefaultX, y, t.standard.c_str());
}

}  // namespace

const RulesScreenRow* rulesScreenRows() {
    static const Rows rows = buildRows();
    return rows.row;
}

RulesRowText rulesRowText(int line, const GameRules& shown, const GameRules& defaults) {
    RulesRowText t;
    if (line < 0 || line >= kRulesScreenRows) return t;
    const RulesScreenRow& row = rulesScreenRows()[line];
    if (row.kind == RulesScreenRow::kHeader) {
        t.name = std::string("[") + kSections[row.index] + "]";
        t.colour = kHeaderColour;
    } else if (row.kind == RulesScreenRow::kKey) {
        const RulesKey& k = kRulesKeys[row.index];
        t.name = k.key;
        t.value = valueText(shown, k);
        t.standard = valueText(defaults, k);
        const bool same = std::memcmp(reinterpret_cast<const uint8_t*>(&shown) + k.offset,
                                      reinterpret_cast<const uint8_t*>(&defaults) + k.offset, valueSize(k.type)) == 0;
        t.colour = same ? kDefaultColour : kChangedColour;
    }
    return t;
}

int openRulesScreen() {
    gShown = gGameRules;
    setDefaultRules(&gDefaults);
    const uint16_t r =
        xScreenStack.xOpenPopup(kRulesScreen, rulesEvent, rulesRefresh, standardScreenCursor, rulesNotify, rulesDraw, -1, -1, -1, 0);
    if (r != 0) return r;
    for (int i = 0; i < kRulesScreenRows; ++i) xAddListLine(kList, "");
    rulesRefresh(nullptr);
    return 0;
}

void resetRulesScreen() {
    gShown = GameRules{};
    gDefaults = GameRules{};
}
