/*
 * Provides a clearPathRecords that can be called freely and changes nothing.
 */
#include "game/rules/paths.h"

void clearPathRecords() {}
