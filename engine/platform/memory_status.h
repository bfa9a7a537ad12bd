// The machine's memory as the about box shows it: physical memory, the swap
// (the page file of the figures) and this process's address space, each as
// a total and what is still free, in bytes.
//
// Contract: on Linux the figures come from /proc/meminfo (MemTotal and
// MemAvailable, SwapTotal and SwapFree) and from /proc/self/status
// (VmSize, the space in use); the address space's total is RLIMIT_AS when
// it has one, else physical memory and swap together. A figure that cannot
// be read is 0 (and a free figure is never above its total). The headless
// backend gives fixed figures, so that pictures and tests never depend on
// the machine.
#pragma once
#include <cstdint>
#include <string>

namespace plat {

struct MemoryStatus {
    uint64_t physicalTotal = 0, physicalFree = 0;
    uint64_t swapTotal = 0, swapFree = 0;
    uint64_t virtualTotal = 0, virtualFree = 0;
};

// The running machine's figures (fixed ones under the headless backend).
MemoryStatus memoryStatus();

// The figures from the texts of /proc/meminfo and /proc/self/status and the
// address-space limit in bytes (0 or all ones: none).
MemoryStatus parseMemoryStatus(const std::string& meminfo, const std::string& selfStatus, uint64_t addressLimit);

// The figures the headless backend gives.
MemoryStatus headlessMemoryStatus();

// Whole megabytes (1,048,576 bytes), the fraction dropped, held to 32 bits.
int32_t wholeMegabytes(uint64_t bytes);

}  // namespace plat
