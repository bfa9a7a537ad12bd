#include "game/rules/email_turn.h"

#include "game/state/game_record.h"
#include "game/state/machine_context.h"

int32_t newEmailGameId() {
    int32_t id = int32_t(localSeed32() & 0x7fffffff);
    if (id == 0) id = 1;
    g.emailGameId = id;
    return id;
}
