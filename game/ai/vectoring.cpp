#include "game/ai/vectoring.h"

#include <algorithm>

#include "engine/core/debug_log.h"
#include "game/ai/ai_utilities.h"
#include "game/rules/production.h"
#include "game/state/army_table.h"
#include "game/state/game_record.h"
#include "game/state/world_lookups.h"

int vectorDelay(int army, int city) {
    if (!armyInUse(army)) return -2;
    const int delay = getVectorDelayClass(g.Army[army].aiCity, city);
    return delay == 0 ? -2 : delay;
}

void vectorArmy(int army, int city) {
    if (city == -1) {
        xLog(0, "BUG: Attempted to Vector to City -1\n");
        return;
    }
    if (!armyInUse(army) || city < 0 || city >= std::min<int>(g.nCity, kCities)) return;
    const int delay = vectorDelay(army, city);
    ArmyRecord& a = g.Army[army];
    const int oldX = a.x, oldY = a.y;
    const int home = a.aiCity;
    clearArmyOrder(army);
    a.transitCity = uint8_t(city);
    a.originCity = home >= 0 && home < std::min<int>(g.nCity, kCities) ? uint8_t(home) : kNoCity;
    a.x = a.y = int16_t(delay);
    a.destX = a.destY = -1;
    remarkSquare(oldX, oldY);
    refreshArmy(army);
}
