// The engine's large buffers come from here, and the program asks here how
// much memory the machine has. A request for 0 bytes still gives a block.
#pragma once
#include <cstdint>

void* xAllocMem(uint32_t bytes);
void xFreeMem(void* p);

// Sizes in bytes, each held to 32 bits.
struct xMemStatus {
    uint32_t memoryLoad;
    uint32_t totalPhys, availPhys;
    uint32_t totalPageFile, availPageFile;
    uint32_t totalVirtual, availVirtual;
};
void xGetMemStatus(xMemStatus* out);
