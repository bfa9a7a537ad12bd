// The army-set files PGS\*.PGS on arbitrary bytes: a set that is read
// fits its record's ranges with every name ended; the chooser's list and
// its point check take the same files and name only sets that were read.
#include <cstdint>
#include <filesystem>

#include "engine/core/debug_log.h"
#include "fuzz/support/put_file.h"
#include "fuzz/support/scratch_folder.h"
#include "game/frontend/army_sets.h"
#include "game/frontend/set_screens.h"
#include "game/state/carried_records.h"
#include "game/state/data_dir.h"
#include "game/state/pictures.h"

namespace {

void setUpOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    xSetLogOutput([](const char*) {});
    for (const char* folder : {"PGS", "ARMY", "HERO"}) std::filesystem::create_directories(folder);
    registerGamePaths();
    static NoPictures none;
    setPictureService(&none);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InScratchFolder scratch;
    setUpOnce();
    fuzzsupport::put("PGS/F.PGS", data, size);
    ArmySetRecord r;
    const bool read = readArmySetFile("F.PGS", kFolderArmySets, r);
    if (read && !armySetRecordFits(r)) __builtin_trap();
    const std::vector<ArmySetLine> lines = armySetLines();
    if (lines.size() != (read ? 1u : 0u)) __builtin_trap();
    for (const ArmySetLine& l : lines)
        if (l.file != "F" || l.name.size() > sizeof r.set.setName) __builtin_trap();
    isArmySetWithinPoints("F.PGS");
    return 0;
}
