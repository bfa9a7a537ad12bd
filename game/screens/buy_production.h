// The purchase of production (popup 24, screen 27): the current side buys
// one of its army types for a city, at the price its discount gives, into
// the city's first free slot or over a slot the player chooses; the city
// starts building it at once. Types the city lists already, or the
// treasury cannot pay for, are shown shaded and cannot be chosen. The
// screen stays open after a purchase, its choice reset, so several slots
// can be bought in a row.
//
// Contract: a purchase is BuyCityProduction (368), which every machine
// checks and prices itself (game/rules/city_orders.h). `closeBuyProductionScreenFor`
// is the screen's part of a city changing hands, as the city screen's.
#pragma once

inline constexpr int kBuyProductionLayout = 24;
inline constexpr int kBuyProductionNumber = 27;

bool openBuyProductionScreen(int city);
// Writes the prices and the treasury (and the title when `full`); only while
// the screen is on top.
void fillBuyProductionScreen(bool full);
void closeBuyProductionScreenFor(int city);
// The city's production changed; after a purchase of the city shown the
// choice starts afresh.
void showPurchaseChange(int city, bool bought);

// Tests: the chosen type and slot (-1 none) and the discount shown.
int buyProductionType();
int buyProductionSlot();
int buyProductionDiscount();
