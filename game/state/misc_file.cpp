/*
 * Moves the scenario's names and ruin guardians between MISC.DAT and g, then loads the city types
 * and pictures those names point to. A read fills a local record first, so a failed read leaves
 * g's kind names and guardians as they were. readCityTypes builds its file names from
 * g.cityKindName, so MISC.DAT has to be read before it.
 */
#include "game/state/misc_file.h"

#include <strings.h>

#include <cstring>
#include <string>

#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/game_rules.h"
#include "game/state/pictures.h"

bool readMiscRecord(rec::RecordReader& f, MiscFileRecord& out) {
    MiscFileRecord m;
    if (!f.header(m)) return false;
    // Forces the last byte to zero, so a nine-byte kind name keeps at most eight characters even
    // when the file fills the field.
    auto end = [](auto& field) { field[sizeof field - 1] = 0; };
    end(m.goldPrefix);
    end(m.goldSuffix);
    for (auto& n : m.ruinKind) end(n);
    for (auto& n : m.siteKind) end(n);
    for (GuardianRecord& guard : m.guardian) end(guard.name);
    for (auto& n : m.cityKind) end(n);
    out = m;
    return true;
}

int readMiscFile(const char* name, int32_t kind, MiscFileRecord& out) {
    rec::RecordReader f;
    return f.open(name, kind) && readMiscRecord(f, out) ? 1 : 0;
}

int readMiscFile() {
    rec::setName(g.goldSuffix, "gp");
    rec::setName(g.goldPrefix, "");
    MiscFileRecord m;
    if (!readMiscFile("MISC.DAT", kFolderScenario, m)) return 0;
    rec::copyName(g.goldPrefix, m.goldPrefix);
    rec::copyName(g.goldSuffix, m.goldSuffix);
    for (int i = 0; i < kRuinKinds; ++i) rec::copyName(g.ruinType[i].name, m.ruinKind[i]);
    for (int i = 0; i < kSiteKinds; ++i) rec::copyName(g.siteType[i].name, m.siteKind[i]);
    for (int i = 0; i < kRuinKinds; ++i) {
        rec::copyName(g.guardian[i].name, m.guardian[i].name);
        g.guardian[i].strength = m.guardian[i].strength;
    }
    for (int i = 0; i < kCityKinds; ++i) rec::copyName(g.cityKindName[i], m.cityKind[i]);
    g.bonusLimit = gGameRules.FinalBonusLimit.high;
    for (uint8_t& b : g.miscFlags) b = 0;
    g.miscValue = -1;
    for (ActiveSpellRecord& s : g.ActiveSpell) s.inUse = 0;
    return 1;
}

void layMiscFile(rec::RecordWriter& w, const MiscFileRecord& r) { w.record(r); }

bool writeMiscFile(const char* name, int32_t kind, const MiscFileRecord& r) {
    // Works on a copy, so the caller's record keeps its unused bytes while the file gets zeros.
    MiscFileRecord out = r;
    std::memset(out.unused302, 0, sizeof out.unused302);
    out.unused347 = 0;
    rec::RecordWriter w;
    layMiscFile(w, out);
    return w.save(name, kind);
}

bool writeMiscFile(const MiscFileRecord& r) { return writeMiscFile("MISC.DAT", kFolderScenario, r); }

bool cityKindNamed(const char* name) { return name && name[0] && strcasecmp(name, "None") != 0; }

int readCityType(const std::string& kindName, CityType& out) {
    rec::RecordReader f;
    return f.open((kindName + ".CIT").c_str(), kFolderCity) && f.header(out) ? 1 : 0;
}

int readCityTypes() {
    // An unnamed kind leaves its g.cityType entry as it was. A failure stops here, before any
    // picture is touched, though earlier kinds may already be overwritten.
    for (int k = 0; k < kCityKinds; ++k) {
        std::string name = rec::nameOf(g.cityKindName[k]);
        if (!cityKindNamed(name.c_str())) continue;
        if (!readCityType(name, g.cityType[k])) return 0;
    }
    for (int k = 0; k < kCityKinds; ++k) {
        // Emptied first, so a kind with an empty name shows no picture from an earlier scenario.
        // The load's result is ignored: a missing picture does not fail the read.
        pictures().empty(kBitmapCityKinds + k);
        std::string name = rec::nameOf(g.cityKindName[k]);
        if (!name.empty()) pictures().load(kBitmapCityKinds + k, name.c_str(), kFolderCity);
    }
    return 1;
}

bool writeCityType(const char* kindName, const CityType& t) {
    return cityKindNamed(kindName) && rec::saveRecordFile(std::string(kindName) + ".CIT", kFolderCity, t);
}
