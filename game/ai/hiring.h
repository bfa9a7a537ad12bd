// The hiring department: a computer hero's stack (a stack-task slot of
// g.AiSide, game/state/ai_side.h) is filled with the side's own free armies.
// When the slot is made in a city, the city's armies of a fitting pace join
// it; every turn after the stack has moved, free armies within reach are
// called to the leader's square. Nothing is bought. Every routine works for
// the side being played (computerTurnState().aiSide).
#pragma once
#include <cstdint>

// Bits of a slot's flags word that hiring reads and writes.
// Bit 5, the stack must fly: only flying armies are called in unless the
// hero flies. It is the bit the goal search reads as its wider search
// (kSlotWider, stacks.h); the computer player's routines never set it, a
// slot read from a saved game may carry it.
constexpr uint16_t kSlotMustFly = 1u << 5;
constexpr uint16_t kSlotCountShift = 9;          // bits 9-12: armies in the stack
constexpr uint16_t kSlotCountMask = 0xFu << kSlotCountShift;
constexpr uint16_t kSlotCouldFly = 1u << 13;     // every army of the stack flies
constexpr uint16_t kSlotHeroCanFly = 1u << 14;   // the leader is a hero who flies

// At most this many armies are weighed for one call-in.
constexpr int kHireCandidates = 48;

struct HireCandidate {
    int16_t army;
    int16_t value;
};

// An army's worth to a stack: its type's value (armyTypeValue, no roll),
// 10 more when it flies; 0 for a hero.
int hireValue(int army);

// The side's armies of the city with no order and no stack task join the
// slot when their movement allowance lies within the slot's maxMove ..
// maxMove + 5 (heroes never); when none fits, the best of them by hireValue
// joins alone. Each joins the first empty entry and is marked as tasked.
// `callIn` is the callers' call-in flag; the rule does not read it. Returns
// the number added.
int fillSlotFromCity(int slot, int city, int callIn = 1);

// Free armies in reach are called to the slot leader's square and into the
// slot, as many as the stack's room and the hero's level allow. First
// refreshes the slot's flag bits 9-14. Returns the number called in.
int hiringDepartment(int slot);

// Fills the candidate list (emptied first): the side's armies that may be
// called to (x, y), those already on it first, at most 48. Returns the count.
int collectHireCandidates(int x, int y, bool flyersOnly, int move, int extra);

// Takes the candidates best first and adds them to the slot (none with
// `noAdd`): with count 0 only those already on the leader's square, else up
// to `count` more from elsewhere, each moved to (x, y) with order 7 unless it
// stands in `city`. Returns the number taken.
int callInArmies(int count, int x, int y, int slot, int city, int noAdd, int fromAnywhere);

// The list collectHireCandidates made (taken ones are gone).
int hireCandidateCount();
const HireCandidate* hireCandidates();
