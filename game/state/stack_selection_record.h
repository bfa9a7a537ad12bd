// StackSelection: each side's selected stack, 1,264 bytes (632 words),
// outside g and not saved; the move undo copies it whole. The machine
// context swaps it with the rest of a machine's state.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int kPathSteps = 200;

#pragma pack(push, 1)
struct StackSelection {
    int16_t leader;            // army id, 0 = nothing selected
    int16_t hero;              // army id, 0 none
    int16_t army[8];           // compacted to the front, 0 empty
    int16_t lowestBaseMoves;   // 100 when none
    int16_t lowestMovesLeft;   // 100 when none
    int16_t count;
    int16_t moveFlags;         // 0x01, 0x02, 0x08, 0x20
    int16_t moveMode;          // 2 or 1
    int16_t viewRange;         // 1..7
    uint8_t flyer[8];          // the entry flies or is carried by flyers
    uint8_t allLed;            // every army has the led bit
    uint8_t spare41;
    int16_t nextStep;
    int16_t stepCount;
    int16_t pathLength;
    int16_t destX;
    int16_t destY;
    int16_t step[kPathSteps][2];  // (x, y) of each step
    int16_t stepValue[kPathSteps];
    uint8_t spare1252;
    uint8_t rebuilt;           // cleared whenever the selection is cleared or rebuilt
    int16_t leaderX;
    int16_t leaderY;
    int16_t spare1258;
    int32_t leaderBitmap;      // 64, or 64 + side in a network game
};
#pragma pack(pop)

static_assert(sizeof(StackSelection) == 1264);
static_assert(offsetof(StackSelection, army) == 2 * 2);
static_assert(offsetof(StackSelection, lowestBaseMoves) == 2 * 10);
static_assert(offsetof(StackSelection, count) == 2 * 12);
static_assert(offsetof(StackSelection, viewRange) == 2 * 15);
static_assert(offsetof(StackSelection, flyer) == 32);
static_assert(offsetof(StackSelection, allLed) == 40);
static_assert(offsetof(StackSelection, nextStep) == 2 * 21);
static_assert(offsetof(StackSelection, destX) == 2 * 24);
static_assert(offsetof(StackSelection, step) == 2 * 26);
static_assert(offsetof(StackSelection, rebuilt) == 1253);
static_assert(offsetof(StackSelection, leaderX) == 2 * 627);
static_assert(offsetof(StackSelection, leaderY) == 2 * 628);
static_assert(offsetof(StackSelection, leaderBitmap) == 1260);

extern StackSelection gStackSelection[8];

void clearStackSelection(int side);
// The side's stack deselected: the selection cleared and, for the current
// human side, the status panel redrawn (DeselectStack's work on every
// machine; a deleted army's stack takes it too).
void deselectStack(int side);
