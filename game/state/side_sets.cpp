/*
 * Turns the file names in the sides' army sets into loaded army types and hero sets, together with
 * the picture strips they are drawn from. readSideSets drives a full load: it reads the type
 * files, gathers the summonable types from the hero abilities just read, changes the records by
 * the campaign rules and the bonus words, and last ranks the types by the changed values. Each
 * reader fills a local record and stores it once everything has succeeded. armyPicture later looks
 * up an army's picture name in the same tables.
 */
#include "game/state/side_sets.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "engine/core/debug_log.h"
#include "game/state/army_type_file.h"
#include "game/state/campaign_items.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/pictures.h"
#include "game/state/record_io.h"
#include "game/state/spell.h"
#include "game/state/terrain_data.h"

SummonableTable gSummonables;
SideAdjustments gSideAdjust[kSides];

namespace {

CampaignRulesSetting gCampaign;

constexpr const char* kBuiltInSummonNames[kBuiltInSummonables] = {"skeleton", "wights", "wraiths", "undead_b",
                                                                  "unddragn"};
// A strip has 12 cells to a row: 0..15 hold the army types and 16..23 the heroes, two for each
// hero set. Cell 21, the second picture of hero set 2, lies at x 432 and y 48.
constexpr int kStripCell = 48;
constexpr int kStripColumns = 12;
constexpr int kHeroStripCell = 16;
constexpr int16_t kPriceMax = 32000;
constexpr int32_t kGoldMax = 32000;

bool equalNoCase(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// Flags A and B of a name list: the terrain set's special names, and for
// army types the woods names when the set's woods flags allow them.
uint8_t terrainFlags(const char (*names)[9], bool army) {
    // The flags follow gTerrainTable as it stands at this call, so the terrain set must be loaded
    // before the type files are read.
    const TerrainTable& t = gTerrainTable;
    std::string specialA = rec::nameOf(t.specialName[0]);
    std::string specialB = rec::nameOf(t.specialName[1]);
    bool a = false, b = false;
    for (int i = 0; i < 4; ++i) {
        std::string n = rec::nameOf(names[i]);
        if (n.empty()) continue;
        // An army that lists A's special name and WOODS, in a set with woodsB on, gets 1 | 2 = 3.
        // A hero set with the same names gets 1 if WOODS is not itself B's special name.
        bool woods = army && (equalNoCase(n, "WOODS") || equalNoCase(n, "FOREST"));
        if ((!specialA.empty() && equalNoCase(n, specialA.c_str())) || (woods && t.woodsA)) a = true;
        if ((!specialB.empty() && equalNoCase(n, specialB.c_str())) || (woods && t.woodsB)) b = true;
    }
    return uint8_t((a ? 1 : 0) | (b ? 2 : 0));
}

bool isFly(const char (&name)[9]) { return equalNoCase(rec::nameOf(name), "FLY"); }

int stripX(int cell) { return kStripCell * (cell % kStripColumns); }
int stripY(int cell) { return kStripCell * (cell / kStripColumns); }

// Copies the 48 x 48 cell at (1, 161) of a picture into a strip cell; code
// 24 with the picture's name when it is missing. The neutral side's figures
// are its pictures in grey, so that a neutral garrison never wears the
// colours of a realm's armies of the same type.
int copyStripPicture(const std::string& name, int folderKind, int strip, int cell) {
    if (!copyPictureCell(name.c_str(), folderKind, 1, 161, kStripCell, kStripCell, strip, stripX(cell), stripY(cell)))
        return readError(kReadPictureMissing, name.c_str());
    if (strip == kBitmapArmyStrips + kNeutralSide) pictures().grey(strip, stripX(cell), stripY(cell), kStripCell, kStripCell);
    return 1;
}

int clampTo(int v, int lo, int hi) { return std::clamp(v, lo, hi); }

// One category of a side's army types: `count` slots from `first`.
int readCategory(int side, int first, const char (*names)[9], int count, int flag, int16_t& read) {
    for (int i = 0; i < count; ++i) {
        std::string name = rec::nameOf(names[i]);
        ArmyTypeRecord& slot = g.ArmyType[side * kArmyTypesPerSide + first + i];
        // An empty name still owns its slot: the slot is cleared so that no earlier type stays in
        // it, and the names after it keep their positions. The count is therefore the number of
        // types read, not the index of the last one.
        if (name.empty()) {
            slot = ArmyTypeRecord{};
            continue;
        }
        if (!readArmyType(side, first + i, name.c_str(), flag, nullptr)) return 0;
        ++read;
    }
    return 1;
}

bool summonListed(const std::string& name) {
    for (int i = 0; i < gSummonables.count; ++i)
        if (equalNoCase(name, gSummonables.name[i])) return true;
    return false;
}

void addSummonable(const std::string& name) {
    if (name.empty() || gSummonables.count >= kSummonables || summonListed(name)) return;
    rec::setName(gSummonables.name[gSummonables.count++], name.c_str());
}

bool sidePlays(int side) { return g.Side[side].present && g.Side[side].playing; }

bool heroSetNamed(int side, int type) { return g.Side[side].armySet.heroType[type][0] != 0; }

// Digits of a RULES%d.INI line after "=", by position from 1.
struct CampaignLine {
    int digit[12];
    char control;
};

bool parseCampaignLine(const char* line, CampaignLine& out) {
    // Whatever stands before the first = is skipped; the twelve positions must follow it without a
    // blank, and text after them is ignored.
    const char* eq = std::strchr(line, '=');
    if (!eq) return false;
    const char* p = eq + 1;
    if (std::strlen(p) < 12) return false;
    for (int i = 0; i < 11; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(p[i]))) return false;
        out.digit[i + 1] = p[i] - '0';
    }
    out.control = p[11];
    return true;
}

int16_t controlFor(char letter, int16_t old) {
    // The match is case-sensitive: H gives the human value -1, * keeps the present control, and a
    // lower-case h falls to the default 3.
    switch (letter) {
        case 'H': return -1;
        case 'K': return 0;
        case 'L': return 1;
        case 'W': return 2;
        case '*': return old;
        default: return 3;
    }
}

}  // namespace

void setCampaignRulesSetting(const CampaignRulesSetting& s) { gCampaign = s; }

uint8_t armyMoveKind(const ArmyTypeRecord& t) {
    // FLY in one of the name fields outranks the terrain flags; 4 is a value of its own, not a bit
    // to be joined with 1 and 2.
    for (const auto& n : t.terrainName)
        if (isFly(n)) return kMoveFlies;
    return terrainFlags(t.terrainName, true);
}

uint8_t heroMoveKind(const HeroSetRecord& h) {
    if (isFly(h.terrainName[0])) return kMoveFlies;
    return terrainFlags(h.terrainName, false);
}

int readArmyType(int side, int slot, const char* name, int flag, ArmyTypeRecord* target) {
    const std::string file = std::string(name ? name : "") + ".ARM";
    return readArmyTypeFile(side, slot, file.c_str(), kFolderArmy, flag, target);
}

int readArmyTypeFile(int side, int slot, const char* file, int folderKind, int flag, ArmyTypeRecord* target) {
    // The limits guard g.ArmyType, which a given target bypasses; side is then unused and slot is
    // just the cell in the summonables' strip.
    if (!target && (side < 0 || side >= kSidesWithNeutral || slot < 0 || slot >= kArmyTypesPerSide)) return 0;
    ArmyTypeRecord t;
    if (!readArmyTypeRecord(file, folderKind, t)) return 0;
    // The movement kind is derived at each read, whatever the file held. The table is written
    // after the picture copy, so a failure leaves the old type in place.
    t.moveKind = armyMoveKind(t);
    std::string picture = rec::nameOf(t.shortName);
    if (flag == 0 && !picture.empty()) {
        int strip = target ? int(kBitmapSummonables) : kBitmapArmyStrips + side;
        if (!copyStripPicture(picture, kFolderArmy, strip, slot)) return 0;
    }
    (target ? *target : g.ArmyType[side * kArmyTypesPerSide + slot]) = t;
    return 1;
}

ArmyPicture armyPicture(const ArmyRecord& a) {
    ArmyPicture p;
    int side = a.owner();
    // The order of the tests matters: a hero is settled first, then flag 3 selects slot 15, then
    // bit 1 of special makes the type number an index of the summonables, and the rest use the
    // side's own slots.
    if (a.isHero()) {
        if (side >= kSides) return p;
        int h = a.heroIndex();
        // Half of the number above the low five bits is the hero set, and its lowest bit picks the
        // female picture. Number 5 gives set 2, female, which matches strip cell 16 + 5 = 21. A
        // hero index outside the table counts as number 0.
        int picture = h < kHeroes ? (g.Hero[h].first >> 5) : 0;
        const HeroSetRecord& set = g.HeroSet[side * kHeroSetsPerSide + (picture / 2) % kHeroSetsPerSide];
        p.name = rec::nameOf(picture % 2 ? set.femalePicture : set.malePicture);
        p.folderKind = kFolderHero;
        return p;
    }
    const ArmyTypeRecord* t = nullptr;
    if (a.flag(3)) {
        if (side < kSidesWithNeutral) t = &g.ArmyType[side * kArmyTypesPerSide + 15];
    } else if (a.special & 2) {
        if (a.type() < gSummonables.count) t = &gSummonables.type[a.type()];
    } else if (side < kSidesWithNeutral) {
        t = &g.ArmyType[side * kArmyTypesPerSide + a.type() % kArmyTypesPerSide];
    }
    if (t) p.name = rec::nameOf(t->shortName), p.folderKind = kFolderArmy;
    return p;
}

bool loadArmyPicture(int bitmap, const ArmyRecord& a) {
    ArmyPicture p = armyPicture(a);
    if (p.name.empty()) return false;
    // The leaders' bitmaps are only drawn from: one that holds this file
    // already is not read again (the computer player selects a stack many
    // times a turn).
    return pictures().holds(bitmap, p.name.c_str(), p.folderKind) ||
           pictures().load(bitmap, p.name.c_str(), p.folderKind);
}

int readHeroSet(int side, int type, const char* name, int flag) {
    if (side < 0 || side >= kSides || type < 0 || type >= kHeroSetsPerSide) return 0;
    HeroSetRecord h;
    if (!readHeroSetFile(name, h)) return 0;
    h.moveKind = heroMoveKind(h);
    // The pictures are copied before the record is stored, so a missing one leaves g.HeroSet as it
    // was, though the first may already be in its cell.
    if (flag == 0) {
        const char (*names[2])[9] = {&h.malePicture, &h.femalePicture};
        for (int i = 0; i < 2; ++i) {
            std::string picture = rec::nameOf(*names[i]);
            if (picture.empty()) continue;
            if (!copyStripPicture(picture, kFolderHero, kBitmapArmyStrips + side, kHeroStripCell + 2 * type + i))
                return 0;
        }
    }
    g.HeroSet[side * kHeroSetsPerSide + type] = h;
    return 1;
}

int loadSideSetPictures(const SideRecord (&sides)[kSidesWithNeutral],
                        const ArmyTypeRecord (&types)[kSidesWithNeutral * kArmyTypesPerSide],
                        const HeroSetRecord (&heroSets)[kSides * kHeroSetsPerSide]) {
    for (int side = 0; side < kSidesWithNeutral; ++side) {
        if (side < kSides && !sides[side].present) continue;
        for (int slot = 0; slot < kArmyTypesPerSide; ++slot) {
            const std::string picture = rec::nameOf(types[side * kArmyTypesPerSide + slot].shortName);
            // Unlike in readArmyTypeFile, a failed copy does not end the work, so the remaining
            // cells are still filled.
            if (!picture.empty()) copyStripPicture(picture, kFolderArmy, kBitmapArmyStrips + side, slot);
        }
        if (side >= kSides) continue;
        for (int t = 0; t < kHeroSetsPerSide; ++t) {
            const HeroSetRecord& h = heroSets[side * kHeroSetsPerSide + t];
            const char (*names[2])[9] = {&h.malePicture, &h.femalePicture};
            for (int i = 0; i < 2; ++i) {
                const std::string picture = rec::nameOf(*names[i]);
                if (!picture.empty())
                    copyStripPicture(picture, kFolderHero, kBitmapArmyStrips + side, kHeroStripCell + 2 * t + i);
            }
        }
    }
    return 1;
}

int readSideSets(int flag) {
    // New sets may bring other files under the same names: the leaders'
    // pictures are read again.
    for (int side = 0; side < kSides; ++side) pictures().unload(kBitmapLeaders + side);
    // This path returns before the records are touched: the later steps add to the values in g,
    // and running them over adjusted types would add the same bonus twice.
    if (flag == kSideSetPicturesOnly) return loadSideSetPictures(g.Side, g.ArmyType, g.HeroSet);
    for (int side = 0; side < kSidesWithNeutral; ++side) {
        if (side < kSides && !g.Side[side].present) continue;
        const SideArmySet& set = g.Side[side].armySet;
        // readCategory adds to these counts, so they must start at 0. A failure ends the whole
        // stage and leaves the sides read before it in g.
        g.nArmyType[side] = g.nGroup4Type[side] = g.nGroup3Type[side] = g.nSpecialType[side] = 0;
        if (!readCategory(side, 0, set.regular, 8, flag, g.nArmyType[side]) ||
            !readCategory(side, 8, set.group4, 4, flag, g.nGroup4Type[side]) ||
            !readCategory(side, 12, set.group3, 3, flag, g.nGroup3Type[side]) ||
            !readCategory(side, 15, &set.special, 1, flag, g.nSpecialType[side]))
            return 0;
        if (side >= kSides) continue;
        g.nHeroSet[side] = 0;
        for (int t = 0; t < kHeroSetsPerSide; ++t) {
            std::string name = rec::nameOf(set.heroType[t]);
            if (name.empty()) {
                g.HeroSet[side * kHeroSetsPerSide + t] = HeroSetRecord{};
                continue;
            }
            if (!readHeroSet(side, t, name.c_str(), flag)) return 0;
            ++g.nHeroSet[side];
        }
    }
    // Each step needs the one before. The summonables come from the hero sets just read,
    // applyCampaignRules clears gSideAdjust before applySideBonuses adds to it, and the ranking
    // must see the final build time, strength and hits. Clamping makes the order show in the
    // results too: strength 3 with -5 and then +3 becomes 1 and then 4, the other way round 6 and
    // then 1.
    if (!collectSummonables(flag)) return 0;
    applyCampaignRules();
    applyCampaignUpgrades();
    applySideBonuses();
    for (int side = 0; side < kSidesWithNeutral; ++side)
        if (side >= kSides || g.Side[side].present) normalizeArmyTypeOrder(side);
    return 1;
}

bool armyTypeListed(int side, int type) {
    if (side < 0 || side >= kSidesWithNeutral || type < 0 || type >= kOrderedArmyTypes) return false;
    return g.ArmyType[side * kArmyTypesPerSide + type].shortName[0] != 0;
}

int listArmyTypesByOrder(int side, int16_t* out) {
    int n = 0;
    for (int t = 0; t < kOrderedArmyTypes; ++t)
        if (armyTypeListed(side, t)) out[n++] = int16_t(t);
    if (side < 0 || side >= kSidesWithNeutral) return 0;
    auto value = [side](int t) { return int(g.Side[side].armyTypeOrder[t]); };
    for (int i = 1; i < n; ++i)
        for (int j = i; j > 0 && value(out[j]) < value(out[j - 1]); --j) std::swap(out[j], out[j - 1]);
    return n;
}

void sortArmyTypesByDefault(int side, int16_t* list, int count) {
    if (side < 0 || side >= kSidesWithNeutral) return;
    auto before = [side](int a, int b) {
        const ArmyTypeRecord& x = g.ArmyType[side * kArmyTypesPerSide + a];
        const ArmyTypeRecord& y = g.ArmyType[side * kArmyTypesPerSide + b];
        if (x.buildTime != y.buildTime) return x.buildTime < y.buildTime;
        if (x.strength != y.strength) return x.strength < y.strength;
        return x.hits < y.hits;
    };
    for (int i = 1; i < count; ++i)
        for (int j = i; j > 0 && before(list[j], list[j - 1]); --j) std::swap(list[j], list[j - 1]);
}

void normalizeArmyTypeOrder(int side) {
    if (side < 0 || side >= kSidesWithNeutral) return;
    // Listing by the present order first lets that order decide ties. If types 0, 3 and 7 have
    // build times 2, 1 and 2, equal strength and hits, and 7 stands before 0, the list becomes 3,
    // 7, 0 with values 0, 1 and 2. Unlisted types also hold 0, so armyTypeListed must tell them
    // from the first listed one.
    int16_t list[kOrderedArmyTypes];
    const int n = listArmyTypesByOrder(side, list);
    sortArmyTypesByDefault(side, list, n);
    for (int t = 0; t < kOrderedArmyTypes; ++t) g.Side[side].armyTypeOrder[t] = 0;
    for (int i = 0; i < n; ++i) g.Side[side].armyTypeOrder[list[i]] = int16_t(i);
}

int collectSummonables(int flag) {
    // The built-in names go in first, so they hold indices 0..4 in each game; armyPicture looks
    // summoned armies up by index.
    gSummonables = SummonableTable{};
    for (const char* name : kBuiltInSummonNames) addSummonable(name);
    for (int side = 0; side < kSides; ++side) {
        if (!g.Side[side].present) continue;
        for (int t = 0; t < kHeroSetsPerSide; ++t)
            for (const EffectRecord& e : g.HeroSet[side * kHeroSetsPerSide + t].ability) {
                if (e.opcode != kEffectSpell) continue;
                SpellRecord spell;
                if (!readSpellFile(rec::nameOf(e.name).c_str(), &spell)) continue;
                for (const EffectRecord& s : spell.effect)
                    if (s.opcode == kEffectSummon) addSummonable(rec::nameOf(s.name));
            }
    }
    // With a target given, these types bypass g.ArmyType, so applyCampaignLine and
    // applySideBonuses do not change them. One that cannot be read ends the stage, while an
    // unreadable spell above is passed over.
    for (int i = 0; i < gSummonables.count; ++i)
        if (!readArmyType(kNeutralSide, i, gSummonables.name[i], flag, &gSummonables.type[i])) return 0;
    return 1;
}

bool applyCampaignLine(int side, const char* line, uint8_t adjust) {
    if (side < 0 || side >= kSides || !line || strcasecmp(line, "null") == 0) return false;
    CampaignLine c;
    if (!parseCampaignLine(line, c)) {
        xLog(0, "RULES%d.INI: line %d is not complete; side %d keeps its types\n", gCampaign.scenario, side + 1, side);
        return false;
    }
    // Digits are centred on 5, and movement uses two digits with 05 as its zero. After the =,
    // 75104130500H gives strength +2, hits 0, moves 10 - 5 = +5, build time -1, the map flag,
    // price step 3, 500 gold and a human player.
    int a = c.digit[1] - 5, b = c.digit[2] - 5, m = c.digit[3] * 10 + c.digit[4] - 5, d = c.digit[5] - 5;
    int e = c.digit[7];
    // Division drops the fraction toward zero: the same line now gives strength +1, moves +2,
    // build time 0 and price step 1. Gold, the map flag and the control letter are taken whole.
    if (adjust == 1) {
        a /= 2;
        b /= 2;
        m /= 2;
        d /= 2;
        e /= 2;
    }
    int gold = c.digit[8] * 1000 + c.digit[9] * 100 + c.digit[10] * 10 + c.digit[11];
    gSideAdjust[side] = SideAdjustments{int16_t(a), int16_t(b), int16_t(m), int16_t(d), int16_t(e),
                                        uint8_t(c.digit[6] != 0)};
    // The adjustments are recorded even for a side that is not in play; its types, gold and
    // control stay as they are.
    if (!sidePlays(side)) return true;
    for (int slot = 0; slot < kArmyTypesPerSide; ++slot) {
        ArmyTypeRecord& t = g.ArmyType[side * kArmyTypesPerSide + slot];
        if (!t.shortName[0]) continue;
        t.strength = uint8_t(clampTo(t.strength + a, 1, 9));
        t.hits = uint8_t(clampTo(t.hits + b, 1, 4));
        t.moves = uint8_t(clampTo(t.moves + m, 8, 50));
        t.buildTime = uint8_t(clampTo(t.buildTime + d, 1, 5));
        // Each price step takes off a tenth, and 1 is added at the end: price 100 with step 3
        // becomes 7 * 100 / 10 + 1 = 71. Step 0 skips the formula, which would raise the price by
        // 1.
        if (e != 0) t.price = int16_t(clampTo((10 - e) * t.price / 10 + 1, 1, kPriceMax));
    }
    for (int type = 0; type < kHeroSetsPerSide; ++type) {
        if (!heroSetNamed(side, type)) continue;
        HeroSetRecord& h = g.HeroSet[side * kHeroSetsPerSide + type];
        h.strength = uint8_t(clampTo(h.strength + a, 1, 9));
        h.hits = uint8_t(clampTo(h.hits + b, 1, 4));
        h.moves = uint8_t(clampTo(h.moves + m, 8, 50));
    }
    SideRecord& s = g.Side[side];
    s.gold = std::clamp(s.gold + gold, int32_t(0), kGoldMax);
    s.control = controlFor(c.control, s.control);
    return true;
}

void applyCampaignRules() {
    // Clearing comes before the early returns, so that a game without campaign rules does not keep
    // the adjustments of an earlier one.
    for (SideAdjustments& a : gSideAdjust) a = SideAdjustments{};
    if (!gCampaign.running || gCampaign.adjust == 0) return;
    std::string file = "RULES" + std::to_string(gCampaign.scenario) + ".INI";
    rec::RecordReader f;
    if (!f.openIfPresent(file.c_str(), kFolderCampaign)) return;
    std::string text(f.size(), '\0');
    f.bytes(text.data(), text.size());
    size_t at = 0;
    // The first line belongs to side 0, the next to side 1 and so on. A null or incomplete line
    // still uses up its side, but an empty line ends the reading for the sides that remain.
    for (int side = 0; side < kSides && at <= text.size(); ++side) {
        size_t end = text.find('\n', at);
        std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? text.size() + 1 : end + 1;
        // The carriage return must go before the comparisons, or null would not be recognized and
        // an empty line would not end the reading.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > 79) line.resize(79);
        if (line.empty()) break;
        applyCampaignLine(side, line.c_str(), gCampaign.adjust);
    }
}

void applySideBonuses() {
    for (int side = 0; side < kSides; ++side) {
        uint32_t w = g.Side[side].flags;
        if (!sidePlays(side) || w == 0) continue;
        // Strength comes from bits 0..2 of the bonus word, movement from 3..5, view from 6..7,
        // build time from 13 and hits from 14..15. The word 0x600D gives strength 1 + 3 = 4,
        // movement 3, view 0, build time 1 and hits 1.
        int a = int(w & 3u) + ((w >> 2) & 1u ? 3 : 0);
        int b = 3 * int((w >> 3) & 3u) + ((w >> 5) & 1u ? 9 : 0);
        int e = 2 * int((w >> 6) & 3u);
        int d = int((w >> 13) & 1u);
        int c = int((w >> 14) & 3u);
        for (int slot = 0; slot < kArmyTypesPerSide; ++slot) {
            ArmyTypeRecord& t = g.ArmyType[side * kArmyTypesPerSide + slot];
            if (!t.shortName[0]) continue;
            t.strength = uint8_t(clampTo(t.strength + a, 1, 9));
            t.moves = uint8_t(clampTo(t.moves + b, 8, 50));
            t.hits = uint8_t(clampTo(t.hits + c, 1, 4));
            t.view = uint8_t(clampTo(t.view + e, 1, 7));
            t.buildTime = uint8_t(clampTo(t.buildTime - d, 1, 5));
        }
        for (int type = 0; type < kHeroSetsPerSide; ++type) {
            if (!heroSetNamed(side, type)) continue;
            HeroSetRecord& h = g.HeroSet[side * kHeroSetsPerSide + type];
            h.strength = uint8_t(clampTo(h.strength + a, 1, 9));
            h.moves = uint8_t(clampTo(h.moves + b, 8, 50));
            h.hits = uint8_t(clampTo(h.hits + c, 1, 4));
            h.view = uint8_t(clampTo(h.view + e, 1, 7));
        }
        SideAdjustments& adj = gSideAdjust[side];
        // The bonus joins what the campaign line left, without clamping; a shorter build time
        // counts as negative, as it does there. The view bonus is not recorded.
        adj.strength = int16_t(adj.strength + a);
        adj.movement = int16_t(adj.movement + b);
        adj.hits = int16_t(adj.hits + c);
        adj.buildTime = int16_t(adj.buildTime - d);
    }
}

bool writeArmyType(const char* name, const ArmyTypeRecord& t) {
    return name && *name && rec::saveRecordFile(std::string(name) + ".ARM", kFolderArmy, t);
}
