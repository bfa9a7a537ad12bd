// A hero's side sells an item it carries for half its value (SellItem 402).
#pragma once

// Whether `player` may sell the item for the side at that price: a hero of
// the side carries it, it is no side-colour artifact and the price is half
// its value. Null when it may; else why not.
const char* sellItemRefusal(int side, int item, int price, int player);
// Handler of SellItem, every machine: the item belongs to no one and the
// side gets the price; the hero items screen is refreshed.
void msgSellItem(int side, int item, int price, int sender);
