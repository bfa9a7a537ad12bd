/*
 * Holds the battle display settings of the run and moves them between memory and disk. Loading
 * lays the bytes it gets over the record the caller passes in, so that record must already hold
 * usable values.
 */
#include "game/state/combat_options.h"

#include <algorithm>

#include "engine/core/file.h"
#include "engine/net/net_session.h"
#include "game/state/record_io.h"

CombatOptions gCombatOptions = defaultCombatOptions();

namespace {
bool isHost() { return xGetOwnPlayer() == 0; }
}  // namespace

CombatOptions defaultCombatOptions() { return CombatOptions{{1, 1, 1, 1, 1, 1, 0}, 2, 1, 6}; }

bool loadCombatOptions(CombatOptions& options) {
    if (!isHost()) return true;
    xcFile f;
    if (!f.xOpen(kCombatOptionsFile, xFILE_READ, 0)) return false;
    uint8_t bytes[sizeof(CombatOptions)];
    uint32_t got = 0;
    // A read may deliver less than asked; the loop ends when the record is full or a read returns
    // 0.
    while (got < sizeof bytes) {
        uint32_t n = f.xRead(bytes + got, uint32_t(sizeof bytes) - got);
        if (n == 0) break;
        got += n;
    }
    tavr::ByteReader in(bytes, got);
    for (uint8_t& flag : options.flag) {
        if (in.remaining() < 1) return true;
        flag = in.u8();
    }
    // The record is packed: its shorts are set by value, never through a pointer.
    auto nextShort = [&in](int16_t& field, int high) {
        if (in.remaining() < 2) return false;
        field = int16_t(std::clamp<int>(in.i16(), 0, high));
        return true;
    };
    int16_t modeA = options.modeA, modeB = options.modeB, delay = options.delay;
    // The chain stops at the first short that is missing: a file of 10 bytes sets the flags and
    // modeA, while modeB and delay keep their values.
    if (nextShort(modeA, 3) && nextShort(modeB, 3)) nextShort(delay, 10);
    options.modeA = modeA;
    options.modeB = modeB;
    options.delay = delay;
    return true;
}

bool saveCombatOptions(const CombatOptions& options) {
    if (!isHost()) return true;
    rec::RecordWriter w;
    w.record(options);
    return w.save(kCombatOptionsFile, 0);
}
