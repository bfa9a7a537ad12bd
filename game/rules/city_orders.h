// What a side orders for its cities: what a city produces (SetCityProduction,
// 340), buying a new army type for a city (BuyCityProduction, 368), the two
// per-city options (SetCityOptionA and B, 500 and 501: arrange the city's
// armies after each production, hold the new armies in the new-army group),
// and the arrangement of the armies on a city's four squares
// (ArrangeCityArmies, 502, for every city of a side).
//
// Contract: every machine applies these alike and checks each message
// alike before it changes anything: 340, 500 and 501 only from the player
// of the city's owner (the host plays the computer sides), 368 only for a
// city of the side and from its player, priced on every machine from the
// shared record, 502 only for the sender's own side. A refused message is
// logged and changes nothing.
#pragma once
#include <cstdint>

struct GameMessage;

// The city's option bytes (0 or 1).
void msgSetCityOptionA(int city, int value);
void msgSetCityOptionB(int city, int value);
// Arranges the armies of every city of the side.
void msgArrangeCityArmies(int side);
// Arranges the armies of the city's owner on the city's four squares: the
// new-army group fills the lower-left square first (a stack standing there
// moves whole to a square that can take it), stacks stay together, the
// rest fill the upper squares; an army that finds no room keeps its
// square. The owner's selected stack is selected again when its leader
// stands in the city. Only the owner's armies in use move.
void arrangeCityArmies(int city);

// The price the side pays for its army type `type` (0-7): the type's cost
// less the side's discount; -1 for a type the side lacks.
int32_t cityProductionPrice(int side, int type);
// Why a purchase would be refused (0 when it is sound): 1 the city is not
// the side's standing city, 2 no such type for sale (0..min(8, the side's
// types) - 1) or the city already lists it, 3 the slot is outside 0-3, 4 the
// gold does not cover the price.
int buyCityProductionRefusal(int city, int side, int type, int slot);
// BuyCityProduction: the type's name goes into the city's first free slot,
// else over `slot`; the city starts producing it at once and the side pays
// the price its discount gives on this machine (the message's discount is
// not used). A refused purchase changes nothing.
void msgBuyCityProduction(int city, int side, int type, int slot, int discount);

// The handlers of 340, 368 and 500-502 with the sender's checks.
void registerCityOrderHandlers();
