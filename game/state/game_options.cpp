#include "game/state/game_options.h"

#include "engine/core/file.h"
#include "engine/core/le.h"
#include "game/state/extra_options.h"
#include "game/state/record_io.h"

namespace {

// A whole record from a file of a folder kind; false (the record untouched)
// when the file is missing or shorter.
template <class T>
bool readWholeRecord(const char* name, int32_t kind, T& out) {
    xcFile f;
    uint8_t bytes[sizeof(T)];
    if (!name || !f.xOpen(name, xFILE_READ, kind)) return false;
    return f.xRead(bytes, sizeof bytes) == sizeof bytes && tavr::loadRecord(out, bytes, sizeof bytes);
}

}  // namespace

bool readGameOptionsFile(const char* name, int32_t kind, GameOptions& out) {
    return readWholeRecord(name, kind, out);
}

bool writeGameOptionsFile(const char* name, int32_t kind, const GameOptions& options) {
    return rec::saveRecordFile(name, kind, options);
}

bool readExtraOptionsFile(const char* name, int32_t kind, ExtraOptions& out) {
    return readWholeRecord(name, kind, out);
}

bool writeExtraOptionsFile(const char* name, int32_t kind, const ExtraOptions& extra) {
    return rec::saveRecordFile(name, kind, extra);
}
