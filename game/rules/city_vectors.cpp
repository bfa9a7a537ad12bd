/*
 * Checks and applies the orders that send a city's production or a side's stack to another city. A
 * vector message has to pass cityVectorAcceptable before msgSetCityVector writes it; a refused one
 * is only logged. The move of a stack rests on a per-side grant in gMachine, and moveToCityRefusal
 * merely reads that grant, so spending it takes a separate call.
 */
#include "game/rules/city_vectors.h"

#include <algorithm>

#include "engine/core/debug_log.h"
#include "engine/core/le.h"
#include "game/rules/battle.h"
#include "game/rules/city_levels.h"
#include "game/rules/dispatch.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "game/state/side_queries.h"

namespace {

bool vectorCityValid(int city) { return city >= 0 && city < std::min<int>(g.nCity, kCities); }

void rebuildCity(const GameMessage& m) {
    msgRebuildCity(int16_t(tavr::getU16(m.payload)), int16_t(tavr::getU16(m.payload + 2)),
                   int16_t(tavr::getU16(m.payload + 4)));
}

void payPlaceOffer(const GameMessage& m) {
    msgPayPlaceOffer(int16_t(tavr::getU16(m.payload)), int16_t(tavr::getU16(m.payload + 2)),
                     int16_t(tavr::getU16(m.payload + 4)));
}

}  // namespace

bool cityVectorAcceptable(int city, int target, int player) {
    if (!vectorCityValid(city)) return false;
    const int side = g.City[city].owner;
    if (!sidePlayedBy(side, player)) return false;
    // A negative target means no target and needs no further check. A city may name itself, since
    // only index and owner are compared.
    return target < 0 || (vectorCityValid(target) && g.City[target].owner == side);
}

void setCityVectorFromSender(const GameMessage& m) {
    // The fields are read as signed 16-bit values, so 0xFFFF arrives as -1, no target.
    const int city = int16_t(tavr::getU16(m.payload)), target = int16_t(tavr::getU16(m.payload + 2));
    if (!cityVectorAcceptable(city, target, m.sender)) {
        xLog(0, "game: a city target from player %d refused (city %d, target %d)\n", int(m.sender), city, target);
        return;
    }
    msgSetCityVector(city, target);
}

void grantMoveToCity(int side) {
    // The grant is a flag, not a count: two grants before a move still allow one.
    if (side >= 0 && side < kSides) gMachine.moveToCityGrant[size_t(side)] = 1;
}
bool holdsMoveToCityGrant(int side) { return side >= 0 && side < kSides && gMachine.moveToCityGrant[size_t(side)]; }
void spendMoveToCityGrant(int side) {
    if (side >= 0 && side < kSides) gMachine.moveToCityGrant[size_t(side)] = 0;
}
void resetMoveToCityGrants() { gMachine.moveToCityGrant.fill(0); }

const char* moveToCityRefusal(int side, int city, int player) {
    if (!sidePlayedBy(side, player)) return "a stack moved for a side another player plays";
    // The index check stands first because the owner and status are read from the city's record.
    if (!vectorCityValid(city) || g.City[city].owner != side || g.City[city].status == 0)
        return "a stack moved to a city that is not a standing city of its side";
    if (!holdsMoveToCityGrant(side)) return "a stack moved to a city without the effect that allows it";
    return nullptr;
}

void registerCityToolHandlers() {
    setMessageHandler(342, setCityVectorFromSender);
    setMessageHandler(456, rebuildCity);
    setMessageHandler(457, payPlaceOffer);
}
