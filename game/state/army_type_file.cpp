/*
 * Loads an army type record into a local copy and hands it over once its header and short name
 * have passed; the by-name form builds the file name first.
 */
#include "game/state/army_type_file.h"

#include <string>

#include "game/state/data_dir.h"
#include "game/state/record_io.h"

bool readArmyTypeRecord(const char* file, int folderKind, ArmyTypeRecord& out) {
    rec::RecordReader f;
    ArmyTypeRecord t;
    if (!file || !f.open(file, folderKind) || !f.header(t) || !f.name(t.shortName)) return false;
    out = t;
    return true;
}

bool readNamedArmyType(const char* name, ArmyTypeRecord& out) {
    if (!name || !*name || !isPlainName(name)) return false;
    return readArmyTypeRecord((std::string(name) + ".ARM").c_str(), kFolderArmy, out);
}
