/*
 * Gives `addEventMessage` an empty body: calls to it have no effect.
 */
#include "game/screens/messages.h"

void addEventMessage(int, int, int, const char*, int, int) {}
