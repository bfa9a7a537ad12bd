// The turn order as a saved game stores it: 62 bytes, written field by field
// after g. The strip slots of the live object are not saved.
#pragma once
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct TurnOrderRecord {
    uint8_t inUse;
    uint8_t humanHasStarted;
    int16_t order[8];       // this turn's sides, -1 empty
    int16_t count;
    int16_t nextOrder[8];   // the next turn's sides, -1 empty
    int16_t nextCount;
    int16_t nextPosition;
    int16_t currentPosition;
    int16_t currentSide;    // -1 none
    int16_t nextSide;       // -1 none
    int16_t previousSide;
    int16_t turn;           // 1 after a reset
    uint8_t wrapped;
    uint8_t locked;
    int32_t endTime;        // millisecond clock, -1 none
    int32_t checkTime;      // -1 none
    int16_t lastTurn;       // -1 none

    // Counts and positions that index the order lists; a loaded record that
    // fails is refused rather than read out of bounds.
    bool indicesFit() const {
        auto side = [](int16_t s) { return s >= -1 && s <= 7; };
        for (int i = 0; i < 8; ++i)
            if (!side(order[i]) || !side(nextOrder[i])) return false;
        return count >= 0 && count <= 8 && nextCount >= 0 && nextCount <= 8 && nextPosition >= -1 &&
               nextPosition < 8 && currentPosition >= -1 && currentPosition < 8 && side(currentSide) &&
               side(nextSide) && side(previousSide);
    }
};
#pragma pack(pop)

static_assert(sizeof(TurnOrderRecord) == 62);
static_assert(offsetof(TurnOrderRecord, order) == 2);
static_assert(offsetof(TurnOrderRecord, count) == 18);
static_assert(offsetof(TurnOrderRecord, nextOrder) == 20);
static_assert(offsetof(TurnOrderRecord, nextCount) == 36);
static_assert(offsetof(TurnOrderRecord, nextPosition) == 38);
static_assert(offsetof(TurnOrderRecord, currentPosition) == 40);
static_assert(offsetof(TurnOrderRecord, currentSide) == 42);
static_assert(offsetof(TurnOrderRecord, nextSide) == 44);
static_assert(offsetof(TurnOrderRecord, previousSide) == 46);
static_assert(offsetof(TurnOrderRecord, turn) == 48);
static_assert(offsetof(TurnOrderRecord, wrapped) == 50);
static_assert(offsetof(TurnOrderRecord, locked) == 51);
static_assert(offsetof(TurnOrderRecord, endTime) == 52);
static_assert(offsetof(TurnOrderRecord, checkTime) == 56);
static_assert(offsetof(TurnOrderRecord, lastTurn) == 60);

// The running machine's turn order (the machine context swaps it).
extern TurnOrderRecord gTurnOrder;

// The current turn, from 1.
int currentTurn();

void setCurrentTurn(int turn);

// The record back to the state at start: not in use, no sides listed, turn
// 1, no limit.
void resetTurnOrder();
