/*
 * Reads the kit's type sources into one TypeSet. compileTypeSet parses a file at a time into
 * records and hands each to the compile function for its kind, which reads the fields through a
 * FieldReader and appends to the set. Errors gather in the shared Diag while work goes on with a
 * fallback value, so one run shows many mistakes, and the set is fit for use only when
 * compileTypeSet returns true. Names that point from one file into another are mostly checked at
 * the end, when the whole set is there.
 */
#include "tools/thn3kit/type_sources.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <sstream>

#include "game/state/data_dir.h"
#include "game/state/record_io.h"
#include "game/state/world_lookups.h"

namespace kit {

// ---- field helpers ----------------------------------------------------------

const Field* FieldReader::find(const char* key) const {
    // The search runs to the end to catch a key given twice, and the last one wins. Each call
    // searches anew, so reading such a key again repeats the error.
    const Field* found = nullptr;
    for (const auto& f : r.fields) {
        if (f.key != key) continue;
        if (found) diag.error(Origin{r.at.file, f.line}, std::string("field ") + key + " is given twice");
        found = &f;
    }
    return found;
}

// The fallback is returned for a missing field, for a text and for a number out of range, and only
// the first is silent. With num("cost", 2, 1, 15), cost=20 reports an error and gives 2. The
// fallback itself is not held against lo and hi.
int64_t FieldReader::num(const char* key, int64_t fallback, int64_t lo, int64_t hi) const {
    const Field* f = find(key);
    if (!f) return fallback;
    if (f->value.isText) {
        diag.error(Origin{r.at.file, f->line}, std::string(key) + " must be a number");
        return fallback;
    }
    if (f->value.number < lo || f->value.number > hi) {
        diag.error(Origin{r.at.file, f->line}, std::string(key) + " " + std::to_string(f->value.number) +
                                                   " is outside " + std::to_string(lo) + ".." + std::to_string(hi));
        return fallback;
    }
    return f->value.number;
}

// A text that is too long is cut and not replaced by the fallback, so later messages can still
// name the record. With maxLen 8, "longswords" is reported and comes back as "longswor". The
// length counts bytes.
std::string FieldReader::text(const char* key, const std::string& fallback, size_t maxLen) const {
    const Field* f = find(key);
    if (!f) return fallback;
    if (!f->value.isText) {
        diag.error(Origin{r.at.file, f->line}, std::string(key) + " must be a quoted text");
        return fallback;
    }
    if (f->value.text.size() > maxLen) {
        diag.error(Origin{r.at.file, f->line},
                   std::string(key) + " \"" + f->value.text + "\" is longer than " + std::to_string(maxLen));
        return f->value.text.substr(0, maxLen);
    }
    return f->value.text;
}

// Splits at white space, so a name in such a list cannot hold a space. A missing field gives an
// empty list.
std::vector<std::string> FieldReader::names(const char* key) const {
    std::istringstream in(text(key, "", 4096));
    std::vector<std::string> out;
    for (std::string word; in >> word;) out.push_back(word);
    return out;
}

// Called before the fields are read, since find looks only for keys it is asked for and a misspelt
// key would otherwise pass as a missing one. A bare value has an empty key and gets its own
// message.
void FieldReader::only(std::initializer_list<const char*> keys) const {
    for (const auto& f : r.fields) {
        bool known = false;
        for (const char* k : keys) known = known || f.key == k;
        if (!known)
            diag.error(Origin{r.at.file, f.line},
                       f.key.empty() ? "a bare value has no meaning here" : "unknown field " + f.key);
    }
}

// The same check for a list put together at run time, as compileAdvisor has it.
void FieldReader::only(const std::vector<std::string>& keys) const {
    for (const auto& f : r.fields)
        if (std::find(keys.begin(), keys.end(), f.key) == keys.end())
            diag.error(Origin{r.at.file, f.line},
                       f.key.empty() ? "a bare value has no meaning here" : "unknown field " + f.key);
}

namespace {

// Upper and lower case count as the same, so "Orc" in one source finds "orc" in another.
bool sameName(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

Origin at(const Record& r) { return r.at; }

// The record's number within 0..hi, or -1 with an error.
int idOf(const Record& r, int hi, Diag& diag) {
    // The number is optional in a record, so its presence is tested before its value. Callers must
    // skip the record on -1, because the result is used as an index.
    if (!r.id || *r.id < 0 || *r.id > hi) {
        diag.error(at(r), r.kind + " needs a number 0.." + std::to_string(hi));
        return -1;
    }
    return int(*r.id);
}

void colourOf(const FieldReader& f, uint8_t (&rgb)[3]) {
    // Red is in the highest byte: 0x336699 gives 51, 102, 153. A record without a colour is black.
    int64_t c = f.num("colour", 0, 0, 0xffffff);
    rgb[0] = uint8_t(c >> 16);
    rgb[1] = uint8_t(c >> 8);
    rgb[2] = uint8_t(c);
}

// "opcode:amount:second:name" into an effect record.
bool parseEffect(const std::string& word, EffectRecord& e) {
    // Clearing first makes the parts that are left out zero or empty, whatever the slot held
    // before.
    e = EffectRecord{};
    std::vector<std::string> part;
    std::string cur;
    for (char c : word) {
        if (c == ':') {
            part.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    // The last part has no colon behind it and is added here. "5:3::oak" gives the four parts "5",
    // "3", "" and "oak": opcode 5, first operand 3, second operand left at 0 and the name oak.
    part.push_back(cur);
    // A colon always splits, so a name cannot contain one.
    if (part.size() > 4) return false;
    // stoi throws on a part without a leading number and on one too big for an int; both mean a
    // malformed effect. The opcode has no test for an empty part, so leaving it out ends here too.
    try {
        e.opcode = int16_t(std::stoi(part[0]));
        if (part.size() > 1 && !part[1].empty()) e.operand1 = int16_t(std::stoi(part[1]));
        if (part.size() > 2 && !part[2].empty()) e.operand2 = int16_t(std::stoi(part[2]));
    } catch (...) {
        return false;
    }
    if (e.opcode < 1 || e.opcode > 60) return false;
    if (part.size() > 3) {
        // Nine characters is also the limit compileSpell sets on a spell's name, so an effect can
        // name any spell that compiles.
        if (part[3].size() > 9) return false;
        rec::setName(e.name, part[3].c_str());
    }
    return true;
}

// Fills the array from slot first on, leaving the slots before it to the caller. With room for 4
// and first 1, three effects fit and a fourth is reported and dropped. A bad word is reported with
// its text and does not stop the ones after it.
template <size_t N>
void effectsOf(const FieldReader& f, const Record& r, EffectRecord (&out)[N], Diag& diag, size_t first = 0) {
    auto words = f.names("effects");
    if (words.size() + first > N) diag.error(at(r), "more than " + std::to_string(N - first) + " effects");
    for (size_t i = 0; i < words.size() && i + first < N; ++i)
        if (!parseEffect(words[i], out[first + i]))
            diag.error(at(r), "effect \"" + words[i] + "\" is not opcode[:amount[:second[:name]]] with opcode 1..60");
}

// The field's size is taken from its type, and one byte goes to the closing zero: a char[9] takes
// 8 characters, and a ninth is reported.
template <size_t N>
void setChecked(char (&field)[N], const std::string& text, const Record& r, const char* what, Diag& diag) {
    if (text.size() >= N)
        diag.error(at(r), std::string(what) + " \"" + text + "\" is longer than " + std::to_string(N - 1));
    rec::setName(field, text.c_str());
}

// Shared by terrain, road and overlay records. The last two do not allow cost or animated, so they
// get the defaults 2 and 0 here.
void terrainRecord(const FieldReader& f, const Record& r, TerrainType& t, Diag& diag) {
    std::string name = f.text("name", "", 8);
    if (name.empty()) diag.error(at(r), r.kind + " needs a name");
    rec::setName(t.record.name, name.c_str());
    // A type blends with the types of its own name.
    for (auto& b : t.record.blend) rec::setName(b, name.c_str());
    // Has to follow the loop, which gives each blend entry the type's own name; this one stays
    // empty.
    rec::setName(t.record.blend[2], "");
    t.record.moveValue = int16_t(f.num("cost", 2, 1, 15));
    t.record.animation = int16_t(f.num("animated", 0, 0, 1));
    colourOf(f, t.colour);
}

void compileTerrain(const std::vector<Record>& records, TypeSet& ts, Diag& diag) {
    // Notes which of the two roads had a record, for the check after the loop.
    bool road[2] = {};
    for (const Record& r : records) {
        FieldReader f{r, diag};
        if (r.kind == "terrain") {
            f.only({"name", "class", "cost", "animated", "colour"});
            int i = idOf(r, kTerrainTypes - 1, diag);
            if (i < 0) continue;
            // A slot counts as taken once it has a name, so this must come before terrainRecord
            // fills it. The later record overwrites the earlier one.
            if (ts.terrain[i].record.name[0]) diag.error(at(r), "terrain " + std::to_string(i) + " is given twice");
            terrainRecord(f, r, ts.terrain[i], diag);
            // The class is kept both in the set and in the record, and the two must agree: the
            // header takes the first and the .TER file the second.
            ts.terrain[i].moveClass = int16_t(f.num("class", 0, 0, 8));
            ts.terrain[i].record.moveClass = ts.terrain[i].moveClass;
            // Classes 4 and 5 fix the graphic mode; for the others the record keeps the mode it
            // had.
            if (ts.terrain[i].moveClass == 4) ts.terrain[i].record.graphicMode = 0;
            if (ts.terrain[i].moveClass == 5) ts.terrain[i].record.graphicMode = 7;
            // The count is the highest number plus one, so gaps are included: types 0 and 5 alone
            // give 6.
            ts.terrainCount = std::max(ts.terrainCount, i + 1);
        } else if (r.kind == "road") {
            f.only({"name", "colour"});
            int i = idOf(r, 1, diag);
            if (i < 0) continue;
            road[i] = true;
            terrainRecord(f, r, ts.road[i], diag);
        } else if (r.kind == "overlay") {
            f.only({"name", "colour"});
            int i = idOf(r, kTerrainThirdGroup - 1, diag);
            if (i < 0) continue;
            // An overlay's number is its place in the vector, so it has to equal the present size:
            // the first is 0, the next 1. The record is added even after this error, which is
            // enough to fail the compile.
            if (size_t(i) != ts.overlay.size()) diag.error(at(r), "overlays are numbered from 0 in order");
            ts.overlay.emplace_back();
            terrainRecord(f, r, ts.overlay.back(), diag);
        } else if (r.kind == "bonus_text") {
            f.only({"name", "penalty", "bonus"});
            // The number is only checked for its range and not kept. Army types find these texts
            // by name.
            if (idOf(r, 63, diag) < 0) continue;
            TerrainBonusFile b{};
            const std::string name = f.text("name", "", 8);
            if (!isTerrainBonusWord(name.c_str())) diag.error(at(r), "a bonus text needs a plain name");
            rec::setName(b.name, name.c_str());
            rec::setName(b.negative, f.text("penalty", "", 15).c_str());
            rec::setName(b.positive, f.text("bonus", "", 15).c_str());
            ts.bonusTexts.push_back(b);
        } else if (r.kind == "special" || r.kind == "bonus_picture") {
            f.only({"name"});
            // Both kinds have three slots numbered from 0 and differ only in the array they fill.
            int i = idOf(r, 2, diag);
            if (i < 0) continue;
            auto& field = r.kind == "special" ? ts.specialName[i] : ts.pictureName[i];
            rec::setName(field, f.text("name", "", 8).c_str());
        } else if (r.kind == "move_kind") {
            f.only({"name"});
            // These are numbered from 1, unlike the other records here, so idOf does not fit:
            // number 3 goes into slot 2.
            if (!r.id || *r.id < 1 || *r.id > 3) {
                diag.error(at(r), "move_kind needs a number 1..3");
                continue;
            }
            rec::setName(ts.moveKindName[*r.id - 1], f.text("name", "", 31).c_str());
        } else if (r.kind == "woods") {
            f.only({"a", "b"});
            // A flag left out becomes 0, so a second woods record that gives only b also resets a.
            ts.woodsA = uint8_t(f.num("a", 0, 0, 1));
            ts.woodsB = uint8_t(f.num("b", 0, 0, 1));
        } else {
            diag.error(at(r), "unknown record kind " + r.kind);
        }
    }
    // The checks below concern the whole file, so they point to the file and no line. An empty
    // source has no record to take the name from.
    Origin file{records.empty() ? std::string("terrain.kit") : records[0].at.file};
    if (!road[0] || !road[1]) diag.error(file, "the terrain set needs road 0 (ordinary) and road 1 (diagonal)");
    if (!ts.terrain[0].record.name[0]) diag.error(file, "the terrain set needs type 0");
}

// The fields an army type and the egg type share.
ArmyTypeRecord armyFields(const FieldReader& f, const Record& r, Diag& diag) {
    // Used by compileArmy and compileEgg, so a limit changed here changes for both. Starting from
    // zeros keeps unused terrain names empty.
    ArmyTypeRecord a{};
    setChecked(a.bonusName, f.text("bonus", "", 8), r, "bonus", diag);
    // A negative bonus goes into the unsigned byte as its two's complement: -5 is stored as 251,
    // and a reader has to turn it back into a signed byte.
    a.bonusValue = uint8_t(int8_t(f.num("bonus_value", 0, -5, 5)));
    setChecked(a.name, f.text("name", "", 15), r, "name", diag);
    setChecked(a.description, f.text("text", "", 127), r, "text", diag);
    std::string shortName = f.text("short", "", 8);
    if (shortName.empty()) diag.error(at(r), "army needs a short name");
    rec::setName(a.shortName, shortName.c_str());
    a.strength = uint8_t(f.num("strength", 1, 1, 9));
    a.moves = uint8_t(f.num("moves", 8, 8, 50));
    a.hits = uint8_t(f.num("hits", 1, 1, 4));
    a.buildTime = uint8_t(f.num("build", 1, 1, 5));
    a.view = uint8_t(f.num("view", 1, 1, 7));
    a.price = int16_t(f.num("price", 1, 1, 32000));
    auto terrains = f.names("terrains");
    // Only the first four are stored; the error covers the rest.
    if (terrains.size() > 4) diag.error(at(r), "at most four terrains");
    for (size_t i = 0; i < terrains.size() && i < 4; ++i) setChecked(a.terrainName[i], terrains[i], r, "terrain", diag);
    return a;
}

void compileArmy(const Record& r, TypeSet& ts, Diag& diag) {
    FieldReader f{r, diag};
    f.only({"short", "name", "text", "strength", "moves", "hits", "build", "view", "price", "terrains", "bonus",
            "bonus_value", "ship"});
    const ArmyTypeRecord a = armyFields(f, r, diag);
    // Read back from the record, so the comparison uses the name as it is stored.
    const std::string shortName = a.shortName;
    // Must come before push_back, or the army would find itself. A duplicate is still added, but
    // lookups return the first.
    if (ts.army(shortName)) diag.error(at(r), "army " + shortName + " is given twice");
    // Ships are listed by name beside the army record, and writeTypeFiles makes a .SHP mark from
    // each entry.
    if (f.num("ship", 0, 0, 1)) ts.ships.push_back(shortName);
    ts.armies.push_back(a);
}

// The one egg type (DATA\EGG.DAT): an army type whose short name is that
// of an army type, whose picture it shows.
void compileEgg(const Record& r, TypeSet& ts, Diag& diag) {
    FieldReader f{r, diag};
    // The army fields without ship, which has no meaning for an egg.
    f.only({"short", "name", "text", "strength", "moves", "hits", "build", "view", "price", "terrains", "bonus",
            "bonus_value"});
    if (ts.egg) diag.error(at(r), "egg is given twice");
    ts.egg = armyFields(f, r, diag);
    // Looks through the armies compiled so far, so armies.kit has to be read before egg.kit.
    if (!ts.army(ts.egg->shortName))
        diag.error(at(r), std::string("egg ") + ts.egg->shortName + " names no army type for its picture");
}

// The short name is not part of the record: it is kept beside it and names the .HER file. The
// spells offered are only stored here, since spells.kit is read later; checkReferences looks them
// up.
void compileHero(const Record& r, TypeSet& ts, Diag& diag) {
    FieldReader f{r, diag};
    f.only({"short", "male", "female", "male_picture", "female_picture", "strength", "moves", "hits", "view",
            "spells", "terrains", "titles", "female_titles"});
    HeroSetRecord h{};
    setChecked(h.maleName, f.text("male", "", 31), r, "male", diag);
    setChecked(h.femaleName, f.text("female", "", 31), r, "female", diag);
    std::string shortName = f.text("short", "", 8);
    if (shortName.empty()) diag.error(at(r), "hero needs a short name");
    setChecked(h.malePicture, f.text("male_picture", "", 8), r, "male_picture", diag);
    setChecked(h.femalePicture, f.text("female_picture", "", 8), r, "female_picture", diag);
    h.strength = uint8_t(f.num("strength", 1, 1, 9));
    h.moves = uint8_t(f.num("moves", 8, 8, 50));
    h.hits = uint8_t(f.num("hits", 1, 1, 4));
    h.view = uint8_t(f.num("view", 1, 1, 7));
    auto terrains = f.names("terrains");
    if (terrains.size() > 4) diag.error(at(r), "at most four terrains");
    for (size_t i = 0; i < terrains.size() && i < 4; ++i) setChecked(h.terrainName[i], terrains[i], r, "terrain", diag);
    auto spells = f.names("spells");
    if (spells.size() > 10) diag.error(at(r), "at most ten spells");
    for (size_t i = 0; i < spells.size() && i < 10; ++i) {
        // Spell names fill the ability slots from the front, each at a cost of 1. Slots beyond the
        // list keep opcode 0, and checkReferences passes over them.
        h.ability[i].opcode = kEffectSpell;
        setChecked(h.ability[i].name, spells[i], r, "spell", diag);
        h.abilityCost[i] = 1;
    }
    // The levels' titles, one word a level; a woman's are a man's unless
    // given.
    const std::vector<std::string> titles[2] = {
        f.names("titles"), f.find("female_titles") ? f.names("female_titles") : f.names("titles")};
    for (int sex = 0; sex < 2; ++sex) {
        const char* key = sex ? "female_titles" : "titles";
        // Tests only fields that are given, so a set without titles is accepted with empty ones.
        // When female_titles is missing, a wrong count in titles is reported once and not again
        // for the copied list.
        if (f.find(key) && titles[sex].size() != 11) diag.error(at(r), std::string(key) + " needs eleven titles, one a level");
        for (size_t n = 0; n < titles[sex].size() && n < 11; ++n) setChecked(h.levelTitle[sex][n], titles[sex][n], r, key, diag);
    }
    // Experience needed for each level, and the points a level brings. A
    // hero's experience is held within 0..1024 and a battle, a search or a
    // quest gives 1 to 14 points, so the tenth level asks 450 (the eleventh
    // entry, 550, is only shown as the next goal of a hero at the top).
    for (int level = 0; level < 11; ++level) {
        // The step grows by 10 a level: level 1 asks 10, level 2 asks 30, level 3 asks 60. The
        // highest value, 550, fits the 16-bit entry easily.
        h.experienceTable[level] = int16_t(5 * level * (level + 1));
        h.pointsTable[level] = int16_t(level);
    }
    ts.heroes.emplace_back(shortName, h);
}

void compileItem(const Record& r, TypeSet& ts, Diag& diag) {
    FieldReader f{r, diag};
    // A misspelt key is reported here; otherwise its item would quietly get the default value.
    f.only({"short", "name", "text", "class", "value", "picture", "effects"});
    ItemRecord it{};
    setChecked(it.name, f.text("name", "", 31), r, "name", diag);
    setChecked(it.description, f.text("text", "", 127), r, "text", diag);
    std::string shortName = f.text("short", "", 8);
    if (shortName.empty()) diag.error(at(r), "item needs a short name");
    rec::setName(it.shortName, shortName.c_str());
    it.x = it.y = it.holder = -1;
    it.valueClass = uint8_t(f.num("class", 0, 0, 9));
    it.value = int16_t(f.num("value", 0, 0, 32000));
    it.setPicture(unsigned(f.num("picture", 0, 0, 63)));
    // Starts at the first slot, and the array's own size sets how many effects an item may have.
    effectsOf(f, r, it.effect, diag);
    // Looked up before the item is added, so that it does not match itself. Case is ignored, as on
    // systems where the file names would collide.
    if (ts.item(shortName)) diag.error(at(r), "item " + shortName + " is given twice");
    ts.items.push_back(it);
}

// Two limits apply to the name: the record takes 15 characters, but the file rule below allows 9.
// "firestorms" with its ten letters passes the first and fails the second.
void compileSpell(const Record& r, TypeSet& ts, Diag& diag) {
    FieldReader f{r, diag};
    f.only({"name", "mana", "effects", "text"});
    SpellRecord s{};
    setChecked(s.name, f.text("name", "", 15), r, "name", diag);
    // A spell file is named by its name as opcode 20 writes it: nine bytes.
    if (std::strlen(s.name) > 9) diag.error(at(r), "a spell's name names its file: at most 9 characters");
    s.manaCost = int16_t(f.num("mana", 0, 0, 999));
    setChecked(s.description, f.text("text", "", 127), r, "text", diag);
    effectsOf(f, r, s.effect, diag);
    ts.spells.push_back(s);
}

void compileSide(const Record& r, TypeSet& ts, Diag& diag) {
    FieldReader f{r, diag};
    f.only({"name", "text", "shields", "advisor", "regular", "allies", "further", "special", "heroes"});
    // The neutral side has the highest number allowed, so it is given like any other side.
    int i = idOf(r, kNeutralSide, diag);
    if (i < 0) return;
    SideSet& s = ts.sides[i];
    s.side = i;
    s.name = f.text("name", "", 31);
    s.text = f.text("text", "", 127);
    auto shields = f.names("shields");
    if (shields.size() > 3) diag.error(at(r), "at most three shield layers");
    // Three layers are filled whatever the source gives; missing ones become the word EMPTY and
    // not an empty string. One shield gives its name and then EMPTY twice.
    for (size_t k = 0; k < 3; ++k) s.shield[k] = k < shields.size() ? shields[k] : "EMPTY";
    s.advisor = f.text("advisor", "", 8);
    if (!s.advisor.empty() && !isPlainName(s.advisor.c_str())) diag.error(at(r), "advisor " + s.advisor + " is no plain name");
    // One table row per group, so that a single loop can fill arrays of different lengths. Each
    // room must match the length of the array beside it, as the loop has no other bound.
    struct Group {
        const char* key;
        char (*names)[9];
        size_t room;
    };
    SideArmySet& set = s.armySet;
    // The field special is a single name, so its address serves as an array of one.
    Group groups[] = {{"regular", set.regular, 8},
                      {"allies", set.group4, 4},
                      {"further", set.group3, 3},
                      {"special", &set.special, 1},
                      {"heroes", set.heroType, 4}};
    for (const Group& g : groups) {
        auto names = f.names(g.key);
        if (names.size() > g.room) diag.error(at(r), std::string(g.key) + ": at most " + std::to_string(g.room));
        // Names past the room are dropped after the error. Whether a name is a known type is left
        // to checkReferences.
        for (size_t k = 0; k < names.size() && k < g.room; ++k) {
            if (names[k].size() > 8) diag.error(at(r), "type name " + names[k] + " is longer than 8");
            rec::setName(g.names[k], names[k].c_str());
        }
    }
    // The first slot is enough to test, because names are filled from the front.
    if (i == kNeutralSide && set.heroType[0][0]) diag.error(at(r), "the neutral side has no hero sets");
}

// The advisor source's key of verdict string `index` (verdict_file.h): the
// openings for no wins, a few, many and all ten, the joining phrase, the
// closings for 0..10 wins; empty for a string the battle odds do not read.
std::string verdictKey(int index) {
    // The order is that of the verdict strings, so the place in this list is the string's index.
    static const char* const kOpenings[kVerdictOpenings] = {"none", "few", "many", "all"};
    if (index >= 0 && index < kVerdictOpenings) return kOpenings[index];
    if (index == kVerdictJoin) return "join";
    // The closings count from 0 at kVerdictFirstClosing: that index gives "close0", and the one
    // three further on gives "close3".
    if (index >= kVerdictFirstClosing && index < kVerdictStrings)
        return "close" + std::to_string(index - kVerdictFirstClosing);
    return "";
}

void compileAdvisor(const Record& r, TypeSet& ts, Diag& diag) {
    FieldReader f{r, diag};
    std::vector<std::string> keys{"name", "look"};
    // The allowed keys come from verdictKey, just as the reads below do, so the two cannot
    // disagree when the layout of the strings changes.
    for (int i = 0; i < kVerdictStrings; ++i)
        if (const std::string key = verdictKey(i); !key.empty()) keys.push_back(key);
    f.only(keys);
    Advisor a;
    a.name = f.text("name", "", 8);
    if (a.name.empty() || !isPlainName(a.name.c_str())) diag.error(at(r), "an advisor needs a plain name of 1-8");
    a.look = int(f.num("look", 0, 0, kSides - 1));
    for (int i = 0; i < kVerdictStrings; ++i) {
        const std::string key = verdictKey(i);
        if (key.empty()) continue;
        // One byte of the string's fixed size is kept for the closing zero.
        a.line[i] = f.text(key.c_str(), "", kVerdictStringSize - 1);
        // Each string that has a key is required, and an empty text counts as missing.
        if (a.line[i].empty()) diag.error(at(r), "advisor " + a.name + " needs " + key);
    }
    // Advisor names are compared exactly here and in checkReferences, so a side must write the
    // name in the same case as the advisor record.
    for (const Advisor& other : ts.advisors)
        if (other.name == a.name) diag.error(at(r), "advisor " + a.name + " is named twice");
    ts.advisors.push_back(a);
}

// False means only that the file could not be read. Errors in its contents go to diag while the
// result stays true, so the records that did parse are still compiled. On false, out keeps its old
// contents and must not be used.
bool parseFileInto(const std::string& path, std::vector<Record>& out, Diag& diag) {
    std::string text, why;
    if (!readTextFile(path, text, &why)) {
        diag.error(Origin{path}, why + ": a type source");
        return false;
    }
    out = parseSource(path, text, diag);
    return true;
}

// Runs after the sources are read, so a name may refer to a record that stands later or in another
// file. Errors carry the file that holds the reference, without a line, since the set does not
// keep lines.
void checkReferences(const std::string& dir, TypeSet& ts, Diag& diag) {
    Origin sides{dir + "/sides.kit"};
    // An empty name is an unused slot and passes.
    auto has = [&](const char* name) { return !name[0] || ts.army(name); };
    for (const SideSet& s : ts.sides) {
        const SideArmySet& a = s.armySet;
        for (auto& n : a.regular)
            if (!has(n)) diag.error(sides, "side " + std::to_string(s.side) + " names army " + n + ", which is no type");
        for (auto& n : a.group4)
            if (!has(n)) diag.error(sides, "side " + std::to_string(s.side) + " names army " + n + ", which is no type");
        for (auto& n : a.group3)
            if (!has(n)) diag.error(sides, "side " + std::to_string(s.side) + " names army " + n + ", which is no type");
        if (!has(a.special)) diag.error(sides, "side " + std::to_string(s.side) + " names army " + a.special + ", which is no type");
        for (auto& n : a.heroType) {
            // A side may offer fewer hero sets than it has slots.
            if (!n[0]) continue;
            bool found = false;
            for (const auto& h : ts.heroes) found = found || sameName(h.first, n);
            if (!found) diag.error(sides, "side " + std::to_string(s.side) + " names hero set " + n + ", which is none");
        }
        // An advisor is optional for a side.
        if (s.advisor.empty()) continue;
        bool advised = false;
        for (const Advisor& a : ts.advisors) advised = advised || a.name == s.advisor;
        if (!advised) diag.error(sides, "side " + std::to_string(s.side) + " names advisor " + s.advisor + ", which is none");
    }
    for (const auto& [heroName, h] : ts.heroes)
        for (const auto& e : h.ability) {
            // Only spell abilities carry a spell's name to look up.
            if (e.opcode != kEffectSpell) continue;
            bool found = false;
            for (const auto& s : ts.spells) found = found || sameName(s.name, e.name);
            if (!found) diag.error(Origin{dir + "/heroes.kit"}, "hero set " + heroName +
                                                                  " offers spell " + e.name + ", which is none");
        }
    for (const auto& s : ts.spells)
        for (const auto& e : s.effect)
            if (e.opcode == kEffectSummon && !ts.army(e.name))
                diag.error(Origin{dir + "/spells.kit"},
                           std::string("spell ") + s.name + " summons " + e.name + ", which is no army type");
    // These five are required even when no side or spell in the sources names them, so renaming
    // one in armies.kit fails the compile.
    for (const char* builtIn : {"skeleton", "wights", "wraiths", "undead_b", "unddragn"})
        if (!ts.army(builtIn))
            diag.error(Origin{dir + "/armies.kit"}, std::string("the summonable type ") + builtIn + " is missing");
    static const char* const kArtifacts[] = {"artwhite", "artyello", "artorang", "artred",
                                             "artgreen", "artblue",  "artcyan",  "artblack"};
    // The eight artifacts are demanded in the same way, by their short names in items.kit.
    for (const char* art : kArtifacts)
        if (!ts.item(art)) diag.error(Origin{dir + "/items.kit"}, std::string("the side artifact ") + art + " is missing");
}

}  // namespace

// Returns the first match, ignoring case, or null. The pointer leads into the vector and goes
// stale when another army is added, so it should not be kept while compiling.
const ArmyTypeRecord* TypeSet::army(const std::string& shortName) const {
    for (const auto& a : armies)
        if (sameName(a.shortName, shortName)) return &a;
    return nullptr;
}

// The same search over the items, with the same limit on how long the pointer holds.
const ItemRecord* TypeSet::item(const std::string& shortName) const {
    for (const auto& i : items)
        if (sameName(i.shortName, shortName)) return &i;
    return nullptr;
}

// Unnamed slots are passed over, so an empty name gives -1 and not the first free slot. When types
// share a name, the lowest number wins.
int TypeSet::terrainByName(const std::string& name) const {
    for (int i = 0; i < kTerrainTypes; ++i)
        if (terrain[i].record.name[0] && sameName(terrain[i].record.name, name)) return i;
    return -1;
}

// Starts from an empty set, so nothing of an earlier compile is left in out. After a failure the
// set is still partly filled, and only the result tells whether it may be used.
bool compileTypeSet(const std::string& typesDir, TypeSet& out, Diag& diag) {
    out = TypeSet{};
    // Counting from here keeps errors that were already in diag from failing this compile.
    size_t before = diag.errors().size();
    std::vector<Record> records;
    if (parseFileInto(typesDir + "/terrain.kit", records, diag)) compileTerrain(records, out, diag);

    struct Source {
        const char* file;
        const char* kind;
        void (*compile)(const Record&, TypeSet&, Diag&);
    };
    // Files with a single record kind. The egg comes last because compileEgg looks up its army
    // type at once; the links of the others wait for checkReferences.
    const Source sources[] = {{"armies.kit", "army", compileArmy},
                              {"heroes.kit", "hero", compileHero},
                              {"items.kit", "item", compileItem},
                              {"spells.kit", "spell", compileSpell},
                              {"egg.kit", "egg", compileEgg}};
    for (const Source& s : sources) {
        // A file that cannot be read has its error by now. Going on would compile the records of
        // the file before it a second time, as the vector is shared.
        if (!parseFileInto(typesDir + "/" + s.file, records, diag)) continue;
        for (const Record& r : records) {
            if (r.kind == s.kind)
                s.compile(r, out, diag);
            else
                diag.error(at(r), "unknown record kind " + r.kind);
        }
    }

    // Every terrain word of an army type but CITY and FIELD has its STT text.
    for (const ArmyTypeRecord& a : out.armies) {
        // An army without a terrain word needs no text. The others compare without regard to case,
        // so "Woods" is served by a bonus_text named "woods".
        const std::string word = rec::nameOf(a.bonusName);
        if (word.empty() || sameNameIgnoringCase(word, "CITY") || sameNameIgnoringCase(word, "FIELD")) continue;
        bool found = false;
        for (const TerrainBonusFile& b : out.bonusTexts) found |= sameNameIgnoringCase(word, b.name);
        if (!found) diag.error(Origin{typesDir + "/armies.kit"}, "no bonus_text for the terrain word " + word);
    }

    // When the file cannot be read the loop is skipped, and the count check near the end reports
    // the missing kinds as well.
    if (parseFileInto(typesDir + "/cities.kit", records, diag))
        for (const Record& r : records) {
            FieldReader f{r, diag};
            if (r.kind != "city") {
                diag.error(at(r), "unknown record kind " + r.kind);
                continue;
            }
            f.only({"kind", "level0", "level1", "level2", "level3"});
            CityType t{};
            const char* keys[] = {"level0", "level1", "level2", "level3"};
            for (int l = 0; l < 4; ++l) rec::setName(t.levelName[l], f.text(keys[l], "", 19).c_str());
            // CityType gets only the level names; the kind is kept beside it and becomes the name
            // of the .CIT file.
            out.cities.emplace_back(f.text("kind", "", 8), t);
        }
    if (parseFileInto(typesDir + "/ruins.kit", records, diag))
        for (const Record& r : records) {
            FieldReader f{r, diag};
            if (r.kind == "ruin") {
                f.only({"name", "flag"});
                RuinType t{};
                rec::setName(t.name, f.text("name", "", 8).c_str());
                t.mapFlag = uint8_t(f.num("flag", 0, 0, 1));
                // A ruin's place follows from its order in the file, while a guardian below is
                // placed by its number. Moving ruin records therefore renumbers them.
                out.ruins.push_back(t);
            } else if (r.kind == "guardian") {
                f.only({"name", "strength"});
                int i = idOf(r, kRuinKinds - 1, diag);
                if (i < 0) continue;
                rec::setName(out.guardian[i].name, f.text("name", "", 15).c_str());
                out.guardian[i].strength = int16_t(f.num("strength", 1, 1, 9));
            } else {
                diag.error(at(r), "unknown record kind " + r.kind);
            }
        }
    if (parseFileInto(typesDir + "/sites.kit", records, diag))
        for (const Record& r : records) {
            FieldReader f{r, diag};
            if (r.kind != "site") {
                diag.error(at(r), "unknown record kind " + r.kind);
                continue;
            }
            f.only({"name", "effect", "value", "flag_a", "flag_b"});
            // An effect left out stays zero, opcode included, though an opcode that is written
            // must be 1..60.
            SiteType t{};
            rec::setName(t.name, f.text("name", "", 8).c_str());
            std::string effect = f.text("effect", "", 40);
            // A site has one effect, so the text goes to parseEffect whole and is not split into
            // words.
            if (!effect.empty() && !parseEffect(effect, t.effect))
                diag.error(at(r), "effect \"" + effect + "\" is not opcode[:amount[:second[:name]]]");
            // The bounds are those of a signed byte, so the cast loses nothing.
            t.value = int8_t(f.num("value", 0, -128, 127));
            t.flagA = uint8_t(f.num("flag_a", 0, 0, 1));
            t.flagB = uint8_t(f.num("flag_b", 0, 0, 1));
            out.sites.push_back(t);
        }
    if (parseFileInto(typesDir + "/sides.kit", records, diag))
        for (const Record& r : records) {
            FieldReader f{r, diag};
            if (r.kind == "side") {
                // This file mixes four kinds in any order. A side may stand before its advisor,
                // because the link is checked only after the loop.
                compileSide(r, out, diag);
            } else if (r.kind == "advisor") {
                compileAdvisor(r, out, diag);
            } else if (r.kind == "world") {
                f.only({"name", "display"});
                out.worldName = f.text("name", "", 8);
                out.worldDisplay = f.text("display", "", 31);
            } else if (r.kind == "gold") {
                f.only({"prefix", "suffix"});
                out.goldPrefix = f.text("prefix", "", 5);
                // With the field left out the suffix is "gp"; suffix="" switches it off. The
                // prefix is empty unless given.
                out.goldSuffix = f.text("suffix", "gp", 7);
            } else {
                diag.error(at(r), "unknown record kind " + r.kind);
            }
        }

    Origin dir{typesDir};
    // The three tables must have exactly the sizes of the game's constants, and too many entries
    // are as wrong as too few. The errors name the folder, since a shortage has no record to point
    // to.
    if (out.cities.size() != kCityKinds) diag.error(dir, "the kit needs exactly four city kinds");
    if (out.ruins.size() != kRuinKinds) diag.error(dir, "the kit needs exactly eight ruin kinds");
    if (out.sites.size() != kSiteKinds) diag.error(dir, "the kit needs exactly eight site kinds");
    if (out.worldName.empty() || out.worldDisplay.empty())
        diag.error(dir, "the default world needs a name and a display name");
    // Comes after the last source, as it follows names between the files in both directions.
    checkReferences(typesDir, out, diag);
    return diag.errors().size() == before;
}

}  // namespace kit
