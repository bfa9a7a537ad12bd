// The game message dispatcher on messages from peers: any id, sender,
// length and payload, to the host or to a client of a session of up to four
// players, over a small world built here (three cities, armies of three
// sides, a hero, an item, a ruin, a site on a 16 x 12 map). A message that is
// dropped leaves g and the map as they were; after every message that is
// applied, every count of g still fits its table.
//
// Input: chunks of [flags][id low][id high][length][bytes]. Flags: bits 0-1
// the sender, bits 2-3 this machine's index, bits 4-5 the players beyond
// two, bit 6 the relay off.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/debug_log.h"
#include "engine/net/net_session.h"
#include "game/frontend/setup_messages.h"
#include "game/rules/dispatch.h"
#include "game/state/machine_context.h"
#include "game/state/army_table.h"
#include "game/state/game_record.h"
#include "game/state/map_cell.h"
#include "game/state/map_file.h"

namespace {

int g_applied = 0;
void noteApplied(int, int, const uint8_t*, int) { ++g_applied; }

struct World {
    GameRecord g;
    MapHeader header;
    MapCell cells[kMapCellArea];
};

void buildWorld() {
    clearGameRecord();
    std::memset(gMapCells, 0, sizeof gMapCells);
    gMapHeader = mapHeaderFor(16, 12, 7);
    for (int s = 0; s < kSidesWithNeutral; ++s) {
        g.Side[s].present = 1;
        g.Side[s].playing = 1;
        g.Side[s].homeCity = g.Side[s].capital = -1;
        g.Side[s].mana = 20;
        g.Side[s].manaMax = 60;
        g.Side[s].gold = 300;
    }
    const int cities[3][3] = {{2, 2, 0}, {8, 6, 1}, {12, 2, 8}};
    for (const auto& c : cities) {
        CityRecord& r = g.City[g.nCity++];
        r.x = int16_t(c[0]);
        r.y = int16_t(c[1]);
        std::strcpy(r.name, "Town");
        r.status = 1;
        r.owner = uint8_t(c[2]);
        r.destination = kNoCity;
    }
    for (int side = 0; side < 3; ++side)
        for (int k = 0; k < 3; ++k) {
            ArmyRecord* a = allocArmy(side);
            if (!a) continue;
            a->x = int16_t(3 + 4 * side);
            a->y = int16_t(3 + k);
            a->setStrength(5);
        }
    // A hero of side 1 (army 10), so that casts reach the spell rules.
    if (ArmyRecord* h = allocArmy(1)) {
        h->x = 7;
        h->y = 8;
        h->setType(kHeroArmyType);
        h->setHeroIndex(0);
        h->setStrength(5);
        g.Hero[0].setLevel(8);
        g.Hero[0].setInPlay(true);
    }
    g.nItem = 1;
    std::strcpy(g.Item[0].shortName, "Ring");
    g.nRuin = 1;
    g.Ruin[0].x = 12;
    g.Ruin[0].y = 9;
    g.nSite = 1;
    g.Site[0].x = 5;
    g.Site[0].y = 5;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::unique_ptr<World> base;
    if (!base) {
        xSetLogLevel(-1);
        registerMessageHandlers();
        registerSetupHandlers();
        buildWorld();
        base = std::make_unique<World>();
        base->g = g;
        base->header = gMapHeader;
        std::memcpy(base->cells, gMapCells, sizeof gMapCells);
    }
    g = base->g;
    gMapHeader = base->header;
    std::memcpy(gMapCells, base->cells, sizeof gMapCells);
    xNetSession.xReset();
    xNetSession.xStartSolo();
    xNetSession.receive = dispatchGameMessage;
    gMachine.observer = noteApplied;

    auto before = std::make_unique<World>();
    size_t pos = 0;
    while (pos + 4 <= size) {
        uint8_t flags = data[pos];
        int16_t id = int16_t(data[pos + 1] | (data[pos + 2] << 8));
        size_t n = data[pos + 3];
        pos += 4;
        if (n > size - pos) n = size - pos;
        MsgRecord m;
        std::memset(&m, 0, sizeof m);
        m.id = id;
        m.sender = int16_t(flags & 3);
        std::memcpy(m.payload, data + pos, n < sizeof m.payload ? n : sizeof m.payload);
        pos += n;
        xNetSession.playerCount = int16_t(2 + ((flags >> 4) & 3));
        xNetSession.ownIndex = int16_t((flags >> 2) & 3);
        gMachine.relay = RelayState{};
        gMachine.relay.enabled = !(flags & 0x40);

        before->g = g;
        std::memcpy(before->cells, gMapCells, sizeof gMapCells);
        long dropped = droppedMessageCount();
        g_applied = 0;
        dispatchGameMessage(m, int32_t(n));
        if (droppedMessageCount() != dropped && g_applied == 0 &&
            (std::memcmp(&before->g, &g, sizeof g) != 0 ||
             std::memcmp(before->cells, gMapCells, sizeof gMapCells) != 0))
            __builtin_trap();  // a dropped message changed the world
        if (findBadCount(g)) __builtin_trap();
    }
    gMachine.observer = nullptr;
    return 0;
}
