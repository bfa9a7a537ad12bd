/*
 * Wraps malloc and free, and turns the Linux sysinfo figures into byte counts held to 32 bits.
 */
#include "engine/core/memory.h"

#include <sys/sysinfo.h>

#include <cstdlib>
#include <cstring>

#include "engine/core/debug_log.h"

void* xAllocMem(uint32_t bytes) { return std::malloc(bytes ? bytes : 1); }
void xFreeMem(void* p) { std::free(p); }

void xGetMemStatus(xMemStatus* out) {
    X_CHECK(out);
    struct sysinfo si {};
    std::memset(out, 0, sizeof *out);
    // On failure the caller gets the zeros set above.
    if (sysinfo(&si) != 0) return;
    auto clamp = [](unsigned long long v) { return v > 0xFFFFFFFFull ? 0xFFFFFFFFu : uint32_t(v); };
    unsigned long long unit = si.mem_unit ? si.mem_unit : 1;
    unsigned long long total = si.totalram * unit, avail = (si.freeram + si.bufferram) * unit;
    // Buffers count as available: with 8 GiB in total and 2 GiB available the load is 75, and the
    // total is held to 0xFFFFFFFF.
    out->memoryLoad = total ? uint32_t(100 - (avail * 100) / total) : 0;
    out->totalPhys = clamp(total);
    out->availPhys = clamp(avail);
    out->totalPageFile = clamp(si.totalswap * unit);
    out->availPageFile = clamp(si.freeswap * unit);
    out->totalVirtual = clamp(total + si.totalswap * unit);
    out->availVirtual = clamp(avail + si.freeswap * unit);
}
