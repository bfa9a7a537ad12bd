/*
 * Compiles the sample sources and writes the game's sample data from them. Compiling turns
 * scenario records, name lists, hints and texts into a SampleKit, with faults gathered in Diag.
 * Writing works in the game folder as the current folder: type files, advisors and the random set,
 * then one ScenarioWriter per scenario, then army sets and the editor's lists and terrain sets. A
 * ScenarioWriter paints its map from the scenario's seed and then writes files in a fixed order,
 * as later ones use names and map marks left by earlier ones. Global state is shared on the way:
 * the dice, the chosen scenario, the map and g.
 */
#include "tools/thn3kit/scenarios.h"

#include "game/frontend/side_setup.h"
#include "game/state/carried_records.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <tuple>

#include "engine/core/dice.h"
#include "engine/gfx/picture.h"
#include "engine/platform/files.h"
#include "game/rules/heroes.h"
#include "game/state/combat_options.h"
#include "game/frontend/game_options.h"
#include "game/state/game_options.h"
#include "game/frontend/option_presets.h"
#include "game/state/area_file.h"
#include "game/state/city_files.h"
#include "game/state/data_dir.h"
#include "game/state/effect.h"
#include "game/state/game_record.h"
#include "game/state/item_files.h"
#include "game/state/map_file.h"
#include "game/state/misc_file.h"
#include "game/rules/placement_files.h"
#include "game/state/read_error.h"
#include "game/state/record_io.h"
#include "game/state/ruin_site_files.h"
#include "game/state/rule_lists.h"
#include "game/state/scenario_header.h"
#include "game/state/terrain_data.h"
#include "tools/thn3kit/art_map.h"
#include "tools/thn3kit/art_palette.h"
#include "tools/thn3kit/campaigns.h"
#include "tools/thn3kit/compile.h"
#include "tools/thn3kit/random_set.h"
#include "tools/thn3kit/type_files.h"

namespace fs = std::filesystem;

namespace kit {
namespace {

// The large picture is twice the small one in both directions, so the two show the map in one
// proportion.
constexpr int kStratSmallW = 100, kStratSmallH = 125;
constexpr int kStratLargeW = 200, kStratLargeH = 250;

// ---- sources ----------------------------------------------------------------

std::vector<int> numbers(const FieldReader& f, const char* key, int lo, int hi) {
    std::vector<int> out;
    for (const auto& word : f.names(key)) {
        char* end = nullptr;
        long v = std::strtol(word.c_str(), &end, 10);
        // strtol leaves end at the first character it did not use, so "12a" is refused along with
        // numbers out of range. A refused word is reported and left out, which makes the result
        // shorter than the field; callers that count the numbers then report that too.
        if (!end || *end || v < lo || v > hi) {
            f.diag.error(f.r.at, std::string(key) + ": \"" + word + "\" is not a number " + std::to_string(lo) +
                                     ".." + std::to_string(hi));
            continue;
        }
        out.push_back(int(v));
    }
    return out;
}

// The fields of a laid-out sample: fixed city and ruin squares, placed
// stacks and heroes, gold ruins.
void compileLayout(const FieldReader& f, ScenarioSource& s, Diag& diag) {
    const Record& r = f.r;
    // The map size, sides, counts, optional files and the heroes switch must already be in s, as
    // the checks below compare the layout with them.
    const int w = s.plan.width, h = s.plan.height;
    auto onMap = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h; };
    auto isSide = [&](int side) { return std::find(s.sides.begin(), s.sides.end(), side) != s.sides.end(); };
    const std::vector<int> cities = numbers(f, "city_squares", 0, kMapMaxHeight);
    // Three cities need six numbers. The count is only checked if the field is given; without it
    // the list is empty and the plan gets no fixed squares. The ruins and sites below follow the
    // same rule.
    if (f.find("city_squares") && cities.size() != size_t(2 * s.plan.cities))
        diag.error(r.at, "city_squares needs an x and a y for every city");
    else
        for (size_t i = 0; i + 1 < cities.size(); i += 2) s.plan.citySquares.push_back({cities[i], cities[i + 1]});
    const std::vector<int> ruins = numbers(f, "ruin_squares", 0, kMapMaxHeight);
    if (f.find("ruin_squares") && ruins.size() != size_t(2 * s.plan.ruins))
        diag.error(r.at, "ruin_squares needs an x and a y for every ruin");
    else
        for (size_t i = 0; i + 1 < ruins.size(); i += 2) s.plan.ruinSquares.push_back({ruins[i], ruins[i + 1]});
    const std::vector<int> sites = numbers(f, "site_squares", 0, kMapMaxHeight);
    if (f.find("site_squares") && sites.size() != size_t(2 * s.plan.sites))
        diag.error(r.at, "site_squares needs an x and a y for every site");
    else
        for (size_t i = 0; i + 1 < sites.size(); i += 2) s.plan.siteSquares.push_back({sites[i], sites[i + 1]});
    const std::vector<int> stacks = numbers(f, "stacks", 0, kMapMaxHeight);
    if (stacks.size() % 4) diag.error(r.at, "stacks needs a side, an x, a y and a number for every stack");
    // Four numbers make a stack: "2 10 12 3" puts three armies of side 2 on square 10,12. An
    // incomplete group at the end has been reported above and is not read.
    for (size_t i = 0; i + 3 < stacks.size(); i += 4) {
        ScenarioSource::PlacedStack st{stacks[i], stacks[i + 1], stacks[i + 2], stacks[i + 3]};
        if (!isSide(st.side) || !onMap(st.x, st.y) || st.number < 1 || st.number > 8)
            diag.error(r.at, "a stack needs a side of the scenario, a square on the map and 1..8 armies");
        // A stack that was reported is stored all the same. That does no harm to the output, as
        // writeScenarios stops on any error before it writes.
        s.stacks.push_back(st);
    }
    if (!s.stacks.empty() && !s.files.count("ARMY")) diag.error(r.at, "stacks need the file ARMY");
    const std::vector<int> heroes = numbers(f, "hero_squares", 0, kMapMaxHeight);
    if (heroes.size() % 3) diag.error(r.at, "hero_squares needs a side, an x and a y for every hero");
    for (size_t i = 0; i + 2 < heroes.size(); i += 3) {
        ScenarioSource::PlacedHero hero{heroes[i], heroes[i + 1], heroes[i + 2]};
        if (!isSide(hero.side) || !onMap(hero.x, hero.y))
            diag.error(r.at, "a hero needs a side of the scenario and a square on the map");
        s.placedHeroes.push_back(hero);
    }
    if (!s.placedHeroes.empty() && !s.heroes) diag.error(r.at, "hero_squares needs heroes=1");
    s.goldRuins = f.num("gold_ruins", 0, 0, 1);
    s.sageRuin = f.num("sage_ruin", 0, 0, 1);
    s.bareCities = f.num("bare_cities", 0, 0, 1);
    // The one switch here that is on unless the source turns it off.
    s.advisors = f.num("advisors", 1, 0, 1);
    s.mercenaries = f.num("mercenaries", 0, 0, 1);
    s.heroItems = f.num("hero_items", 0, 0, 1);
}

// Reads one scenario record into s and checks it against the type set. It returns nothing and goes
// on after a fault, so that one run shows as many as it can; compileScenarioSources judges success
// by the errors counted.
void compileScenario(const Record& r, const TypeSet& types, ScenarioSource& s, Diag& diag) {
    FieldReader f{r, diag};
    // The list also holds the fields that compileLayout reads; a field added there belongs here as
    // well.
    f.only({"folder", "name", "second", "text", "width", "height", "seed", "sides", "control", "gold", "patches",
            "mere", "river", "woods", "roads", "cities", "city_kinds", "ruins", "hidden_ruin", "ally_ruin",
            "sites", "site_kinds", "heroes", "neutral_stacks", "relations", "items", "chance_items", "chance",
            "special", "place_square", "place_ruin", "place_hero", "needs", "files", "city_squares",
            "ruin_squares", "site_squares", "stacks", "hero_squares", "gold_ruins", "bare_cities", "advisors",
            "mercenaries", "hero_items", "sage_ruin", "hero_spells", "mana", "mana_max", "mana_cities"});
    s.at = r.at;
    s.folder = f.text("folder", "", 11);
    if (s.folder.empty() || !isPlainName(s.folder.c_str())) diag.error(r.at, "a scenario needs a plain folder name");
    s.name = f.text("name", "", 31);
    s.second = f.text("second", "", 31);
    s.text = f.text("text", "", 255);
    s.seed = uint64_t(f.num("seed", 1, 0, 0x7fffffff));
    s.plan.width = int(f.num("width", 0, 4, kMapMaxWidth));
    s.plan.height = int(f.num("height", 0, 4, kMapMaxHeight));
    s.sides = numbers(f, "sides", 0, kSides - 1);
    // Matched to the sides by position: the second value is the control of the second side named,
    // whatever that side's number is.
    s.control = numbers(f, "control", -1, 2);
    if (s.sides.size() < 2) diag.error(r.at, "a scenario needs at least two sides");
    if (s.control.size() != s.sides.size()) diag.error(r.at, "control needs one value per side");
    s.gold = int(f.num("gold", 0, 0, 32000));
    // An unknown name is reported and skipped; the others keep the order of the source.
    for (const auto& name : f.names("patches")) {
        int t = types.terrainByName(name);
        if (t < 0)
            diag.error(r.at, "patches: " + name + " is no terrain type");
        else
            s.plan.patches.push_back(t);
    }
    s.plan.mere = f.num("mere", 0, 0, 1);
    s.plan.river = f.num("river", 0, 0, 1);
    s.plan.overlays = numbers(f, "woods", 0, kTerrainThirdGroup - 1);
    s.plan.roads = f.num("roads", 0, 0, 1);
    s.plan.cities = int(f.num("cities", 0, 0, kCities));
    s.plan.ruins = int(f.num("ruins", 0, 0, kRuins));
    s.plan.sites = int(f.num("sites", 0, 0, kSites));
    if (s.plan.cities < int(s.sides.size())) diag.error(r.at, "every side needs a capital: too few cities");
    if (f.find("city_kinds")) s.cityKinds = numbers(f, "city_kinds", 0, kCityKinds - 1);
    if (f.find("site_kinds")) s.siteKinds = numbers(f, "site_kinds", 0, kSiteKinds - 1);
    // An absent field keeps the kinds s started with, but a field whose words were all refused
    // leaves an empty list. The writer picks kinds by a remainder over the list's size, so an
    // empty list would divide by zero.
    if (s.cityKinds.empty() || s.siteKinds.empty()) diag.error(r.at, "city_kinds and site_kinds need a kind");
    s.hiddenRuin = f.num("hidden_ruin", 0, 0, 1);
    s.allyRuin = f.num("ally_ruin", 0, 0, 1);
    // Each switch counts as 0 or 1: a hidden ruin and an ally ruin together need two ruins.
    if (s.plan.ruins < int(s.hiddenRuin) + int(s.allyRuin)) diag.error(r.at, "too few ruins for the special ones");
    s.heroes = f.num("heroes", 0, 0, 1);
    s.neutralStacks = f.num("neutral_stacks", 0, 0, 1);
    s.relations = int(f.num("relations", 0, 0, 2));
    s.items = f.names("items");
    s.chanceItems = f.names("chance_items");
    s.chance = int(f.num("chance", 100, 0, 100));
    s.special = f.num("special", 0, 0, 1);
    // ScenarioWriter::items copies both lists into its record by index with no bound of its own,
    // so this is the check that limits them.
    if (s.items.size() > 16 || s.chanceItems.size() > 16) diag.error(r.at, "at most 16 items in each list");
    for (const auto* list : {&s.items, &s.chanceItems})
        for (const auto& name : *list)
            if (!types.item(name)) diag.error(r.at, "item " + name + " is not in the type set");
    s.placeSquare = f.names("place_square");
    s.placeRuin = f.names("place_ruin");
    s.placeHero = f.names("place_hero");
    // An item can be placed only if one of the two lists brings it into the scenario; the names
    // must match exactly here, case included.
    for (const auto* list : {&s.placeSquare, &s.placeRuin, &s.placeHero})
        for (const auto& name : *list)
            if (std::find(s.items.begin(), s.items.end(), name) == s.items.end() &&
                std::find(s.chanceItems.begin(), s.chanceItems.end(), name) == s.chanceItems.end())
                diag.error(r.at, "placed item " + name + " is in neither item list");
    // The writer puts item i into ruin i and looks the ruin's name up by that index, so there must
    // be at least as many ruins as items placed in them.
    if (int(s.placeRuin.size()) > s.plan.ruins) diag.error(r.at, "more items placed in ruins than ruins");
    // Placed items go to the first hero the writer names, so without heroes there would be no name
    // to look up.
    if (!s.placeHero.empty() && !s.heroes) diag.error(r.at, "items given to heroes need heroes");
    s.heroSpells = f.names("hero_spells");
    if (s.heroSpells.size() > 10) diag.error(r.at, "a hero knows at most ten spells");
    if (!s.heroSpells.empty() && !s.heroes) diag.error(r.at, "hero_spells needs heroes=1");
    // Spell names are compared without regard to case, unlike the item names placed above.
    for (const auto& name : s.heroSpells) {
        bool found = false;
        for (const SpellRecord& spell : types.spells) found = found || strcasecmp(spell.name, name.c_str()) == 0;
        if (!found) diag.error(r.at, "hero spell " + name + " is not in the type set");
    }
    s.mana = int(f.num("mana", 0, 0, 999));
    // Defaults to the starting mana, so a source that gives mana alone passes the check below.
    s.manaMax = int(f.num("mana_max", s.mana, 0, 999));
    if (s.mana > s.manaMax) diag.error(r.at, "mana is above mana_max");
    s.manaCities = int(f.num("mana_cities", 0, 0, 100));
    // Only the words are checked here. Whether the map has a bridge or a diagonal road is known
    // once it is painted, so ScenarioWriter::write tests that.
    for (const auto& n : f.names("needs")) {
        if (n != "bridge" && n != "diagonal") diag.error(r.at, "needs: " + n + " is neither bridge nor diagonal");
        s.needs.insert(n);
    }
    // The files a sample may leave out. Others, such as CITY.DAT, CITY.INI, SIDES.DAT and
    // MISC.DAT, are written for every scenario and cannot be asked for here.
    static const std::set<std::string> kOptional = {"WORLD", "RUIN",   "SITE",  "HERO",  "ARMY",   "ITEM",
                                                    "DIPLOM", "NAMES", "INTRO", "HEROID", "RESIGN"};
    for (const auto& n : f.names("files")) {
        if (!kOptional.count(n)) diag.error(r.at, "files: " + n + " is no optional file of a sample");
        s.files.insert(n);
    }
    // Called this late because the layout is checked against the size, sides, counts, files and
    // heroes read above.
    compileLayout(f, s, diag);
    if (!s.files.count("RUIN") && s.plan.ruins) diag.error(r.at, "ruins need the file RUIN");
    // The sage takes ruin 0, which is also the place of the hidden ruin, or of the ally ruin when
    // none is hidden, so they cannot be combined.
    if (s.sageRuin && (s.plan.ruins < 1 || s.hiddenRuin || s.allyRuin))
        diag.error(r.at, "sage_ruin takes the first ruin: it needs one, and no hidden or ally ruin");
    if (s.sageRuin && !s.files.count("ITEM"))
        diag.error(r.at, "sage_ruin needs the file ITEM: the game decides what ruins hold as it sets up the items");
    if (!s.files.count("SITE") && s.plan.sites) diag.error(r.at, "sites need the file SITE");
    if (s.files.count("ITEM") && s.items.empty()) diag.error(r.at, "the file ITEM needs items");
}

// reward name="NAME" effect=N value=V, then the lines of NAME.TXT.
void compileReward(const Record& r, ScenarioSource& s, Diag& diag) {
    // A field without a key is a line of the reward's text, kept in source order. The three known
    // keys are passed over in the loop and read after it; another key is an error.
    FieldReader f{r, diag};
    ScenarioSource::Reward& reward = s.reward;
    for (const Field& field : r.fields) {
        if (field.key.empty()) {
            if (!field.value.isText)
                diag.error(Origin{r.at.file, field.line}, "a reward's lines are quoted");
            else if (field.value.text.size() > 255)
                diag.error(Origin{r.at.file, field.line}, "a line is longer than 255");
            else
                reward.lines.push_back(field.value.text);
        } else if (field.key != "name" && field.key != "effect" && field.key != "value") {
            diag.error(Origin{r.at.file, field.line}, "unknown field " + field.key);
        }
    }
    // The name also becomes the name of the text file the writer puts in the scenario folder,
    // hence the plain short form.
    reward.name = f.text("name", "", 8);
    if (reward.name.empty() || !isPlainName(reward.name.c_str()))
        diag.error(r.at, "a reward needs a plain name of at most 8 characters");
    reward.effect = int(f.num("effect", 0, 1, kEffectLastWithText));
    reward.value = int(f.num("value", 0, -100, 100));
    if (reward.lines.empty()) diag.error(r.at, "a reward needs the lines of its text");
}

// A keyed or unquoted field is reported and left out, while a line that is too long is reported
// but kept. The limit is in characters, without the line ending that is added on writing.
std::vector<std::string> bareTexts(const Record& r, size_t maxLen, Diag& diag) {
    std::vector<std::string> out;
    for (const auto& f : r.fields) {
        if (!f.key.empty() || !f.value.isText) {
            diag.error(Origin{r.at.file, f.line}, r.kind + " holds quoted lines only");
            continue;
        }
        if (f.value.text.size() > maxLen)
            diag.error(Origin{r.at.file, f.line}, "a line is longer than " + std::to_string(maxLen));
        out.push_back(f.value.text);
    }
    return out;
}

// A rule list as the game reads it, from its text.
bool parseRuleList(const std::string& path, RuleList& out, Diag& diag) {
    std::string text, why;
    if (!readTextFile(path, text, &why)) {
        diag.error(Origin{path}, why + ": a name list");
        return false;
    }
    // Starts empty, so nothing of an earlier list stays in out once the file has been read.
    out = RuleList{};
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    RuleSection* section = nullptr;
    bool inRules = false;
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (line[0] == '[') {
            // While inRules is set, lines are rules; any other heading ends that and starts a
            // section. The heading [RULES] itself is not stored as a section.
            inRules = strcasecmp(line.c_str(), "[RULES]") == 0;
            if (!inRules) {
                // The name keeps its brackets, and rule lines are matched against it as it stands,
                // so a rule has to write "[FIRST]" and not "FIRST".
                out.sections.push_back(RuleSection{line, {}});
                // Adding a section can move the others in memory. The pointer is taken anew after
                // each addition, so it does not outlive such a move.
                section = &out.sections.back();
            }
            continue;
        }
        if (inRules) {
            // The first word is the threshold and the rest name sections: "50 [FIRST] [LAST]"
            // gives 50 and two names.
            std::istringstream words(line);
            RuleLine rule;
            words >> rule.threshold;
            for (std::string s; words >> s;) rule.sections.push_back(s);
            out.rules.push_back(rule);
        } else if (section) {
            section->lines.push_back(line);
        } else {
            diag.error(Origin{path, lineNo}, "a line before the first section");
        }
    }
    // A trial run of the layout. The text it makes is dropped; only whether the list can be laid
    // out counts.
    std::string laid;
    if (!layRuleList(out, laid)) {
        diag.error(Origin{path}, "is not a rule list the game reads");
        return false;
    }
    return true;
}

using NameLists = SampleKit::Names;

// The longest text a rule list can compose: for each rule line, its
// sections' longest lines joined.
size_t longestRuleName(const RuleList& list) {
    // A rule that joins two sections whose longest lines have 6 and 7 characters counts 13.
    // Nothing is added for separators, and a section the rule names twice counts twice. A rule
    // naming an unknown section adds nothing for it.
    size_t longest = 0;
    for (const RuleLine& r : list.rules) {
        size_t n = 0;
        for (const std::string& name : r.sections)
            for (const RuleSection& s : list.sections)
                if (strcasecmp(s.name.c_str(), name.c_str()) == 0) {
                    size_t widest = 0;
                    for (const std::string& l : s.lines) widest = std::max(widest, l.size());
                    n += widest;
                }
        longest = std::max(longest, n);
    }
    return longest;
}

// A hired hero's name is cut to its 15 characters by the game: the lists
// compose none longer.
bool parseHeroNameList(const std::string& path, RuleList& out, Diag& diag) {
    // The list is refused as a whole if one rule could go over the limit, even if its usual names
    // are shorter.
    constexpr size_t kHeroNameRoom = 15;
    if (!parseRuleList(path, out, diag)) return false;
    if (longestRuleName(out) <= kHeroNameRoom) return true;
    diag.error(Origin{path}, "composes names longer than " + std::to_string(kHeroNameRoom) + " characters");
    return false;
}

// Each list is parsed before the earlier result is looked at, so faults in all seven files show in
// one run.
bool compileNames(const std::string& dir, NameLists& out, Diag& diag) {
    bool ok = parseRuleList(dir + "/cities.txt", out.cities, diag);
    ok = parseRuleList(dir + "/ruins.txt", out.ruins, diag) && ok;
    ok = parseRuleList(dir + "/sites.txt", out.sites, diag) && ok;
    ok = parseRuleList(dir + "/heroes_m.txt", out.heroesMale, diag) && ok;
    ok = parseRuleList(dir + "/heroes_f.txt", out.heroesFemale, diag) && ok;
    ok = parseHeroNameList(dir + "/hired_m.txt", out.hiredMale, diag) && ok;
    ok = parseHeroNameList(dir + "/hired_f.txt", out.hiredFemale, diag) && ok;
    return ok;
}

// ---- names ------------------------------------------------------------------

// Names composed by the game's rule-list reader from a list put beside the
// game folder's files for the while, each distinct within its kind. Every
// namer has a scratch file of its own: two alive at once (the men's and the
// women's names) must not draw from one list.
class Namer {
public:
    // Writes the list to its scratch file at once. If that fails ok_ stays false, and next()
    // returns false without trying. The number in the file name starts again after 1000 namers, so
    // no more than that may be alive together.
    Namer(const RuleList& list, size_t maxLen)
        : scratch_("KITNM" + std::to_string(serial_++ % 1000) + ".TMP"), maxLen_(maxLen) {
        ok_ = writeRuleList(scratch_.c_str(), kFolderCurrent, list);
    }
    // A copy would share the scratch file, and the first of the two to go would remove it from
    // under the other.
    Namer(const Namer&) = delete;
    Namer& operator=(const Namer&) = delete;
    ~Namer() {
        // With an error code the removal does not throw, as a destructor must not; a file that was
        // never written is no problem either.
        std::error_code ec;
        fs::remove(scratch_, ec);
    }
    // Draws until a name is new and fits, 200 tries in all. A name that is too long is thrown away
    // and not cut, and one that differs only in case from an earlier name counts as taken. False
    // means the tries ran out or the list could not be written.
    bool next(std::string& out) {
        for (int attempt = 0; ok_ && attempt < 200; ++attempt) {
            std::string name;
            if (!composeRuleName(scratch_.c_str(), kFolderCurrent, name) || name.empty() || name.size() > maxLen_)
                continue;
            bool taken = false;
            for (const auto& t : taken_) taken = taken || strcasecmp(t.c_str(), name.c_str()) == 0;
            if (taken) continue;
            taken_.push_back(name);
            out = name;
            return true;
        }
        return false;
    }

private:
    // One counter for all namers of the process, which is what keeps their files apart.
    static inline int serial_ = 0;
    std::string scratch_;
    size_t maxLen_;
    bool ok_ = false;
    std::vector<std::string> taken_;
};

// ---- pictures ---------------------------------------------------------------

uint8_t entryOf(const xPaletteFile& palette, const uint8_t (&rgb)[3]) {
    // Brings a channel from 0..255 to the palette's 0..63, rounded to the nearest: 255 gives 63,
    // 128 gives 32 and 0 stays 0.
    auto six = [](uint8_t v) { return (v * 63 + 127) / 255; };
    return xNearestColour(palette.rgb, six(rgb[0]), six(rgb[1]), six(rgb[2]), 0, 12, 245);
}

bool writeStrategicPictures(const ScenarioSource& s, const TypeSet& types, const xPaletteFile& palette,
                            const MadeMap& made) {
    TerrainColourFile colours = terrainColoursOf(types, palette);
    if (!saveTerrainColours(kTerrainColourFile, kFolderScenario, colours)) return false;
    // The city marks find their cities in g, as the game's renderer does.
    int16_t keep = g.nCity;
    // No more than kCities marks are set, even if the map were made with more cities.
    g.nCity = int16_t(std::min<size_t>(made.cities.size(), kCities));
    for (int i = 0; i < g.nCity; ++i) {
        g.City[i].x = int16_t(made.cities[size_t(i)].x);
        g.City[i].y = int16_t(made.cities[size_t(i)].y);
    }
    // Both pictures start as one flat colour at their own size and are then drawn over in a single
    // call that uses the colours saved above.
    StrategicPicture small = strategicTemplate(types, palette, kStratSmallW, kStratSmallH);
    StrategicPicture large = strategicTemplate(types, palette, kStratLargeW, kStratLargeH);
    renderStrategicPicturePair(colours, small, large);
    // The count goes back to what it was. The city squares written above stay in g.City, so code
    // that relies on those entries must fill them itself.
    g.nCity = keep;
    for (auto [name, p] : {std::pair{"STRAT_S.BMP", &small}, std::pair{"STRAT_L.BMP", &large}}) {
        std::vector<uint8_t> bmp = encodeStrategicPicture(*p);
        if (!plat::writeFileAtomic("SCENARIO\\" + s.folder + "\\" + name, bmp.data(), bmp.size())) return false;
    }
    return true;
}

// RANDOM\GRASS\: the colours and the two template pictures every scenario
// without pictures of its own is rendered with.
bool writeStrategicTemplates(const TypeSet& types, const xPaletteFile& palette) {
    // The result is not looked at: a folder that cannot be made shows up as a failed write just
    // below.
    std::error_code ec;
    fs::create_directories("RANDOM/GRASS", ec);
    TerrainColourFile colours = terrainColoursOf(types, palette);
    std::string folder = kStrategicTemplateFolder;
    if (!plat::writeFileAtomic(folder + kTerrainColourFile, &colours, sizeof colours)) return false;
    for (auto [name, w, h] : {std::tuple{"STRAT_S.BMP", kStratSmallW, kStratSmallH},
                              std::tuple{"STRAT_L.BMP", kStratLargeW, kStratLargeH}}) {
        std::vector<uint8_t> bmp = encodeStrategicPicture(strategicTemplate(types, palette, w, h));
        if (!plat::writeFileAtomic(folder + name, bmp.data(), bmp.size())) return false;
    }
    return true;
}

// Every line gets a CR LF, the last one too, so an empty list writes an empty file.
bool writeTextLines(const std::string& winPath, const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\r\n";
    return plat::writeFileAtomic(winPath, text.data(), text.size());
}

// ---- one scenario -----------------------------------------------------------

class ScenarioWriter {
public:
    // Writes one scenario. The sources, types, names and palette are held by reference and must
    // live as long as the writer. The random generator starts from the scenario's seed, so one
    // source gives the same draws on each build, provided the order of the draws does not change.
    ScenarioWriter(const ScenarioSource& s, const TypeSet& types, const NameLists& names, const xPaletteFile& palette,
                   Diag& diag)
        : s_(s), types_(types), names_(names), palette_(palette), diag_(diag), rng_(s.seed) {}

    bool write() {
        std::error_code ec;
        fs::create_directories("SCENARIO/" + s_.folder, ec);
        // Chooses the scenario whose folder the kFolderScenario writes below go to, so it has to
        // come before the first of them.
        if (!setScenarioName(s_.folder.c_str())) return fail("the folder name is refused");
        // composeRuleName draws the engine's dice: seeded here, so every
        // build names the places alike. The dice take the clock at their
        // first roll, so that roll is spent before the seed is set.
        xRollDice(1, 1, 0);
        // The seed is at most 0x7fffffff by the source's own range, so nothing is lost in the
        // narrower type. These dice serve the names; the map and the cities draw from rng_.
        xSetSeed(uint32_t(s_.seed));
        if (!writeTerrainHeader(terrainHeaderOf(types_))) return fail("TERRAIN.DAT cannot be written");
        if (!paintMap(s_.plan, types_, rng_, made_, s_.at, diag_)) return false;
        finishMap();
        // What the scenario needs is tested on the finished map. A map without it is an error for
        // the designer, not a reason to draw again with another seed.
        if (s_.needs.count("bridge") && countBridgeSquares(types_) == 0)
            return fail("the map has no bridge: choose another seed");
        if (s_.needs.count("diagonal") && countDiagonalRoadSquares() == 0)
            return fail("the map has no diagonal road: choose another seed");
        // capitals_[k] is an index into made_.cities and belongs to side s_.sides[k]. The two
        // lists run in step all through the class.
        capitals_ = spreadCapitals(made_.cities, int(s_.sides.size()));
        // The order matters. cities(), ruins() and heroes() collect names, and items() looks ruins
        // and heroes up in them. Cities, ruins and sites also mark the map, so MAP.DAT is written
        // after they are done. The chain stops at the first failure and leaves the files written
        // until then.
        return cities() && ruins() && sites() && heroes() && armies() && relations() && items() && sidesFile() &&
               misc() && header() && extras() && (writeMapFile() || fail("MAP.DAT cannot be written")) &&
               (writeStrategicPictures(s_, types_, palette_, made_) || fail("the strategic pictures cannot be written"));
    }

private:
    // Returns false so that a writer can end in "write(...) || fail(...)" and hand on a single
    // result.
    bool fail(const std::string& message) {
        diag_.error(s_.at, s_.folder + ": " + message);
        return false;
    }
    bool has(const char* file) const { return s_.files.count(file) > 0; }
    const SideArmySet& armySet(int side) const { return types_.sides[side].armySet; }

    bool cities() {
        Namer namer(names_.cities, 31);
        std::vector<CityFileRecord> list;
        for (size_t i = 0; i < made_.cities.size(); ++i) {
            CityFileRecord c{};
            std::string name;
            if (!namer.next(name)) return fail("the city names run out");
            rec::setName(c.name, name.c_str());
            bool capital = std::find(capitals_.begin(), capitals_.end(), int(i)) != capitals_.end();
            c.percent = 100;
            c.x = int16_t(made_.cities[i].x);
            c.y = int16_t(made_.cities[i].y);
            // A capital has status 3, another city draws 1 to 3. The income follows from it:
            // status 1 gives 15 to 20, status 3 gives 25 to 30.
            c.status = uint8_t(capital ? 3 : 1 + rng_.below(3));
            c.income = uint8_t(10 + 5 * c.status + rng_.below(6));
            c.kind = uint8_t(s_.cityKinds[i % s_.cityKinds.size()]);
            // What it builds: the first regular type and one more (a capital
            // three more), each different, drawn from the regular types.
            const SideArmySet& set = armySet(kNeutralSide);
            std::vector<int> slots = {1, 2, 3, 4, 5, 6, 7};
            // Shuffles the seven slots. It runs for bare cities too, so turning bare_cities on
            // does not shift the later draws.
            for (size_t k = slots.size(); k > 1; --k) std::swap(slots[k - 1], slots[size_t(rng_.below(int(k)))]);
            const int made = s_.bareCities ? 0 : capital ? 4 : 2;
            // Slot 0 is always the first type and is not among the shuffled ones, so no slot is
            // used twice. A capital takes the first three of the shuffled slots after it, another
            // city just one.
            if (made) rec::copyName(c.productionName[0], set.regular[0]);
            for (int k = 1; k < made; ++k) rec::copyName(c.productionName[k], set.regular[slots[size_t(k - 1)]]);
            list.push_back(c);
        }
        // The mana sources draw from a generator of their own, so that a
        // sample without them is laid out as before.
        if (s_.manaCities > 0) {
            KitRandom mana(s_.seed ^ 0x6D616E61u);
            for (CityFileRecord& c : list) {
                // manaCities is a percentage: at 100 every city gets mana, at 30 about three in
                // ten. A city passed over keeps zero in both fields.
                if (mana.below(100) >= s_.manaCities) continue;
                c.incomeValue = uint8_t(mana.between(1, 3));
                c.extra169 = uint8_t(mana.between(1, 4));
            }
        }
        // Same order as made_.cities, so one index serves for a city's square and its name in the
        // steps below.
        cityNames_.clear();
        for (const auto& c : list) cityNames_.push_back(c.name);
        rec::RecordWriter w;
        if (!layCityFile(w, list) || !w.save("CITY.DAT", kFolderScenario)) return fail("CITY.DAT cannot be written");

        std::vector<CityIniRecord> capitals, further;
        // CITY.INI knows a city by its name, not by its number, which is why the names have to be
        // distinct.
        for (size_t k = 0; k < s_.sides.size(); ++k) {
            CityIniRecord r{};
            r.percent = 100;
            r.side = int16_t(s_.sides[k]);
            rec::setName(r.cityName, cityNames_[size_t(capitals_[k])].c_str());
            capitals.push_back(r);
        }
        // With cities to spare, each side starts with the free city nearest
        // its capital as well.
        if (made_.cities.size() >= 2 * s_.sides.size()) {
            std::vector<int> given = capitals_;
            for (size_t k = 0; k < s_.sides.size(); ++k) {
                const Square& home = made_.cities[size_t(capitals_[k])];
                int best = -1, bestD = 1 << 30;
                for (size_t i = 0; i < made_.cities.size(); ++i) {
                    if (std::find(given.begin(), given.end(), int(i)) != given.end()) continue;
                    // The distance is the larger of the two offsets: 3 across and 4 down counts 4.
                    // On a tie the city that comes first in the list is kept.
                    int d = std::max(std::abs(made_.cities[i].x - home.x), std::abs(made_.cities[i].y - home.y));
                    if (d < bestD) bestD = d, best = int(i);
                }
                if (best < 0) break;
                // The city joins the taken ones at once, so the next side cannot be given it as
                // well. Sides choose in source order, and an earlier side may take a city that
                // lies nearer to a later one.
                given.push_back(best);
                CityIniRecord r{};
                r.percent = 100;
                r.side = int16_t(s_.sides[k]);
                rec::setName(r.cityName, cityNames_[size_t(best)].c_str());
                further.push_back(r);
            }
        }
        rec::RecordWriter ini;
        if (!layCityIni(ini, capitals, further) || !ini.save("CITY.INI", kFolderScenario))
            return fail("CITY.INI cannot be written");
        // The map marks each city with the owner CITY.INI gives it, as the
        // editor marks the cities it reads, so that an editor's save of an
        // unchanged sample writes back the map it read.
        std::vector<int> owner(list.size(), kNeutralSide);
        for (const auto* group : {&capitals, &further})
            for (const CityIniRecord& r : *group)
                for (size_t i = 0; i < list.size(); ++i)
                    if (owner[i] == kNeutralSide && cityNames_[i] == r.cityName) owner[i] = r.side;
        // The mark carries just the fields set here. It changes the map in memory, which is saved
        // at the end of write().
        for (size_t i = 0; i < list.size(); ++i) {
            CityRecord mark{};
            mark.x = list[i].x;
            mark.y = list[i].y;
            mark.owner = uint8_t(owner[i]);
            mark.status = list[i].status;
            mark.kind = list[i].kind;
            markCity(mark);
        }

        // The area records are made from the city squares and names, with the game's own name for
        // the land that belongs to no city.
        std::vector<AreaCity> cities;
        for (size_t i = 0; i < made_.cities.size(); ++i)
            cities.push_back(AreaCity{made_.cities[i].x, made_.cities[i].y, cityNames_[i]});
        return writeAreaFile(cityLandsRecords(cities, gameWildernessName())) || fail("AREA.DAT cannot be written");
    }

    bool ruins() {
        // Without the optional file this step succeeds and leaves ruinNames_ empty. The source
        // check asks for RUIN as soon as a scenario has ruins, so placed items still find their
        // names.
        if (!has("RUIN")) return true;
        Namer namer(names_.ruins, 15);
        std::vector<RuinFileRecord> list;
        for (size_t i = 0; i < made_.ruins.size(); ++i) {
            RuinFileRecord r{};
            std::string name;
            if (!namer.next(name)) return fail("the ruin names run out");
            rec::setName(r.name, name.c_str());
            // The kinds go round in turn, so each is used before one comes again.
            r.kind = uint8_t(i % kRuinKinds);
            r.percent = 100;
            r.x = int16_t(made_.ruins[i].x);
            r.y = int16_t(made_.ruins[i].y);
            r.guardianChoice = -1;
            // Everything is allowed at first, and the cases below take away what a special ruin
            // must not hold.
            r.allowMana = r.allowGold = r.allowItem = r.allowSage = r.allowAllies = 1;
            // The first case that fits wins. With both a hidden and an ally ruin, ruin 0 is
            // hidden, 1 holds allies and 2 the reward; without a hidden one, allies are in 0 and
            // the reward in 1. gold_ruins comes before these and takes every ruin it reaches.
            if (i == 0 && s_.sageRuin) {
                // Unguarded, in plain sight, a sage alone.
                r.guardianChoice = -2;
                r.allowMana = r.allowGold = r.allowItem = r.allowAllies = 0;
            } else if (s_.goldRuins) {
                // Unguarded, in plain sight, holding gold alone.
                r.guardianChoice = -2;
                r.allowMana = r.allowItem = r.allowSage = r.allowAllies = 0;
            } else if (i == 0 && s_.hiddenRuin) {
                // Hidden, guarded, and holding only a valuable item.
                r.valuable = 1;
                r.allowMana = r.allowGold = r.allowSage = r.allowAllies = 0;
            } else if (i == size_t(s_.hiddenRuin) && s_.allyRuin) {
                r.allowMana = r.allowGold = r.allowItem = r.allowSage = 0;
            } else if (i == size_t(s_.hiddenRuin) + size_t(s_.allyRuin) && !s_.reward.name.empty()) {
                // The named reward alone, in plain sight.
                r.allowMana = r.allowGold = r.allowItem = r.allowSage = r.allowAllies = 0;
                r.allowReward = 1;
                rec::setName(r.rewardName, s_.reward.name.c_str());
                // The reward's effect is stored as the raw bytes of an effect record. The
                // assertion stops the build if the two sizes ever part, as the copy would then be
                // cut or run over.
                EffectRecord effect{};
                effect.opcode = int16_t(s_.reward.effect);
                effect.operand1 = int16_t(s_.reward.value);
                static_assert(sizeof effect == sizeof r.rewardValue);
                std::memcpy(r.rewardValue, &effect, sizeof effect);
            }
            list.push_back(r);
        }
        for (const auto& r : list) ruinNames_.push_back(r.name);
        // Marked as the editor marks a ruin it reads: unknown to every side.
        for (const auto& r : list) markRuin(r.x, r.y, 0xFF, r.kind);
        return writeRuinFile(list) || fail("RUIN.DAT cannot be written");
    }

    bool sites() {
        if (!has("SITE")) return true;
        Namer namer(names_.sites, 15);
        std::vector<SiteFileRecord> list;
        for (size_t i = 0; i < made_.sites.size(); ++i) {
            SiteFileRecord r{};
            std::string name;
            if (!namer.next(name)) return fail("the site names run out");
            rec::setName(r.name, name.c_str());
            // The scenario's kinds go round in turn: kinds 2 and 5 give the sites 2, 5, 2, 5.
            r.kind = uint8_t(s_.siteKinds[i % s_.siteKinds.size()]);
            r.percent = 100;
            r.x = int16_t(made_.sites[i].x);
            r.y = int16_t(made_.sites[i].y);
            list.push_back(r);
        }
        // The mark needs the site's type as well as its kind; the mask keeps the index within 0 to
        // 7.
        for (const auto& r : list) markSite(r.x, r.y, r.kind, r.state, types_.sites[size_t(r.kind & 7)]);
        return writeSiteFile(list) || fail("SITE.DAT cannot be written");
    }

    bool heroes() {
        if (!s_.heroes) return true;
        // Two namers live side by side here, each with its own list of taken names, so a man and a
        // woman could still share a name.
        Namer male(names_.heroesMale, 15), female(names_.heroesFemale, 15);
        std::vector<HeroIniRecord> list;
        for (size_t k = 0; k < s_.sides.size(); ++k) {
            int side = s_.sides[k];
            HeroIniRecord h{};
            h.percent = 100;
            Square at = made_.cities[size_t(capitals_[k])];
            if (!s_.placedHeroes.empty()) {
                // A laid-out sample places its heroes itself.
                auto placed = std::find_if(s_.placedHeroes.begin(), s_.placedHeroes.end(),
                                           [side](const ScenarioSource::PlacedHero& p) { return p.side == side; });
                // As soon as one hero is placed, a side without a placed hero gets none. Of
                // several placed for one side, the first is used.
                if (placed == s_.placedHeroes.end()) continue;
                at = {placed->x, placed->y};
            }
            h.x = int16_t(at.x);
            h.y = int16_t(at.y);
            h.side = int16_t(side);
            // Sides with an even number get a man and odd ones a woman; the number also picks the
            // class, which goes round by kHeroSetsPerSide.
            h.sex = int16_t(side % 2);
            std::string name;
            if (!(h.sex ? female : male).next(name)) return fail("the hero names run out");
            rec::setName(h.name, name.c_str());
            h.heroClass = int16_t(side % kHeroSetsPerSide);
            h.level = 1;
            // Every hero of the scenario knows the same spells, one in each effect slot.
            for (size_t i = 0; i < s_.heroSpells.size() && i < 10; ++i) {
                h.effect[i].opcode = kEffectSpell;
                rec::setName(h.effect[i].name, s_.heroSpells[i].c_str());
            }
            // The hero starts with the strength, moves and hits of the type its side names for
            // this class. The names are compared without case, and one that matches no type leaves
            // the three at zero.
            const char* setName = armySet(side).heroType[h.heroClass];
            for (const auto& [file, set] : types_.heroes)
                if (strcasecmp(file.c_str(), setName) == 0) {
                    h.strength = set.strength;
                    h.moves = set.moves;
                    h.hits = set.hits;
                }
            list.push_back(h);
            // Kept for items(), which gives carried items to the first name here.
            heroNames_.push_back(name);
        }
        return writeHeroIni(list) || fail("HERO.INI cannot be written");
    }

    bool armies() {
        if (!has("ARMY")) return true;
        std::vector<ArmyIniRecord> list;
        // Each stack is made of its side's first regular type.
        for (const ScenarioSource::PlacedStack& st : s_.stacks) {
            ArmyIniRecord a{};
            a.percent = 100;
            a.x = int16_t(st.x);
            a.y = int16_t(st.y);
            a.number = int16_t(st.number);
            a.side = int16_t(st.side);
            rec::copyName(a.typeName, armySet(st.side).regular[0]);
            list.push_back(a);
        }
        // The condition on the stacks keeps this loop from running when the source places its own.
        // Otherwise each side gets two armies of its first regular type on its capital.
        for (size_t k = 0; k < s_.sides.size() && s_.stacks.empty(); ++k) {
            ArmyIniRecord a{};
            a.percent = 100;
            const Square& home = made_.cities[size_t(capitals_[k])];
            a.x = int16_t(home.x);
            a.y = int16_t(home.y);
            a.number = 2;
            a.side = int16_t(s_.sides[k]);
            rec::copyName(a.typeName, armySet(s_.sides[k]).regular[0]);
            list.push_back(a);
        }
        if (s_.neutralStacks) {
            // A neutral stack keeping watch beside the first ruin (or the
            // middle of the map).
            Square at{gMapHeader.width / 2, gMapHeader.height / 2};
            if (!made_.ruins.empty()) at = made_.ruins[0];
            Square free;
            // The ruin's own square is not meant for the stack, so a free one nearby is looked
            // for. Having none is an error, as the source asked for the stack.
            if (!freeLandNear(at, free)) return fail("no square for the neutral stack");
            ArmyIniRecord a{};
            a.percent = 100;
            a.x = int16_t(free.x);
            a.y = int16_t(free.y);
            a.number = 2;
            a.side = kNeutralSide;
            rec::copyName(a.typeName, armySet(kNeutralSide).group3[0]);
            list.push_back(a);
        }
        return writeArmyIni(list) || fail("ARMY.INI cannot be written");
    }

    // Looks at growing squares around the place, up to seven steps away, and takes the first that
    // fits. The middle is tested too, so the centre of the map can itself be chosen if nothing
    // stands there. False leaves out unchanged.
    bool freeLandNear(Square from, Square& out) {
        for (int r = 1; r < 8; ++r)
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx) {
                    const MapCell* c = mapCellAt(from.x + dx, from.y + dy);
                    // A square off the map gives no cell, so a place near the edge needs no check
                    // of its own.
                    if (!c || c->feature() != kFeatureNone || c->terrain() >= 11) continue;
                    int cls = types_.terrain[c->terrain()].moveClass;
                    // Move classes 1, 4 and 5 are passed over; the random set gives them to water,
                    // mountains and crags.
                    if (cls == 1 || cls == 4 || cls == 5) continue;
                    out = {from.x + dx, from.y + dy};
                    return true;
                }
        return false;
    }

    // DIPLOM.INI's value for two sides at war.
    static constexpr int kRelationWar = 3;

    bool relations() {
        if (!has("DIPLOM")) return true;
        std::vector<DiplomIniRecord> list;
        // Each pair of sides is written once, the earlier side first: four sides make six records.
        for (size_t a = 0; a < s_.sides.size(); ++a)
            for (size_t b = a + 1; b < s_.sides.size(); ++b) {
                DiplomIniRecord d{};
                d.percent = 100;
                d.sideA = int16_t(s_.sides[a]);
                d.sideB = int16_t(s_.sides[b]);
                d.kind = 0;
                // At war is drawn too, so that the rest of the scenario is
                // the same whichever relation it names.
                const int drawn = s_.relations ? int(rng_.below(4)) : 0;
                // Without relations the value is 0 and nothing is drawn; 1 keeps the drawn value
                // from 0 to 3, and 2 draws it but writes war.
                d.value = int16_t(s_.relations == 2 ? kRelationWar : drawn);
                list.push_back(d);
            }
        return writeDiplomIni(list) || fail("DIPLOM.INI cannot be written");
    }

    bool items() {
        if (!has("ITEM")) return true;
        ItemListFile lists{};
        lists.percent = int16_t(s_.chance);
        // The lists fill the record from its first entry, and the entries left over stay empty.
        // The source check has already limited both to 16.
        for (size_t i = 0; i < s_.items.size(); ++i) rec::setName(lists.always[i], s_.items[i].c_str());
        for (size_t i = 0; i < s_.chanceItems.size(); ++i) rec::setName(lists.chance[i], s_.chanceItems[i].c_str());
        static const char* const kArtifacts[] = {"artwhite", "artyello", "artorang", "artred",
                                                 "artgreen", "artblue",  "artcyan",  "artblack"};
        if (s_.special)
            for (int i = 0; i < 8; ++i) rec::setName(lists.special[i], kArtifacts[i]);
        if (!writeItemList(lists)) return fail("ITEM.DAT cannot be written");
        std::vector<ItemPlacement> places;
        // The number sets exactly one of three flags: 0 for a random square, 1 for a hero, 2 for a
        // ruin. The target is the name of that hero or ruin and is empty for a square.
        auto place = [&](const std::string& item, int how, const std::string& target) {
            ItemPlacement p{};
            rec::setName(p.shortName, item.c_str());
            p.toRandomSquare = how == 0;
            p.toHero = how == 1;
            p.toRuin = how == 2;
            p.percent = 100;
            rec::setName(p.target, target.c_str());
            places.push_back(p);
        };
        // Carried items first, then those in ruins, then those on the map,
        // the order the editor writes them in.
        for (const auto& item : s_.placeHero) place(item, 1, heroNames_.at(0));
        // One item to a ruin, in order: the second item goes to the second ruin. at() throws on a
        // missing name, which the checks on the source are there to rule out.
        for (size_t i = 0; i < s_.placeRuin.size(); ++i) place(s_.placeRuin[i], 2, ruinNames_.at(i));
        for (const auto& item : s_.placeSquare) place(item, 0, "");
        return writeItemIni(places) || fail("ITEM.INI cannot be written");
    }

    bool sidesFile() {
        SidesFileRecord sides[kSidesWithNeutral] = {};
        for (int side = 0; side < kSidesWithNeutral; ++side) {
            auto it = std::find(s_.sides.begin(), s_.sides.end(), side);
            // A side that does not take part keeps a record of zeros, so its present flag stays 0.
            // The neutral side is written for every scenario, though the source does not list it.
            if (side != kNeutralSide && it == s_.sides.end()) continue;
            const SideSet& set = types_.sides[side];
            SidesFileRecord& r = sides[side];
            r.present = 1;
            rec::setName(r.name, set.name.c_str());
            rec::setName(r.text, set.text.c_str());
            for (int k = 0; k < 3; ++k) rec::setName(r.shield[k], set.shield[k].c_str());
            if (s_.advisors) rec::setName(r.pictureName, set.advisor.c_str());
            // For the neutral side the search found nothing, so its position must not be used; the
            // test comes first for that reason.
            r.control = side == kNeutralSide ? 0 : int16_t(s_.control[size_t(it - s_.sides.begin())]);
            r.gold = side == kNeutralSide ? 0 : s_.gold;
            if (side != kNeutralSide) {
                r.mana = int16_t(s_.mana);
                r.manaMax = int16_t(s_.manaMax);
                // The same condition that gives cities mana gives each side a value from 1 to 3:
                // side 0 gets 1, side 5 gets 3.
                if (s_.manaCities > 0) r.manaValue = int16_t(1 + side % 3);
            }
            r.armySet = set.armySet;
            if (side != kNeutralSide && s_.mercenaries) r.setupBytes[0] = 1;
            if (side != kNeutralSide && s_.heroItems) r.setupBytes[1] = 1;
        }
        return writeSidesFile(sides) || fail("SIDES.DAT cannot be written");
    }

    bool misc() {
        MiscFileRecord m{};
        rec::setName(m.goldPrefix, types_.goldPrefix.c_str());
        rec::setName(m.goldSuffix, types_.goldSuffix.c_str());
        // Ruin and site kinds keep the order of the type set, because ruins() and sites() write
        // kind numbers that count in that order. The random set's own file moves one site kind to
        // the front instead.
        for (int i = 0; i < kRuinKinds; ++i) rec::copyName(m.ruinKind[i], types_.ruins[size_t(i)].name);
        for (int i = 0; i < kSiteKinds; ++i) rec::copyName(m.siteKind[i], types_.sites[size_t(i)].name);
        for (int i = 0; i < kRuinKinds; ++i) m.guardian[i] = types_.guardian[i];
        for (int i = 0; i < kCityKinds; ++i) rec::setName(m.cityKind[i], types_.cities[size_t(i)].first.c_str());
        return writeMiscFile(m) || fail("MISC.DAT cannot be written");
    }

    bool header() {
        ScenarioHeader h{};
        rec::setName(h.folder, s_.folder.c_str());
        rec::setName(h.name, s_.name.c_str());
        rec::setName(h.secondName, s_.second.c_str());
        rec::setName(h.description, s_.text.c_str());
        return writeScenarioHeader(h) || fail("SCENARIO.DAT cannot be written");
    }

    // HEROID<side>.DAT of the first side: the first names of the hero name
    // lists, a man and a woman of each class in turn.
    bool heroIds() {
        // Four records: the first man, the first woman, the second man, the second woman, with
        // classes 0 to 3. So each list needs two lines in its first section.
        std::vector<HeroIdRecord> ids;
        for (int k = 0; k < 4; ++k) {
            const RuleList& list = k % 2 ? names_.heroesFemale : names_.heroesMale;
            size_t at = size_t(k / 2);
            if (list.sections.empty() || list.sections[0].lines.size() <= at)
                return fail("HEROID needs two names in each hero name list");
            HeroIdRecord r{};
            rec::setName(r.name, list.sections[0].lines[at].c_str());
            r.sex = int16_t(k % 2);
            r.heroClass = int16_t(k);
            ids.push_back(r);
        }
        rec::RecordWriter w;
        // The file starts with the number of records, so the list has to be complete before
        // anything is laid down.
        w.count(int16_t(ids.size()));
        for (const HeroIdRecord& r : ids) w.record(r);
        std::string name = "HEROID" + std::to_string(s_.sides.front()) + ".DAT";
        return w.save(name.c_str(), kFolderScenario) || fail(name + " cannot be written");
    }

    bool extras() {
        if (has("WORLD") && !writeScenarioWorld(worldNameField(types_.worldDisplay).c_str()))
            return fail("WORLD.DAT cannot be written");
        if (has("NAMES") && (!writeRuleList("HeroNmM.DAT", kFolderScenario, names_.hiredMale) ||
                             !writeRuleList("HeroNmF.DAT", kFolderScenario, names_.hiredFemale)))
            return fail("the hero name lists cannot be written");
        // heroIds() has already reported its reason, so no second message is added here.
        if (has("HEROID") && !heroIds()) return false;
        if (has("INTRO")) {
            // One paragraph a line, an empty line between paragraphs.
            std::vector<std::string> lines;
            for (const auto& p : s_.intro) {
                // The empty line goes before each paragraph but the first, so the text neither
                // starts nor ends with one.
                if (!lines.empty()) lines.push_back("");
                lines.push_back(p);
            }
            if (!writeTextLines("SCENARIO\\" + s_.folder + "\\INTRO.TXT", lines))
                return fail("INTRO.TXT cannot be written");
        }
        // A named reward's own text, read by the search dialog.
        if (!s_.reward.name.empty() &&
            !writeTextLines("SCENARIO\\" + s_.folder + "\\" + s_.reward.name + ".TXT", s_.reward.lines))
            return fail(s_.reward.name + ".TXT cannot be written");
        // The surrender conditions, section lines as the designer wrote them.
        if (has("RESIGN") && !writeTextLines("SCENARIO\\" + s_.folder + "\\RESIGN.TXT", s_.resign))
            return fail("RESIGN.TXT cannot be written");
        // The tutorial's hints are read from the game folder itself; its game
        // options (the first preset) from its own folder.
        if (!s_.tutorial.empty()) {
            // This file lies outside the scenario folder, so there is room for one tutorial: a
            // second scenario with hints would write over it.
            if (!writeTextLines("TUTORIAL.TXT", s_.tutorial)) return fail("TUTORIAL.TXT cannot be written");
            GameOptions options{};
            applyOptionPreset(0, options);
            if (!writeGameOptionsFile(kScenarioOptionsFile, kFolderScenario, options))
                return fail(std::string(kScenarioOptionsFile) + " cannot be written");
        }
        return true;
    }

    const ScenarioSource& s_;
    const TypeSet& types_;
    const NameLists& names_;
    const xPaletteFile& palette_;
    Diag& diag_;
    KitRandom rng_;
    MadeMap made_;
    // Filled by write() and its steps in order. The city names match made_.cities index by index
    // and the ruin names match made_.ruins; the hero names hold just the sides that got a hero.
    std::vector<int> capitals_;
    std::vector<std::string> cityNames_, ruinNames_, heroNames_;
};

}  // namespace

namespace {

// The palette entry of a colour scaled by percent.
int16_t shadeOf(const xPaletteFile& palette, const uint8_t (&rgb)[3], int percent) {
    uint8_t c[3];
    // Scaling can go past the top, so it is cut there: 240 at 115 percent would be 276 and becomes
    // 255, while 200 at 60 percent is 120.
    for (int i = 0; i < 3; ++i) c[i] = uint8_t(std::min(255, rgb[i] * percent / 100));
    return entryOf(palette, c);
}

// A scattered pattern: slot 1 at about one pixel in `every`, slot 0 elsewhere.
void speckle(TerrainColourRecord& r, int every) {
    // The pattern has eight rows of eight pixels, and the step of 3 a row moves the dots sideways
    // so that they form no columns. With every at 7, the first row has dots in columns 0 and 7,
    // the second in column 4.
    for (int i = 0; i < 64; ++i) r.pattern[i] = uint8_t((i * 5 + (i / 8) * 3) % every == 0 ? 1 : 0);
}

}  // namespace

TerrainColourFile terrainColoursOf(const TypeSet& types, const xPaletteFile& palette) {
    TerrainColourFile f{};
    f.featureColour = entryOf(palette, types.road[0].colour);
    f.cityColour = entryOf(palette, {240, 236, 224});
    // Stops at the smaller of the two limits, so neither the types nor the colour records are
    // overrun. Records beyond it stay zero.
    for (int t = 0; t < kTerrainTypes && t < kTerrainColourTypes; ++t) {
        const TerrainType& type = types.terrain[t];
        TerrainColourRecord& r = f.terrain[t];
        if (type.moveClass == 4 || type.moveClass == 5) {
            // Relief: slot 3 is level ground, lower slots face away from the
            // light, higher ones towards it.
            static constexpr int kShade[kTerrainColourSlots] = {60, 70, 80, 92, 104, 116, 128};
            // All seven slots are the type's own colour from 60 to 128 percent. Each is matched to
            // the nearest palette entry by itself, so close shades may end as the same entry.
            for (int k = 0; k < kTerrainColourSlots; ++k) r.slot[k] = shadeOf(palette, type.colour, kShade[k]);
            r.drawingKind = 2;
            r.heightThreshold = int16_t(type.moveClass == 4 ? 30 : 60);
            r.heightRoughness = int16_t(type.moveClass == 4 ? 0 : 2);
            continue;
        }
        r.drawingKind = 1;
        r.slot[0] = entryOf(palette, type.colour);
        // Water, class 1, gets lighter dots at 115 percent, other ground darker ones at 88. Water
        // also has fewer: about one pixel in 11 against one in 7.
        r.slot[1] = shadeOf(palette, type.colour, type.moveClass == 1 ? 115 : 88);
        speckle(r, type.moveClass == 1 ? 11 : 7);
    }
    // Slot 0 is the ground of the first terrain type and slots 1 to 4 are the wood from dark to
    // light. Without an overlay type the record stays zero.
    if (!types.overlay.empty()) {
        const uint8_t(&wood)[3] = types.overlay[0].colour;
        TerrainColourRecord& r = f.overlay;
        r.drawingKind = 6;
        r.slot[0] = entryOf(palette, types.terrain[0].colour);
        static constexpr int kShade[4] = {75, 85, 95, 108};
        for (int k = 0; k < 4; ++k) r.slot[k + 1] = shadeOf(palette, wood, kShade[k]);
    }
    return f;
}

StrategicPicture strategicTemplate(const TypeSet& types, const xPaletteFile& palette, int w, int h) {
    StrategicPicture p;
    p.width = w;
    p.height = h;
    p.pixels.assign(size_t(w) * size_t(h), entryOf(palette, types.terrain[0].colour));
    // Palette values run to 63 and picture colours are bytes, so each is multiplied by four: 63
    // becomes 252.
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) p.rgb[i][c] = uint8_t(palette.rgb[i][c] * 4);
    return p;
}

bool compileScenarioSources(const std::string& scenariosDir, const TypeSet& types,
                            std::vector<ScenarioSource>& out, Diag& diag) {
    // The result is measured against this count, so errors that were in diag before the call do
    // not make it fail.
    size_t before = diag.errors().size();
    out.clear();
    std::vector<std::string> files;
    // A folder that cannot be read gives an empty list and so ends in the message about missing
    // sources.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(scenariosDir, ec))
        if (e.path().extension() == ".kit") files.push_back(e.path().string());
    // The system lists files in no fixed order. Sorting settles the order of Scenario.Lst and
    // which sample wins a tie when the editor's template is chosen.
    std::sort(files.begin(), files.end());
    if (files.empty()) diag.error(Origin{scenariosDir}, "no scenario sources");
    for (const auto& path : files) {
        std::string text, why;
        if (!readTextFile(path, text, &why)) {
            diag.error(Origin{path}, "cannot be read: " + why);
            continue;
        }
        ScenarioSource s;
        bool seen = false;
        for (const Record& r : parseSource(path, text, diag)) {
            if (r.kind == "scenario") {
                // A second scenario record is reported but still read into the same s, so its own
                // faults show too.
                if (seen) diag.error(r.at, "one scenario a file");
                seen = true;
                compileScenario(r, types, s, diag);
            } else if (r.kind == "intro") {
                s.intro = bareTexts(r, 255, diag);
            } else if (r.kind == "tutorial") {
                s.tutorial = bareTexts(r, 255, diag);
            } else if (r.kind == "resign") {
                s.resign = bareTexts(r, 255, diag);
            } else if (r.kind == "reward") {
                if (!s.reward.name.empty()) diag.error(r.at, "one reward a scenario");
                compileReward(r, s, diag);
            } else {
                diag.error(r.at, "unknown record kind " + r.kind);
            }
        }
        if (!seen) diag.error(Origin{path}, "no scenario record");
        // These checks wait until the whole file is read, as the records may stand in any order.
        // The reward's ruin comes on top of the hidden and the ally one.
        if (!s.reward.name.empty() && s.plan.ruins < int(s.hiddenRuin) + int(s.allyRuin) + 1)
            diag.error(Origin{path}, "a reward needs a ruin of its own");
        if (!s.reward.name.empty() && s.sageRuin) diag.error(Origin{path}, "a reward and sage_ruin want one ruin");
        if (s.files.count("INTRO") && s.intro.empty()) diag.error(Origin{path}, "the file INTRO needs an intro");
        // Fails in both directions: the file without its record, and the record without the file,
        // which would otherwise go unwritten without a word.
        if (s.files.count("RESIGN") != !s.resign.empty())
            diag.error(Origin{path}, "the file RESIGN and a resign record go together");
        // Folder names that differ only in case count as the same one.
        for (const auto& other : out)
            if (strcasecmp(other.folder.c_str(), s.folder.c_str()) == 0)
                diag.error(Origin{path}, "folder " + s.folder + " is used twice");
        out.push_back(s);
    }
    return diag.errors().size() == before;
}

namespace {

// The hint files the game opens from the scenario folder.
// Every tip file the game names, but the tutorial's own (TUTORIAL.TXT, in
// the game folder).
const char* const kHintFiles[] = {"T_TURN1.TXT",  "T_TURN2.TXT",  "T_SELECT.TXT", "T_GRPALL.TXT", "T_MOVE.TXT",
                                  "T_ENDTRN.TXT", "T_SEARCH.TXT", "T_FIGHT.TXT",  "T_HERO.TXT",   "T_MOVE1.TXT",
                                  "T_VICT.TXT",   "T_VECTOR.TXT", "T_PROD0.TXT",  "T_PROD1.TXT",  "T_HABIL.TXT",
                                  "T_HLEVEL.TXT"};

// Takes LF and CR LF alike. Empty lines in the middle are kept, while a newline at the very end
// adds no empty line: "a", LF, LF, "b", LF gives three lines.
void splitLines(const std::string& text, std::vector<std::string>& lines) {
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string l = text.substr(at, end - at);
        if (!l.empty() && l.back() == '\r') l.pop_back();
        lines.push_back(l);
        at = end + 1;
    }
}

// The game's text files: the source under data/texts, the file in the game folder.
struct GameTextFile {
    // The target also serves as the key in the compiled map and, later, as the path the text is
    // written to.
    const char* source;
    const char* target;
};
const GameTextFile kGameTextFiles[] = {{"HELP.TXT", "HELP.TXT"},
                                       {"CREDITS.TXT", "DATA\\CREDITS.TXT"},
                                       {"EDCREDITS.TXT", "EDDATA\\CREDITS.TXT"},
                                       {"EDNAMES.TXT", "EDDATA\\NAMES.TXT"},
                                       {"VECTOR.TXT", "DATA\\VECTOR.TXT"},
                                       {"VMOVEALL.TXT", "DATA\\VMOVEALL.TXT"},
                                       {"NETSTAT.TXT", "DATA\\NETSTAT.TXT"}};

// A missing file is reported and the next one is still read. The target's name decides on further
// checks: one containing NAMES or CREDITS first loses its empty last lines.
bool compileGameTexts(const std::string& dir, std::map<std::string, std::vector<std::string>>& out, Diag& diag) {
    bool ok = true;
    for (const GameTextFile& f : kGameTextFiles) {
        std::string path = dir + "/" + f.source, text, why;
        if (!readTextFile(path, text, &why)) {
            diag.error(Origin{path}, why + ": a text file of the game");
            ok = false;
            continue;
        }
        std::vector<std::string>& lines = out[f.target];
        splitLines(text, lines);
        // The editor's random names fill 16-byte name fields.
        if (std::string(f.target).find("NAMES") != std::string::npos) {
            while (!lines.empty() && lines.back().empty()) lines.pop_back();
            // Only empty lines at the end were removed, so the index plus one is still the line
            // number in the source. Fifteen characters leave room for the ending zero in a field
            // of 16.
            for (size_t i = 0; i < lines.size(); ++i)
                if (lines[i].empty() || lines[i].size() > 15) {
                    diag.error(Origin{path, int(i + 1)},
                               "an editor name is empty or longer than 15 characters");
                    ok = false;
                }
        }
        // Credits end on their "#E:" line; past the file's end they would
        // simply stop, without the closing pause.
        if (std::string(f.target).find("CREDITS") != std::string::npos) {
            while (!lines.empty() && lines.back().empty()) lines.pop_back();
            // The mark is compared without case and has to begin the last line; more text may
            // follow it there.
            if (lines.empty() || strncasecmp(lines.back().c_str(), "#E:", 3) != 0) {
                diag.error(Origin{path}, "the credits do not end with an \"#E:\" line");
                ok = false;
            }
        }
    }
    return ok;
}

// Reads each named hint file into lines under its own name. A missing file is an error, because
// writeSamplesHere copies the full set into every scenario folder.
bool compileHints(const std::string& dir, std::map<std::string, std::vector<std::string>>& out, Diag& diag) {
    bool ok = true;
    for (const char* name : kHintFiles) {
        std::string path = dir + "/" + name, text, why;
        if (!readTextFile(path, text, &why)) {
            diag.error(Origin{path}, why + ": a hint file every scenario holds");
            ok = false;
            continue;
        }
        std::vector<std::string>& lines = out[name];
        size_t at = 0;
        while (at < text.size()) {
            size_t end = text.find('\n', at);
            if (end == std::string::npos) end = text.size();
            std::string l = text.substr(at, end - at);
            if (!l.empty() && l.back() == '\r') l.pop_back();
            lines.push_back(l);
            at = end + 1;
        }
    }
    return ok;
}

}  // namespace

// The first four parts are compiled whatever happens to the others, so their faults show together.
// The scenarios wait for all of them, since they look up terrain, items and spells in the type
// set, and a broken set would add misleading errors.
bool compileSamples(const std::string& dataDir, SampleKit& out, Diag& diag) {
    bool ok = compileTypeSet(dataDir + "/types", out.types, diag);
    ok = compileNames(dataDir + "/names", out.names, diag) && ok;
    ok = compileHints(dataDir + "/hints", out.hints, diag) && ok;
    ok = compileGameTexts(dataDir + "/texts", out.gameTexts, diag) && ok;
    return ok && compileScenarioSources(dataDir + "/scenarios", out.types, out.scenarios, diag);
}

// The lines go in by number, so an advisor's line i is verdict string i; the rest of the file
// stays zero.
VerdictFile advisorVerdictFile(const Advisor& advisor) {
    VerdictFile file{};
    for (int i = 0; i < kVerdictStrings; ++i) setVerdictString(file, i, advisor.line[i]);
    return file;
}

namespace {

// Every advisor's picture and verdict file in ADVISOR\.
void writeAdvisors(const TypeSet& types, const xPaletteFile& palette, Diag& diag) {
    std::error_code ec;
    std::filesystem::create_directories("ADVISOR", ec);
    // The inks are matched to the palette once and then used for all the pictures.
    const kitart::ArtPalette inks = kitart::resolveInks(palette);
    for (const Advisor& a : types.advisors) {
        const std::string stem = "ADVISOR/" + a.name;
        const std::vector<uint8_t> picture = kitart::advisorPicture(a.look).bmp(inks);
        if (!plat::writeFileAtomic(stem + ".BMP", picture.data(), picture.size()))
            diag.error(Origin{stem + ".BMP"}, "cannot be written");
        const std::string verdicts = "ADVISOR/" + verdictFileName(a.name);
        if (!writeVerdictFile(verdicts.c_str(), 0, advisorVerdictFile(a)))
            diag.error(Origin{verdicts}, "cannot be written");
    }
}

}  // namespace

namespace {

// Every type the kit writes is standard: the editor never packs one and a
// package never replaces one.
void writeStandardTypeLists(const TypeSet& types, Diag& diag) {
    // One list for each kind of type, in the order of the type set. The heroes go in under the
    // name their set is stored by, the others under the name in their record.
    std::vector<std::string> armies, heroes, spells, sites, items;
    for (const ArmyTypeRecord& a : types.armies) armies.push_back(rec::nameOf(a.shortName));
    for (const auto& [name, set] : types.heroes) heroes.push_back(name);
    for (const SpellRecord& sp : types.spells) spells.push_back(rec::nameOf(sp.name));
    for (const SiteType& t : types.sites) sites.push_back(rec::nameOf(t.name));
    for (const ItemRecord& i : types.items) items.push_back(rec::nameOf(i.shortName));
    const std::pair<const char*, const std::vector<std::string>*> lists[] = {
        {"Army.Lst", &armies}, {"Hero.Lst", &heroes}, {"Spell.Lst", &spells}, {"Site.Lst", &sites}, {"Item.Lst", &items}};
    for (const auto& [file, names] : lists)
        if (!writeTextLines(std::string("EdData\\") + file, *names))
            diag.error(Origin{std::string("EdData/") + file}, "cannot be written");
}

// The editor's six terrain sets for new scenarios: each the kit's one set,
// its templates taken from the sample with the most sides present, under an
// empty header. Its strategic pictures are the blank templates of
// RANDOM\GRASS\ (written first), as a new scenario's map is empty: never
// the sample's map.
void writeTerrainSets(const std::vector<ScenarioSource>& scenarios, Diag& diag) {
    static const char* const kSets[] = {"Grass", "Dungeon", "Outlands", "Citadel", "Cavern", "Plains"};
    static const char* const kTemplates[] = {"SIDES.DAT", "MISC.DAT",    "TERRAIN.DAT", "TERRCOL.DAT",
                                             "ITEM.DAT",  "HERONMM.DAT", "HERONMF.DAT"};
    static const char* const kBlankPictures[] = {"STRAT_L.BMP", "STRAT_S.BMP"};
    std::string from;
    size_t most = 0;
    for (const auto& s : scenarios) {
        // By the game's reader: a sample whose SIDES.DAT is not whole is no
        // template.
        const std::string path = "SCENARIO\\" + s.folder + "\\SIDES.DAT";
        SidesFileRecord sides[kSidesWithNeutral];
        rec::RecordReader f;
        if (!f.openIfPresent(path.c_str(), 0)) continue;
        // A missing file was passed over without a word just above, but one that is there and too
        // short is reported, with the reader's own reason.
        if (readSidesRecords(f, sides) < kSidesWithNeutral) {
            diag.error(Origin{"SCENARIO/" + s.folder + "/SIDES.DAT"}, loadErrorText());
            continue;
        }
        size_t present = 0;
        // The neutral side stands outside this range and is not counted, as it is present in every
        // sample anyway.
        for (int k = 0; k < kSides; ++k) present += sides[k].present != 0;
        // Only a larger number replaces the choice, so on a tie the earlier scenario stays. The
        // test for an empty name lets the first readable sample in.
        if (from.empty() || present > most) from = s.folder, most = present;
    }
    // Without one readable sample there is nothing to copy, and no terrain set is written.
    if (from.empty()) return;
    for (const char* set : kSets) {
        const std::string dir = std::string("EdData\\") + set;
        plat::makeDir(dir);
        // A template the sample does not have is left out without an error, since a scenario may
        // do without files such as ITEM.DAT and the name lists. One that is there but cannot be
        // copied is reported.
        for (const char* t : kTemplates)
            if (plat::fileExists("SCENARIO\\" + from + "\\" + t) &&
                !plat::copyFile("SCENARIO\\" + from + "\\" + t, dir + "\\" + t, kMaxPictureFileBytes))
                diag.error(Origin{"EdData/" + std::string(set) + "/" + t}, "cannot be written");
        for (const char* t : kBlankPictures)
            if (!plat::copyFile(std::string(kStrategicTemplateFolder) + t, dir + "\\" + t, kMaxPictureFileBytes))
                diag.error(Origin{"EdData/" + std::string(set) + "/" + t}, "cannot be written");
        // Written fresh, not copied, so that the chosen sample's name and text do not turn up in a
        // new scenario.
        if (!writeScenarioHeaderFile((dir + "\\SCENARIO.DAT").c_str(), 0, ScenarioHeader{}))
            diag.error(Origin{"EdData/" + std::string(set) + "/SCENARIO.DAT"}, "cannot be written");
    }
}

}  // namespace

// Writes everything into the current folder, so the caller must have changed to the game folder
// first. Apart from the type files, a failure is put in diag and the work goes on; the result
// covers all errors diag holds, earlier ones included.
bool writeSamplesHere(const SampleKit& kit, const xPaletteFile& palette, Diag& diag) {
    const TypeSet& types = kit.types;
    const NameLists& names = kit.names;
    const std::vector<ScenarioSource>& scenarios = kit.scenarios;
    registerGamePaths();
    setDataOverride(false);
    makeGameFolders();
    // Stops at once, as the one failure here that makes the rest pointless: everything after it is
    // built on these types.
    if (!writeTypeFiles(types, diag)) return false;
    writeAdvisors(types, palette, diag);
    if (!writeStrategicTemplates(types, palette)) diag.error(Origin{"RANDOM/GRASS"}, "cannot be written");
    // The site names a random scenario's link sites are named from.
    if (!writeRuleList(kLinkSiteNames, kFolderCurrent, names.sites))
        diag.error(Origin{"RANDOM/GRASS/SITENAME.TXT"}, "cannot be written");
    writeRandomSet(kit, palette, diag);
    for (const auto& s : scenarios) {
        // The result is not used, because the writer has put its reason in diag. The hints and the
        // other scenarios are written even if this one failed.
        ScenarioWriter(s, types, names, palette, diag).write();
        for (const auto& [name, lines] : kit.hints)
            if (!writeTextLines("SCENARIO\\" + s.folder + "\\" + name, lines))
                diag.error(Origin{"SCENARIO/" + s.folder + "/" + name}, "cannot be written");
    }
    // Lets go of the last scenario, so that it is no longer the chosen one while the shared files
    // are written.
    setScenarioName("");
    for (const auto& [name, lines] : kit.gameTexts)
        if (!writeTextLines(name, lines)) diag.error(Origin{name}, "cannot be written");

    // The computer sides' default army sets, one per side, from the side's
    // own types.
    for (int side = 0; side < kSides; ++side) {
        // The values vary with the side's number. Side 3 gets valueA 8, gold 350, kind 3 and mana
        // 2 of 10; side 4 gets valueA 5, gold 400 and kind 0, and with kind 0 no mana.
        ArmySetRecord set{};
        set.valueA = int16_t(5 + side % 4);
        set.option1 = 1;
        set.option2 = uint8_t(side % 2);
        set.gold = 200 + 50 * side;
        set.kind = int16_t(side % 4);
        set.manaMax = int16_t(set.kind ? 10 : 0);
        set.mana = int16_t(set.kind ? 2 : 0);
        // Copies the side's whole set, its name included. The set's own name is put in below, so
        // that step has to come after this one.
        set.set = types.sides[size_t(side)].armySet;
        std::string stem = defaultArmySetFile(side);
        // The set is named after its file, without the ending: what stands before the first dot.
        stem = stem.substr(0, stem.find('.'));
        rec::setName(set.set.setName, stem.c_str());
        if (!writeArmySetFile(defaultArmySetFile(side), kFolderArmySets, set))
            diag.error(Origin{std::string("PGS/") + defaultArmySetFile(side)}, "cannot be written");
    }
    if (!saveCombatOptions(defaultCombatOptions())) diag.error(Origin{kCombatOptionsFile}, "cannot be written");
    WorldHeader world{};
    rec::setName(world.id, types.worldName.c_str());
    rec::setName(world.displayName, types.worldDisplay.c_str());
    std::string worldFile = types.worldName + ".DAT";
    // The file name is in capitals whatever the source writes, while the id inside the header
    // keeps its own spelling.
    std::transform(worldFile.begin(), worldFile.end(), worldFile.begin(), ::toupper);
    if (!writeWorldHeader(worldFile.c_str(), world)) diag.error(Origin{"WORLD/" + worldFile}, "cannot be written");
    std::vector<std::string> list;
    // Every compiled scenario is listed, in the sorted order of the source files.
    for (const auto& s : scenarios) list.push_back(s.folder);
    if (!writeTextLines("EdData\\Scenario.Lst", list)) diag.error(Origin{"EdData/Scenario.Lst"}, "cannot be written");
    writeStandardTypeLists(types, diag);
    // Comes last because it reads back the SIDES.DAT of the scenarios and copies the blank
    // pictures, all written above.
    writeTerrainSets(scenarios, diag);
    return diag.ok();
}

// Compiles everything before it touches the game folder, so a fault in the sources leaves an
// existing folder as it was. Only then does it change to that folder, write the samples and
// campaigns, and change back.
bool writeScenarios(const std::string& dataDir, const std::string& gameDir, Diag& diag) {
    std::string paletteSource = dataDir + "/palette.kit", text, why;
    if (!readTextFile(paletteSource, text, &why)) {
        diag.error(Origin{paletteSource}, why + ": the palette the strategic pictures are drawn in");
        return false;
    }
    xPaletteFile palette{};
    compilePalette(paletteSource, parseSource(paletteSource, text, diag), palette, diag);
    SampleKit samples;
    compileSamples(dataDir, samples, diag);
    // The one test for the palette and the samples together, which is why their own results are
    // not looked at above.
    if (!diag.ok()) return false;
    std::error_code ec;
    fs::create_directories(gameDir, ec);
    // Made absolute before the folder changes, as a relative path would afterwards be looked for
    // inside the game folder. The campaigns are still read from it.
    const std::string data = fs::absolute(dataDir).string();
    fs::path old = fs::current_path();
    fs::current_path(gameDir, ec);
    // This also catches a folder that could not be created above. The current folder has not
    // changed at this point, so there is nothing to put back.
    if (ec) {
        diag.error(Origin{gameDir}, "no such game folder");
        return false;
    }
    bool ok = writeSamplesHere(samples, palette, diag);
    // The campaigns are written even if the samples had faults, so both sets of errors are
    // reported in one run.
    ok = writeCampaignsHere(data, diag) && ok;
    fs::current_path(old);
    return ok;
}

}  // namespace kit
