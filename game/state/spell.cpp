/*
 * Moves a spell between its file and a fixed-size record, and checks that effect names end within
 * their fields before they are read as strings.
 */
#include "game/state/spell.h"

#include <cstring>
#include <string>

#include "game/state/data_dir.h"
#include "game/state/record_io.h"

int readSpellFile(const char* name, SpellRecord* record) {
    if (!name || !*name) return 0;
    rec::RecordReader f;
    if (!f.openIfPresent((std::string(name) + ".SPL").c_str(), kFolderSpell)) return 0;
    // Testing the size before reading keeps the caller's record untouched by a short file; a
    // longer file is accepted.
    if (f.size() < sizeof(SpellRecord)) return 0;
    if (record) f.header(*record);
    return 1;
}

bool writeSpellFile(const char* name, const SpellRecord& record) {
    return name && *name && rec::saveRecordFile(std::string(name) + ".SPL", kFolderSpell, record);
}

bool spellEffectsFit(const SpellEffects& e) {
    for (const EffectRecord& r : e.effect)
        if (!std::memchr(r.name, 0, sizeof r.name)) return false;
    return true;
}
