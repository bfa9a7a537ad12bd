// What a side pays for armies and buildings: its discount in tenths (its
// heroes' best bargaining and its own properties) and the price a discount
// makes of a cost. Every machine computes both from the shared record, so a
// price is never taken from a message.
#pragma once

#include <cstdint>

// The side's discount, 0..9 tenths: the best of its heroes' own, item and
// spell bargaining (opcode 12), plus 6 or 2 for the side's bargaining
// properties (flag bits 19 and 18), at most 9. 0 for a side outside 0..7.
int16_t getSideDiscount(int side);

// cost + (cost x discount) / -10 with the division truncating towards zero,
// in 32 bits: a discount of 3 takes 30 percent off, the buyer paying the
// larger amount when it does not divide evenly.
int32_t discountedPrice(int32_t cost, int discount);
