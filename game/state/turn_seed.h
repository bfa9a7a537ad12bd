// The turn seed: a 32-bit value in g (`g.turnSeed`) that every machine of a
// game holds alike, for the draws that must agree between machines yet must
// not take the shared dice (a machine that draws the dice out of turn would
// leave the others behind). It is drawn from the shared dice when the turn
// order is reset (after the seed of PlayerReady and the load, so alike
// everywhere); in a network game each TurnStart (315) brings the host's
// value; on one machine each turn change mixes it with the new turn.
//
// A draw takes its own generator from `deriveTurnSeed(kind, index)`: the
// seed mixed with what is drawn for, so two draws of one turn never share a
// sequence.
#pragma once
#include <cstdint>

// Kinds of derived seeds.
constexpr int kSeedItemDrift = 1;     // index: the item
constexpr int kSeedNeutralRestock = 2; // index: the city
constexpr int kSeedComputerPlayer = 3; // index: the side; the local generator of its turn
constexpr int kSeedMercenaryOffer = 4; // index: the side

// The dice's generator with a state of its own.
class SeededGenerator {
public:
    explicit SeededGenerator(uint16_t seed) : seed_(seed) {}
    uint16_t next() {
        seed_ = uint16_t(seed_ * 25173u + 13849u);
        return seed_;
    }
    // count rolls of 1..sides plus base, as the dice roll them.
    int roll(int count, int sides, int base);
    uint16_t seed() const { return seed_; }

private:
    uint16_t seed_;
};

// From the shared dice (the turn order's reset).
void resetTurnSeed();
// TurnStart's first step (its handler is the turn loop's `msgTurnStart`).
void setTurnSeed(int32_t value);
// One machine's turn change.
void mixTurnSeedWithTurn(int turn);
// The generator of one draw: the turn seed mixed with the kind and index.
SeededGenerator deriveTurnSeed(int kind, int index);
