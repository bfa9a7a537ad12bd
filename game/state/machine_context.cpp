/*
 * Keeps the running machine's state in globals and exchanges it with a stored copy. Session calls
 * go through gMachine.session and local draws advance gMachine.localSeed, so both follow whichever
 * machine is swapped in. A MachineState starts out holding a fresh machine; one swap puts it in
 * the globals and keeps the previous one, and a second puts both back.
 */
#include "game/state/machine_context.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "engine/core/dice.h"
#include "engine/net/net_session.h"
#include "engine/platform/clock.h"
#include "game/state/turn_order_record.h"
#include "game/state/game_record.h"
#include "game/state/map_file.h"
#include "game/state/stack_selection_record.h"

MachineContext gMachine = {&xNetSession, RelayState{}, 1, nullptr, nullptr};

void resetMachineContext() {
    MachineContext fresh{&xNetSession, RelayState{}, 1, nullptr, nullptr};
    // What the program installed on its machine stays.
    fresh.presenter = gMachine.presenter;
    fresh.computerPlayer = gMachine.computerPlayer;
    // Members the initialiser leaves out hold their defaults, so this assignment also drops the
    // shared states, the turn marks and the notices.
    gMachine = fresh;
}

xcNetSession& gameSession() { return *gMachine.session; }
int16_t gameNetSend(int16_t id, const void* payload, int32_t length) {
    return gMachine.session->xSend(id, payload, length, 0);
}
int ownPlayer() { return gMachine.session->ownIndex; }
int playerCount() { return gMachine.session->playerCount < 1 ? 1 : gMachine.session->playerCount; }

void setLocalSeed(uint16_t seed) { gMachine.localSeed = seed; }

void seedLocalRandom() {
    const char* s = std::getenv("THN3_SEED");
    if (s && *s) {
        char* end = nullptr;
        unsigned long long v = std::strtoull(s, &end, 10);
        // Apart from the dice's, so the first local draw is not the dice's first.
        if (!*end) {
            // Only the low 16 bits remain: THN3_SEED=1 gives 0x5A5B. Text after the number falls
            // through to the clock.
            setLocalSeed(uint16_t(v ^ 0x5A5Au));
            return;
        }
    }
    setLocalSeed(uint16_t(plat::clock().unixSeconds()));
}

uint16_t localRandom() {
    gMachine.localSeed = uint16_t(gMachine.localSeed * 25173u + 13849u);
    return gMachine.localSeed;
}

int localRoll(int count, int sides, int base) {
    int sum = 0;
    for (int i = 0; i < count; ++i) {
        int v = 0;
        if (xScriptedFace(sides, v)) {
            sum += v;
            continue;
        }
        // Scales a draw of 0 to 65535 onto the faces. With 6 sides, 32767 gives 2 + 1 = 3, while
        // 65535 gives 7 and is cut back to 6 below.
        v = int((int64_t(sides) * localRandom()) / 65535) + 1;
        if (v < 1) v = 1;
        if (v > sides) v = sides;
        sum += v;
    }
    return base + sum;
}

uint32_t localSeed32() {
    // Drawn in its own statement so that the first draw is the high half; within one expression
    // the order of the two calls would be unspecified.
    uint32_t hi = localRandom();
    return (hi << 16) | localRandom();
}

struct MachineStateData {
    GameRecord g;
    MapHeader mapHeader;
    MapCell mapCells[kMapCellArea];
    TurnOrderRecord turnOrder;
    StackSelection selection[8];
    DiceState dice;
    MachineContext context;
    xcNetSession session;
};

MachineState::MachineState() : data_(std::make_unique<MachineStateData>()) {
    MachineStateData& d = *data_;
    std::memset(&d.g, 0, sizeof d.g);
    std::memset(&d.mapHeader, 0, sizeof d.mapHeader);
    std::memset(d.mapCells, 0, sizeof d.mapCells);
    // resetTurnOrder works on the global, so the running machine's order is put aside and restored
    // once the fresh one is copied.
    TurnOrderRecord saved = gTurnOrder;
    resetTurnOrder();
    d.turnOrder = gTurnOrder;
    gTurnOrder = saved;
    std::memset(d.selection, 0, sizeof d.selection);
    d.dice = DiceState{0, true};
    d.context = MachineContext{&d.session, RelayState{}, 1, nullptr, nullptr};
}

MachineState::~MachineState() = default;

xcNetSession& MachineState::session() { return data_->session; }

namespace {
// A piece at a time through a small block that stays in the cache: the
// records are large (g and the map some 190 and 200 KB) and swapped often.
template <class T>
void swapBytes(T& a, T& b) {
    constexpr size_t kPiece = 16384;
    unsigned char piece[kPiece];
    auto* pa = reinterpret_cast<unsigned char*>(&a);
    auto* pb = reinterpret_cast<unsigned char*>(&b);
    for (size_t at = 0; at < sizeof(T); at += kPiece) {
        const size_t n = std::min(kPiece, sizeof(T) - at);
        std::memcpy(piece, pa + at, n);
        std::memcpy(pa + at, pb + at, n);
        std::memcpy(pb + at, piece, n);
    }
}
}  // namespace

void MachineState::swap() {
    MachineStateData& d = *data_;
    swapBytes(g, d.g);
    std::swap(gMapHeader, d.mapHeader);
    swapBytes(gMapCells, d.mapCells);
    std::swap(gTurnOrder, d.turnOrder);
    std::swap(gStackSelection, d.selection);
    DiceState here = xGetDiceState();
    xSetDiceState(d.dice);
    d.dice = here;
    // Only the session pointer changes hands. The session itself stays in its MachineStateData, so
    // session() finds the same one before and after a swap.
    std::swap(gMachine, d.context);
}
