/*
 * Gathers the two /proc texts and the address-space limit, then hands them to a parser that
 * touches no system state, so its arithmetic can run on any text. A file that cannot be opened
 * yields an empty text, each lookup in it gives 0, and the sums carry on from there. Under the
 * headless backend none of this is read.
 */
#include "engine/platform/memory_status.h"

#include <sys/resource.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/platform/backend.h"

namespace plat {

namespace {

// The value in kB of a "Name:   1234 kB" line, in bytes; 0 when missing.
uint64_t procField(const std::string& text, const char* name) {
    const std::string key = std::string(name) + ":";
    size_t at = 0;
    while ((at = text.find(key, at)) != std::string::npos) {
        // A match counts only at the start of a line; inside a longer name, as "Total:" in
        // "MemTotal:", the search goes on behind it.
        if (at == 0 || text[at - 1] == '\n') {
            const char* p = text.c_str() + at + key.size();
            char* end = nullptr;
            const unsigned long long kb = std::strtoull(p, &end, 10);
            if (end == p) return 0;
            return uint64_t(kb) * 1024u;
        }
        at += key.size();
    }
    return 0;
}

std::string readWhole(const char* path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Holds a free figure to its total, so a missing total (0) makes the free one 0 too.
uint64_t freeOf(uint64_t total, uint64_t free) { return free > total ? total : free; }

}  // namespace

MemoryStatus parseMemoryStatus(const std::string& meminfo, const std::string& selfStatus, uint64_t addressLimit) {
    MemoryStatus m;
    m.physicalTotal = procField(meminfo, "MemTotal");
    m.physicalFree = freeOf(m.physicalTotal, procField(meminfo, "MemAvailable"));
    m.swapTotal = procField(meminfo, "SwapTotal");
    m.swapFree = freeOf(m.swapTotal, procField(meminfo, "SwapFree"));
    const bool limited = addressLimit != 0 && addressLimit != ~uint64_t(0);
    m.virtualTotal = limited ? addressLimit : m.physicalTotal + m.swapTotal;
    const uint64_t used = procField(selfStatus, "VmSize");
    // Use at or above the total gives 0, where the unsigned subtraction would wrap to a huge
    // figure.
    m.virtualFree = used >= m.virtualTotal ? 0 : m.virtualTotal - used;
    return m;
}

MemoryStatus headlessMemoryStatus() {
    constexpr uint64_t kMb = 1048576;
    MemoryStatus m;
    m.physicalTotal = 512 * kMb;
    m.physicalFree = 384 * kMb;
    m.swapTotal = 1024 * kMb;
    m.swapFree = 960 * kMb;
    m.virtualTotal = 2048 * kMb;
    m.virtualFree = 1984 * kMb;
    return m;
}

MemoryStatus memoryStatus() {
    if (std::strcmp(backend().name(), "headless") == 0) return headlessMemoryStatus();
    rlimit limit{};
    uint64_t addressLimit = 0;
    // No limit, or a failed call, leaves 0, which the parser takes as none.
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) addressLimit = uint64_t(limit.rlim_cur);
    return parseMemoryStatus(readWhole("/proc/meminfo"), readWhole("/proc/self/status"), addressLimit);
}

int32_t wholeMegabytes(uint64_t bytes) {
    const uint64_t mb = bytes / 1048576u;
    return mb > 0x7fffffffu ? 0x7fffffff : int32_t(mb);
}

}  // namespace plat
