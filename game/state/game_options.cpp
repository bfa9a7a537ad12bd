#include "game/state/game_options.h"

#include "engine/core/file.h"
#include "engine/core/le.h"
#include "engine/platform/files.h"
#include "game/state/city.h"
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

OptionsFileRead readGameOptionsFile(const char* name, int32_t kind, GameOptions& out, std::string* problem) {
    auto said = [problem](OptionsFileRead r, const std::string& why) {
        if (problem) *problem = why;
        return r;
    };
    xcFile f;
    if (!name || !*name || !f.xOpen(name, xFILE_READ, kind)) {
        // Something in the file's place that does not open (a folder, a
        // FIFO) is no missing file: it stands where the options belong.
        const char* path = f.xGetPath();
        if (path[0] && (plat::fileExists(path) || plat::isDirectory(path)))
            return said(OptionsFileRead::Unreadable, "it cannot be read as a file");
        return said(OptionsFileRead::Missing, "there is no such file");
    }
    // One byte more than the record tells a longer file from a whole one.
    uint8_t bytes[sizeof(GameOptions) + 1];
    const uint32_t size = f.xGetSize();
    const uint32_t n = f.xRead(bytes, sizeof bytes);
    f.xClose();
    GameOptions o;
    if (size != sizeof o || n != sizeof o || !tavr::loadRecord(o, bytes, sizeof o))
        return said(OptionsFileRead::WrongSize,
                    "it holds " + std::to_string(size) + " bytes where the options are " + std::to_string(sizeof o));
    if (const char* bad = findBadGameOptions(o))
        return said(OptionsFileRead::OutOfRange, std::string(bad) + " is outside its range");
    out = o;
    return OptionsFileRead::Whole;
}

// Only fields with a range are judged: bits and bytes no option uses are
// kept as the file has them, as another version may have written them.
const char* findBadGameOptions(const GameOptions& o) {
    const uint8_t* b = o.byte;
    if (b[0] > 4 && b[0] != 255) return "the preset number (byte 0)";
    if ((b[5] & 0x07) > 3) return "the start-army mode (byte 5)";
    if ((b[5] >> 3 & 0x07) > 3) return "the start-city mode (byte 5)";
    if ((b[6] >> 1 & 0x03) > 1) return "the choice of byte 6";
    if ((b[7] >> 1 & 0x03) > 2) return "the choice of byte 7";
    for (int s = 0; s < 8; ++s) {
        if (b[9 + s] > kCities) return "a side's start-city count";
        if (b[17 + s] > 1) return "a side's flag";
        if (o.startBudget[s] < 0 || o.startBudget[s] % 5 != 0) return "a side's purchase budget";
    }
    return nullptr;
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
