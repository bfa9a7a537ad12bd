#include "game/state/misc_file.h"

#include <strings.h>

#include <cstring>
#include <string>

#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/game_rules.h"
#include "game/state/pictures.h"

int readMiscFile() {
    rec::setName(g.goldSuffix, "gp");
    rec::setName(g.goldPrefix, "");
    rec::RecordReader f;
    if (!f.open("MISC.DAT", kFolderScenario)) return 0;
    MiscFileRecord m;
    if (!f.header(m)) return 0;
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

bool writeMiscFile(const MiscFileRecord& r) {
    MiscFileRecord out = r;
    std::memset(out.unused302, 0, sizeof out.unused302);
    out.unused347 = 0;
    return rec::saveRecordFile("MISC.DAT", kFolderScenario, out);
}

bool cityKindNamed(const char* name) { return name && name[0] && strcasecmp(name, "None") != 0; }

int readCityTypes() {
    for (int k = 0; k < kCityKinds; ++k) {
        std::string name = rec::nameOf(g.cityKindName[k]);
        if (!cityKindNamed(name.c_str())) continue;
        rec::RecordReader f;
        if (!f.open((name + ".CIT").c_str(), kFolderCity) || !f.header(g.cityType[k])) return 0;
    }
    for (int k = 0; k < kCityKinds; ++k) {
        pictures().empty(kBitmapCityKinds + k);
        std::string name = rec::nameOf(g.cityKindName[k]);
        if (!name.empty()) pictures().load(kBitmapCityKinds + k, name.c_str(), kFolderCity);
    }
    return 1;
}

bool writeCityType(const char* kindName, const CityType& t) {
    return cityKindNamed(kindName) && rec::saveRecordFile(std::string(kindName) + ".CIT", kFolderCity, t);
}
