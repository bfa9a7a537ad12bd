/*
 * Turns a folder kind and a file name into the folder prefix the engine puts before the name, and
 * refuses names that could leave their folder. The setters check and store the scenario, campaign
 * and world type; resolveGamePath later reads those fields, has folderOf check them again and
 * builds its answer in one shared buffer. Where a kind has two possible folders, the disk is
 * probed to choose. A returned prefix must be used before the next call overwrites it.
 */
#include "game/state/data_dir.h"

#include <cstdio>
#include <cstring>

#include "engine/core/file.h"
#include "engine/tavr.h"
#include "game/state/game_record.h"

namespace {

constexpr char kDefaultWorldType[] = "Fantasy";

char scenario[12];
char campaign[12];
char worldType[9] = "Fantasy";
bool overrideOn = false;

// Room for the longest prefix: "RANDSCEN\" or "CAMPAIGN\" with an 11-character
// name and a backslash.
char prefix[64];

// Checks the whole name before touching the field, so a refused name leaves the old value in
// place. With size 12, a name of 11 characters is stored with its zero and one of 12 is refused.
bool setPlain(char* field, size_t size, const char* name, bool emptyAllowed) {
    if (!name) return false;
    size_t n = std::strlen(name);
    if (n == 0) {
        if (!emptyAllowed) return false;
        field[0] = 0;
        return true;
    }
    // A longer name would be cut, and a cut name is another folder.
    if (n >= size || !isFolderName(name)) return false;
    // Clearing the whole field supplies the terminating zero, since memcpy copies only the n
    // characters, and leaves nothing of a longer earlier name behind.
    std::memset(field, 0, size);
    std::memcpy(field, name, n);
    return true;
}

bool existsHere(const char* folder, const char* name) {
    char path[256];
    int n = std::snprintf(path, sizeof path, "%s%s", folder, name);
    // snprintf returns the length the full path would have had, so 256 or more means it was cut. A
    // cut path counts as absent instead of being tested as some other file.
    return n > 0 && n < int(sizeof path) && xFileExists(path);
}

// Tested the way the kinds that open a probe do: open for reading, close.
bool opensHere(const char* folder, const char* name) {
    char path[256];
    int n = std::snprintf(path, sizeof path, "%s%s", folder, name);
    if (n <= 0 || n >= int(sizeof path)) return false;
    xcFile probe;
    bool ok = probe.xOpen(path, xFILE_READ, 0) != 0;
    probe.xClose();
    return ok;
}

// The stored name is checked again at use: an empty scenario or campaign is not plain, so the
// caller gets null instead of a path with an empty folder name in it.
const char* folderOf(const char* format, const char* name) {
    if (!isPlainName(name)) return nullptr;
    int n = std::snprintf(prefix, sizeof prefix, format, name);
    return n > 0 && n < int(sizeof prefix) ? prefix : nullptr;
}

const char* fixed(const char* folder) {
    std::snprintf(prefix, sizeof prefix, "%s", folder);
    return prefix;
}

// Kinds 2, 4, 11, 12 and 19: VRKData\ when the switch is on and holds the file.
const char* overridable(const char* folder, const char* name) {
    if (overrideOn && existsHere("VRKData\\", name)) return fixed("VRKData\\");
    return fixed(folder);
}

}  // namespace

bool isPlainName(const char* name) {
    if (!name || !*name) return false;
    bool onlyDots = true;
    for (const char* p = name; *p; ++p) {
        // Where char is signed, a letter above 0x7F would be negative without this cast and be
        // refused as a control character.
        unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c == 0x7F || c == '\\' || c == '/' || c == ':') return false;
        // Two dots in a row are refused anywhere, so "A..B" fails too. p[1] is at worst the
        // terminating zero, so looking ahead stays inside the string.
        if (c == '.' && p[1] == '.') return false;
        if (c != '.') onlyDots = false;
    }
    return !onlyDots;
}

bool isFolderName(const char* name) {
    if (!isPlainName(name)) return false;
    const char last = name[std::strlen(name) - 1];
    return last != '.' && last != ' ';
}

const char* resolveGamePath(int kind, const char* name) {
    // An empty prefix means the current folder. The default case and the random-scenario case
    // return it just as it is set here.
    prefix[0] = 0;
    if (!isPlainName(name)) return nullptr;
    switch (kind) {
        case kFolderScenario:
            if (g.randomScenario) {
                // For a random scenario, a file in the current folder wins over the one in
                // RANDSCEN\.
                if (xFileExists(name)) return prefix;
                return folderOf("RANDSCEN\\%s\\", scenario);
            }
            return folderOf("SCENARIO\\%s\\", scenario);
        case kFolderArmy: return overridable("ARMY\\", name);
        case kFolderCity: return fixed("CITY\\");
        case kFolderHero: return overridable("HERO\\", name);
        case kFolderShield: return fixed("SHIELD\\");
        case kFolderTerrainData: return fixed("TERRAIN\\DATA\\");
        case kFolderTerrainBonus: return fixed("TERRAIN\\BONUS\\");
        case kFolderRuins: return fixed("RUINS\\");
        case kFolderSites: return overridable("SITES\\", name);
        case kFolderItems: return overridable("ITEMS\\", name);
        case kFolderTerrainSubtype: return fixed("TERRAIN\\SUBTYPE\\");
        case kFolderEffects: return fixed("FX\\");
        case kFolderAdvisor: return fixed("ADVISOR\\");
        case kFolderSets: return folderOf("SETS\\%s\\", worldType[0] ? worldType : kDefaultWorldType);
        case kFolderFlags: return fixed("FLAGS\\");
        case kFolderCampaign: {
            if (!folderOf("CAMPAIGN\\%s\\", campaign)) return nullptr;
            // A picture missing here may be one of the editor's pictures; when
            // neither folder has it, the open fails in the campaign folder.
            if (!opensHere(prefix, name) && opensHere("EDPICTS\\", name)) return fixed("EDPICTS\\");
            return folderOf("CAMPAIGN\\%s\\", campaign);
        }
        case kFolderSpell: return overridable("SPELL\\", name);
        case kFolderArmySets:
            if (!opensHere("PGS\\", name) && opensHere("CPGS\\", name)) return fixed("CPGS\\");
            return fixed("PGS\\");
        case kFolderVideo: return fixed("VIDEO\\");
        default: return prefix;
    }
}

void registerGamePaths() { xSetDataDirResolver(resolveGamePath); }

bool setScenarioName(const char* name) { return setPlain(scenario, sizeof scenario, name, true); }
const char* scenarioName() { return scenario; }
bool setCampaignName(const char* name) { return setPlain(campaign, sizeof campaign, name, true); }
const char* campaignName() { return campaign; }

bool setWorldTypeName(const char* name) {
    // An empty name becomes the default before the check, while null passes through and is refused
    // by setPlain.
    if (name && !*name) name = kDefaultWorldType;
    return setPlain(worldType, sizeof worldType, name, false);
}
const char* worldTypeName() { return worldType; }

void setDataOverride(bool on) { overrideOn = on; }
bool dataOverride() { return overrideOn; }
