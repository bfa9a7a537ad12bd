// thn3kit scenarios: the type files (data/types/) and the sample scenarios
// (data/scenarios/), written into the game folder through the game's own
// writers; with DATA\COMBAT.DAT, the default world's WORLD\ header and
// EdData\Scenario.Lst.
#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/state/verdict_file.h"
#include "engine/gfx/palette_file.h"
#include "game/map/strategic_pictures.h"
#include "game/state/rule_lists.h"
#include "tools/thn3kit/diag.h"
#include "tools/thn3kit/map_maker.h"
#include "tools/thn3kit/type_sources.h"

namespace kit {

// One sample as its source describes it.
struct ScenarioSource {
    Origin at;
    std::string folder, name, second, text;
    uint64_t seed = 0;
    MapPlan plan;
    std::vector<int> sides;
    std::vector<int> control;  // per present side: -1 human, 0..2 computer kinds
    int gold = 0;
    std::vector<int> cityKinds{0}, siteKinds{0};
    bool hiddenRuin = false, allyRuin = false;
    bool heroes = false, neutralStacks = false, special = false;
    // DIPLOM.INI's relation of every pair: 0 allied, 1 drawn, 2 at war.
    int relations = 0;
    std::vector<std::string> items, chanceItems;
    int chance = 100;
    std::vector<std::string> placeSquare, placeRuin, placeHero;
    // The spells every starting hero knows, and each side's mana at the
    // start and at most.
    std::vector<std::string> heroSpells;
    int mana = 0, manaMax = 0;
    // The percent of cities that hold a mana source (a kind 1..3 and an
    // amount 1..4); when above 0 every side has a kind of magic, 1 + side
    // mod 3, and so draws mana from the sources of its own and the nearby
    // kind.
    int manaCities = 0;
    // A laid-out sample: stacks placed on squares (ARMY.INI holds only
    // these), heroes placed on squares (HERO.INI holds only these), ruins
    // unguarded, in plain sight and holding gold.
    struct PlacedStack {
        int side = 0, x = 0, y = 0, number = 1;
    };
    struct PlacedHero {
        int side = 0, x = 0, y = 0;
    };
    std::vector<PlacedStack> stacks;
    std::vector<PlacedHero> placedHeroes;
    bool goldRuins = false;
    // The first ruin unguarded, in plain sight, holding a sage alone.
    bool sageRuin = false;
    // Cities with nothing to build, so that none starts with a garrison.
    bool bareCities = false;
    // The sides named by their advisors (SIDES.DAT's picture names); 0 leaves
    // the names empty, for a sample only the computer plays.
    bool advisors = true;
    // Every side of the scenario may be offered mercenaries (SIDES.DAT's
    // first set-up byte, the side's mercenary flag).
    bool mercenaries = false;
    // Every side's heroes may sell items on the hero items screen (SIDES.DAT's
    // second set-up byte).
    bool heroItems = false;
    std::set<std::string> needs;  // "bridge", "diagonal": the map must show them
    std::set<std::string> files;  // the optional files written
    std::vector<std::string> intro, tutorial;
    std::vector<std::string> resign;  // RESIGN.TXT's lines, as they stand
    // A named reward: the ruin after the hidden and the ally ones holds it
    // alone (an ability of the effect table, as item effects give it), and
    // "NAME.TXT" in the scenario folder tells of it (the search shows it).
    struct Reward {
        std::string name;  // at most 8 characters, a plain file name
        int effect = 0, value = 0;
        std::vector<std::string> lines;
    };
    Reward reward;
};

// Parses every data/scenarios/*.kit (in name order).
bool compileScenarioSources(const std::string& scenariosDir, const TypeSet& types,
                            std::vector<ScenarioSource>& out, Diag& diag);

// Everything the step writes, compiled: the type set, the name lists
// (data/names/, the game's rule-list form) and the samples.
struct SampleKit {
    TypeSet types;
    struct Names {
        RuleList cities, ruins, sites, heroesMale, heroesFemale;
        // The scenario's lists for heroes offered for hire (HeroNmM.DAT and
        // HeroNmF.DAT): every name they compose fits the hero's 15 characters.
        RuleList hiredMale, hiredFemale;
    } names;
    std::vector<ScenarioSource> scenarios;
    // The one-time hint files every scenario folder holds (data/hints):
    // file name, then its lines.
    std::map<std::string, std::vector<std::string>> hints;
    // The game's own text files (data/texts): their path in the game
    // folder, then their lines.
    std::map<std::string, std::vector<std::string>> gameTexts;
};
bool compileSamples(const std::string& dataDir, SampleKit& out, Diag& diag);

// An advisor's verdict file (verdict_file.h): each string cut to fit its
// field, the rest zeros.
VerdictFile advisorVerdictFile(const Advisor& advisor);

// Writes the compiled samples into the current folder (the game folder),
// the strategic pictures in `palette`.
bool writeSamplesHere(const SampleKit& kit, const xPaletteFile& palette, Diag& diag);

// The whole step: compiles data/types, data/names, data/scenarios and the
// palette, then writes everything into gameDir; nothing is written when a
// source is wrong.
bool writeScenarios(const std::string& dataDir, const std::string& gameDir, Diag& diag);

// The colours the strategic pictures are rendered in, from the types'
// colours: relief by shades for hills and mountains, speckled plains, wood
// in mottled shades, roads and city marks on top.
TerrainColourFile terrainColoursOf(const TypeSet& types, const xPaletteFile& palette);
// A template picture for the renderer: w x h in the first terrain's colour,
// with the kit palette's colour table.
StrategicPicture strategicTemplate(const TypeSet& types, const xPaletteFile& palette, int w, int h);

}  // namespace kit
