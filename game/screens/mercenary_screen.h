// The mercenary offer of a human side (layout 30): the band on the report
// map at its city, its armies, the price or that it comes free; accepting
// asks the host for the armies (the host takes the price), declining lets
// them go. Either way the start of the turn goes on.
#pragma once
#include <cstdint>

struct MercenaryOffer;

constexpr int32_t kMercenaryLayout = 30;

// True when the screen opened (it goes on with the turn's start when it
// closes).
bool openMercenaryOfferDialog(const MercenaryOffer& offer);
// The offer line's variant: the name's first letter is a vowel.
bool startsWithVowel(const char* name);
