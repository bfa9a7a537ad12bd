// The rules screen (popup 132): a read-only list of every value of the
// game's rules beside its default, section by section, as a RULES file
// names them.
//
// Contract: `openRulesScreen` copies the game's `GameRules` into the
// screen's own record when it opens and fills a record of the defaults; the
// list (row list 6) draws from those two, so rules that change while the
// screen is open show at its next opening. A key row whose value differs
// from its default is drawn in its own colour. Control 2 closes the popup;
// key 19 saves a screenshot; a help request on a control shows its help
// text. Nothing on the screen changes a rule.
#pragma once
#include <cstdint>
#include <string>

#include "game/state/game_rules.h"

inline constexpr int kRulesScreen = 132;
inline constexpr int kRulesScreenRows = 87;

// One row of the list: a section's header, one of the 72 keys, or the empty
// row after a section.
struct RulesScreenRow {
    enum Kind : uint8_t { kHeader, kKey, kEmpty };
    Kind kind;
    int16_t index;  // the section (0..7) of a header, the key of kRulesKeys
};
// The rows in screen order: each section's header, its keys in the
// record's order (but ExtraBonusHeroesIfNoneMultiplayer before
// BonusHeroesIfNoneTurn), an empty row after every section but the last.
const RulesScreenRow* rulesScreenRows();

// What a row shows: the name, the value and the default as the text table
// writes them, and the colour: 15 a header, 27 a value at its default, 70
// one that differs from it (a pair or dice when any of its numbers does).
// Empty texts for an empty row or a line out of range.
struct RulesRowText {
    std::string name, value, standard;
    int colour = 0;
};
RulesRowText rulesRowText(int line, const GameRules& shown, const GameRules& defaults);

// 0, or the screen stack's status when the popup cannot open.
int openRulesScreen();
void resetRulesScreen();
