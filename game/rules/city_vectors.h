// Where a side's production and stacks may be sent, checked against the
// player who asked: SetCityVector (342) from a player only for a city of a
// side the player plays, aimed at a city of that side or at none; and the
// move of a selected stack to a city of its side (RequestMoveStackToCity
// 490), only while the side holds the grant an effect gave it.
#pragma once

struct GameMessage;

// The handler of SetCityVector as the dispatcher calls it.
void setCityVectorFromSender(const GameMessage& m);
// Whether SetCityVector (city, target) from `player` may be applied.
bool cityVectorAcceptable(int city, int target, int player);

// The grant of one move to a city (cast on every machine alike) and its use.
void grantMoveToCity(int side);
bool holdsMoveToCityGrant(int side);
void spendMoveToCityGrant(int side);
void resetMoveToCityGrants();
// The host's check of RequestMoveStackToCity from `player`.
const char* moveToCityRefusal(int side, int city, int player);

// The handlers of this module's messages, registered by the dispatcher's
// registration.
void registerCityToolHandlers();
