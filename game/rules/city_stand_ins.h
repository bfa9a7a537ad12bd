// Pieces the city rules stand on that belong to subsystems being built
// beside them (the turn seed, the movement rescale and its extra options,
// the city orders SetCityProduction and SetCityVector), each in its least
// form under the name it will keep. When the owning subsystem arrives its
// version replaces the one here and this file goes.
#pragma once
#include <cstdint>

// The city bytes +218..+221 (CityRecord::extra218): vectoring (bit 0
// enabled, bit 1 blocked), option A (arrange the city's armies), option B
// (new armies stay held), the human-owner flag.
constexpr int kCityVectoringByte = 0;
constexpr int kCityArrangeByte = 1;
constexpr int kCityNoMoveByte = 2;
constexpr int kCityHumanOwnerByte = 3;
constexpr uint8_t kCityVectorEnabled = 0x01;

// The extra options record (24 bytes, outside g). Byte +8: vectoring
// distance counts; the first 16-bit value: a deduction from rescaled
// movement points.
#pragma pack(push, 1)
struct ExtraOptions {
    uint8_t bytes[24];
};
#pragma pack(pop)
static_assert(sizeof(ExtraOptions) == 24);
extern ExtraOptions gExtraOptions;
int extraMoveDeduction();

// Movement points rescaled on landing or boarding: points x mul / div held
// to 0..99, less the extra deduction (0 when that is not smaller). A divisor
// of 0 leaves the points as they are.
int rescaleMoves(int points, int mul, int div);

// A generator of its own for one draw that every machine makes alike
// without the shared dice: the dice's step on a seed of the turn mixed with
// the kind of draw and its index.
class SeededGenerator {
public:
    explicit SeededGenerator(uint16_t seed) : seed_(seed) {}
    uint16_t next() {
        seed_ = uint16_t(seed_ * 25173u + 13849u);
        return seed_;
    }

private:
    uint16_t seed_;
};
constexpr int kSeedNeutralRestock = 2;  // index: the city
SeededGenerator deriveTurnSeed(int kind, int index);

// SetCityProduction (340): slot -1 stops the city's production (production
// slot 0, countdown 0); a slot of its production list starts that slot's
// army type with the build time of its new-army values. A city's production
// type is the slot of its list in production.
void msgSetCityProduction(int city, int slot);
// SetCityVector (342): the city's vectoring target, or none (-1 or 255).
void msgSetCityVector(int city, int target);
