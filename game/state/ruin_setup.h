// Ruins beyond their places: the guardian and content each ruin receives
// when the game is set up (from its RUIN.DAT record and the difficulty),
// and which sides know which ruins when ruins must be learnt.
#pragma once
#include <cstdint>

#include "game/state/item.h"
#include "game/state/ruin.h"

// Marks of the item set-up: which items are placed and which ruins have
// their guardian or content decided. Kept outside g, for the set-up only.
struct ItemSetupMarks {
    uint8_t itemPlaced[kItems];
    uint8_t ruinGuardianDecided[kRuins];
    uint8_t ruinContentDecided[kRuins];
};
extern ItemSetupMarks gItemSetup;
void clearItemSetupMarks();

// Fills the set-up defaults, then reads record n of RUIN.DAT over them
// when the file holds one. A guardian choice outside -2..7 counts as -1.
void readRuinSetup(int n, RuinFileRecord& out);
// Decides, for every ruin not yet decided, its guardian (by `difficulty`
// 0..4 when its record leaves the choice open) and its content; a ruin
// that would hold a side-colour artifact holds gold instead.
void setUpRuinContents(int difficulty);
// The first ruin whose name equals `name` exactly; -1 none.
int findRuinByName(const char* name);
// Handler of RevealRuinToSide: the side learns the ruin (ruin knowledge)
// and explores round it (hidden map). The viewing side is told: mode 0
// nothing, 2 the status line, others the ruin notice for a human side.
void revealRuinToSide(int side, int ruin, int mode, const char* text);
// From the movement code: on 1 call in 10 per square of `distance` (a
// counter in g cycles 0..9), the first ruin unknown to the side within
// |dx| + |dy| <= distance is learnt. True when one was.
bool learnNearbyRuin(int side, int x, int y, int distance);
// At game start: hidden ruins are known only to the sides whose home city
// lies in their area.
void initRuinKnowledge();

constexpr int kRuinLearntText = 34;
// The byte of g.sideReserve that holds learnNearbyRuin's counter.
constexpr int kRuinLearnCounterByte = 0;
