// The merchant's offer at a human side's turn start (layout 72, a
// whole-screen popup): the report map marks the hero (mode 20), the lines
// name the hero, the item and its price, beside the side's gold. Buy (2)
// sends BuyItem; Buy and Decline (3, also Escape) close and go on with the
// turn's start at stage 80. Help on the item opens its description.
#pragma once

inline constexpr int kItemOfferLayout = 72;

// Opens the offer the turn start kept (game/rules/item_offer.h); false when
// there is none or it could not open.
bool openItemOfferDialog();
