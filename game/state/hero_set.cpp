/*
 * Moves one hero set between a caller's record and its .HER file, reading into a local record
 * first so that a failed load never reaches the caller.
 */
#include "game/state/hero_set.h"

#include <string>

#include "game/state/data_dir.h"
#include "game/state/read_error.h"
#include "game/state/record_io.h"

bool readHeroSetFile(const char* name, HeroSetRecord& out) {
    // Built before the name check because the error text needs it, even for a null name.
    const std::string file = std::string(name ? name : "") + ".HER";
    if (!isPlainName(name)) {
        readError(kReadFileMissing, file.c_str());
        return false;
    }
    rec::RecordReader f;
    HeroSetRecord h;
    if (!f.open(file.c_str(), kFolderHero) || !f.header(h)) return false;
    out = h;
    return true;
}

bool writeHeroSet(const char* name, const HeroSetRecord& h) {
    return name && *name && rec::saveRecordFile(std::string(name) + ".HER", kFolderHero, h);
}
