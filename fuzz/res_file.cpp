// The resource file reader on arbitrary bytes: opening checks the chunk
// index, and every lookup, record read and control list stays inside it.
#include <cstdint>
#include <vector>

#include "engine/core/control_records.h"
#include "engine/core/le.h"
#include "engine/core/res_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    xcResFile res;
    if (res.xOpenBytes(std::vector<uint8_t>(data, data + size)) != 0) return 0;
    std::vector<uint8_t> buffer(256);
    for (int i = 0; i < res.xChunkCount() && i < 64; ++i) {
        xResChunkHeader h = *res.xChunkAt(i);
        xResChunkHeader found;
        if (!res.xFindChunk(h.type, h.subId, &found)) __builtin_trap();
        std::vector<uint8_t> whole = res.xReadChunk(h.type, h.subId, &found);
        if (whole.size() != size_t(found.count) * size_t(found.recordSize) && !whole.empty()) __builtin_trap();
        // A chunk of empty records may count up to the largest int32.
        const int64_t count = found.count;
        for (int64_t wide : {int64_t(-1), int64_t(0), int64_t(1), count - 1, count, count + 1}) {
            if (wide > INT32_MAX) continue;
            const int32_t index = int32_t(wide);
            for (uint32_t n : {uint32_t(found.recordSize), 4u, 256u}) {
                if (n > buffer.size()) continue;
                int ok = res.xReadRecord(h.type, h.subId, index, buffer.data(), n);
                if (ok && (index < 0 || index >= found.count || n > uint32_t(found.recordSize))) __builtin_trap();
            }
        }
        xCtrlList list;
        if (res.xGetCtrlList(h.subId, &list)) {
            // What the screen loader will do: each record by its type code.
            tavr::ByteReader r(list.body);
            for (int32_t k = 0; k < list.count; ++k) {
                int32_t code = r.i32();
                if (!r.skip(size_t(xCtrlRecordSize(code))) || xCtrlRecordSize(code) == 0) __builtin_trap();
            }
        }
    }
    res.xClose();
    return 0;
}
