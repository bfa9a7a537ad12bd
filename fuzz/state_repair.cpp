// The repair of a machine's tables from pieces a peer sends: player 1 of
// three is named by the host's TransferBlock, takes any run of TransferData
// pieces and then TransferEnd. Whatever the pieces hold, the tables either
// stay as they were or become a record whose counts and cross-indices all
// fit (the checks of a saved game).
//
// Input: chunks of [kind][length low][length high][count low][count high]
// [length bytes, at most 256]; kinds above 10 come as -1 (9: the rest of the
// game record every machine shares, 10: the next turn's order). A repaired
// next turn's order names sides alone.
#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/core/debug_log.h"
#include "engine/net/net_session.h"
#include "game/rules/dispatch.h"
#include "game/rules/state_check.h"
#include "game/state/game_presenter.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "game/state/map_cell.h"
#include "game/state/map_file.h"
#include "game/state/turn_order_record.h"

namespace {

struct MainScreenUp : GamePresenter {
    bool mainScreenOpen() override { return true; }
};

void buildWorld() {
    clearGameRecord();
    gMapHeader = mapHeaderFor(16, 12, 7);
    for (int s = 0; s < 3; ++s) {
        g.Side[s].present = g.Side[s].playing = 1;
        g.Side[s].homeCity = g.Side[s].capital = -1;
    }
    g.nCity = 1;
    g.City[0].x = 2;
    g.City[0].y = 2;
    g.City[0].status = 1;
    g.City[0].owner = 0;
    g.City[0].destination = kNoCity;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::unique_ptr<GameRecord> base;
    static MainScreenUp presenterUp;
    if (!base) {
        xSetLogLevel(-1);
        registerMessageHandlers();
        buildWorld();
        base = std::make_unique<GameRecord>(g);
    }
    g = *base;
    xNetSession.xReset();
    xNetSession.xStartSolo();
    xNetSession.receive = dispatchGameMessage;
    xNetSession.solo = 0;
    xNetSession.playerCount = 3;
    xNetSession.ownIndex = 1;
    gMachine.relay = RelayState{};
    gMachine.relay.enabled = false;
    setPresenter(&presenterUp);
    resetStateCheck();

    const int16_t target = 1;
    msgTransferBlock(1, &target);
    size_t pos = 0;
    while (pos + 5 <= size) {
        const int kind = data[pos] > 10 ? -1 : data[pos];
        const int length = int16_t(data[pos + 1] | data[pos + 2] << 8);
        const int count = int16_t(data[pos + 3] | data[pos + 4] << 8);
        pos += 5;
        uint8_t piece[256] = {};
        size_t n = length > 0 ? size_t(length) : 0;
        if (n > sizeof piece) n = sizeof piece;
        if (n > size - pos) n = size - pos;
        std::memcpy(piece, data + pos, n);
        pos += n;
        msgTransferData(kind, length, count, piece);
    }
    msgTransferEnd();
    if (lastTransferApplied()) {
        if (findBadCount(g) || findBadIndex(g, gMapHeader.width, gMapHeader.height)) __builtin_trap();
        if (!gTurnOrder.indicesFit()) __builtin_trap();
    } else if (std::memcmp(base.get(), &g, sizeof g) != 0) {
        __builtin_trap();  // a refused repair changed the tables
    }
    setPresenter(nullptr);
    return 0;
}
