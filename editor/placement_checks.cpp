#include "editor/placement_checks.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "editor/ed_record.h"
#include "editor/scenario_writer.h"
#include "game/state/item_files.h"
#include "game/state/record_io.h"
#include "game/state/world_lookups.h"

namespace editor {

namespace {

// A side's own types: the game builds none of its further types in a city.
constexpr int kOwnerTypes = 8;

int edCities() { return std::clamp<int>(ed.nCity, 0, kCities); }
int edRuins() { return std::clamp<int>(ed.nRuin, 0, kRuins); }
int edSites() { return std::clamp<int>(ed.nSite, 0, kSites); }

// The groups of the `n` names `nameOf(i)` gives that are borne more than
// once, case ignored.
template <class NameOf>
std::vector<std::vector<int>> namesBorneTwice(int n, NameOf nameOf) {
    std::vector<std::vector<int>> groups;
    std::vector<bool> grouped(size_t(std::max(n, 0)), false);
    for (int i = 0; i < n; ++i) {
        if (grouped[size_t(i)]) continue;
        const std::string name = nameOf(i);
        std::vector<int> same = {i};
        for (int j = i + 1; j < n; ++j)
            if (!grouped[size_t(j)] && sameNameIgnoringCase(name, nameOf(j).c_str())) {
                same.push_back(j);
                grouped[size_t(j)] = true;
            }
        if (same.size() > 1) groups.push_back(same);
    }
    return groups;
}

// The owner the game gives a city: a side out of play leaves it neutral.
int ownerInGame(const EdCity& c) { return sideInPlay(c.owner) ? c.owner : kNeutralSide; }

// The first city whose four squares hold (x, y), as the game finds it.
int cityCovering(int x, int y) {
    for (int i = 0; i < edCities(); ++i) {
        const CityFileRecord& c = ed.City[i].file;
        if (x >= c.x && x <= c.x + 1 && y >= c.y && y <= c.y + 1) return i;
    }
    return -1;
}

// The hero slots HERO.INI lists, in its order (the order the game hires
// them in).
std::vector<int> heroesInIniOrder() {
    std::vector<int> out;
    for (int slot = 0; slot < kEdHeroes; ++slot)
        if (writtenHeroArmy(slot)) out.push_back(slot);
    return out;
}

int writtenHeroSide(int slot) { return writtenHeroArmy(slot)->army.owner(); }

bool heroCarriesItems(int slot) {
    for (const EdItem& it : ed.Hero[slot].items)
        if (it.item.shortName[0]) return true;
    return false;
}

void addHeroConcerns(std::vector<PlacementConcern>& out) {
    const std::vector<int> heroes = heroesInIniOrder();
    // A side takes a hero of a name it already has (exactly) no more.
    std::vector<bool> dropped(heroes.size(), false);
    for (size_t i = 0; i < heroes.size(); ++i) {
        if (dropped[i]) continue;
        const EdHero& h = ed.Hero[heroes[i]];
        PlacementConcern c{PlacementConcern::HeroesShareAName, {heroes[i]}, writtenHeroSide(heroes[i])};
        for (size_t j = i + 1; j < heroes.size(); ++j)
            if (!dropped[j] && writtenHeroSide(heroes[j]) == c.side &&
                std::strncmp(ed.Hero[heroes[j]].hero.name, h.hero.name, sizeof h.hero.name) == 0) {
                c.things.push_back(heroes[j]);
                dropped[j] = true;
            }
        if (c.things.size() > 1) out.push_back(c);
    }
    // ITEM.INI gives an item to the first hero of the name, case ignored,
    // whatever its side.
    const auto groups = namesBorneTwice(int(heroes.size()), [&](int i) { return rec::nameOf(ed.Hero[heroes[size_t(i)]].hero.name); });
    for (const std::vector<int>& group : groups) {
        bool astray = false;
        for (size_t k = 1; k < group.size(); ++k) astray = astray || heroCarriesItems(heroes[size_t(group[k])]);
        if (!astray) continue;
        PlacementConcern c{PlacementConcern::HeroItemsGoToAnother, {}};
        for (int i : group) c.things.push_back(heroes[size_t(i)]);
        out.push_back(c);
    }
}

void addArmyConcerns(std::vector<PlacementConcern>& out) {
    PlacementConcern c{PlacementConcern::ArmiesInOthersCities, {}};
    for (int i = 1; i < ed.nArmy && i < kEdArmySlots; ++i) {
        const EdArmy& a = ed.Army[i];
        if (!a.army.inUse() || a.army.isHero()) continue;
        const int city = cityCovering(a.army.x, a.army.y);
        if (city >= 0 && ownerInGame(ed.City[city]) != a.army.owner()) c.things.push_back(i);
    }
    if (!c.things.empty()) out.push_back(c);
}

// Where the first item of ITEM.DAT's lists that bears the name lies.
enum class Listed { Always, ByChance, Special, Not };
Listed itemListedAs(const ItemListFile& list, const char* name) {
    auto same = [&](const char (&entry)[9]) { return rec::nameOf(entry) == name; };
    for (const auto& entry : list.always)
        if (same(entry)) return Listed::Always;
    for (const auto& entry : list.chance)
        if (same(entry)) return Listed::ByChance;
    for (const auto& entry : list.special)
        if (same(entry)) return Listed::Special;
    return Listed::Not;
}

// The game rolls 1..100 against a chance and takes what passes: at 0 %
// nothing does.
bool neverRolled(int chance) { return chance <= 0; }

// Adds a concern of `kind` over the indices below `n` that `never` holds
// for, when there is one.
template <class Never>
void addEvery(std::vector<PlacementConcern>& out, PlacementConcern::Kind kind, int n, Never never) {
    PlacementConcern c{kind, {}};
    for (int i = 0; i < n; ++i)
        if (never(i)) c.things.push_back(i);
    if (!c.things.empty()) out.push_back(c);
}

// What the game never puts in play, by a chance of 0 %.
void addChanceConcerns(std::vector<PlacementConcern>& out) {
    using K = PlacementConcern;
    const auto cityAtNoChance = [](int i) { return neverRolled(ed.City[i].file.percent); };
    addEvery(out, K::CitiesAtNoChance, edCities(), cityAtNoChance);
    // CITY.INI gives a side in play its capital, and in its second group its
    // other cities, each by the owner's chance.
    const auto ownerAtNoChance = [&](int i) {
        const EdCity& c = ed.City[i];
        return sideInPlay(c.owner) && !cityAtNoChance(i) && neverRolled(c.secondPercent);
    };
    addEvery(out, K::CapitalsAtNoChance, edCities(), [&](int i) { return ed.City[i].flag && ownerAtNoChance(i); });
    addEvery(out, K::OwnedAtNoChance, edCities(), [&](int i) { return !ed.City[i].flag && ownerAtNoChance(i); });
    addEvery(out, K::RuinsAtNoChance, edRuins(), [](int i) { return neverRolled(ed.Ruin[i].file.percent); });
    addEvery(out, K::SitesAtNoChance, edSites(), [](int i) { return neverRolled(ed.Site[i].percent); });
    addEvery(out, K::HeroesAtNoChance, kEdHeroes,
             [](int slot) { return writtenHeroArmy(slot) && neverRolled(writtenHeroArmy(slot)->percent); });
    addEvery(out, K::ArmiesAtNoChance, std::min<int>(ed.nArmy, kEdArmySlots), [](int i) {
        const EdArmy& a = ed.Army[i];
        return i > 0 && a.army.inUse() && !a.army.isHero() && neverRolled(a.percent);
    });
    // An item the game would not place anyway is named for that alone.
    const std::vector<ItemPlace> places = itemPlacements();
    ItemListFile list{};
    const bool haveList = readScenarioItemList(list);
    const auto listed = [&](int i) {
        return haveList ? itemListedAs(list, places[size_t(i)].shortName.c_str()) : Listed::Not;
    };
    const auto listAtNoChance = [&](int i) { return listed(i) == Listed::ByChance && neverRolled(list.percent); };
    addEvery(out, K::ItemsAtNoChance, int(places.size()), [&](int i) {
        return (listed(i) == Listed::Always || listed(i) == Listed::ByChance) && !listAtNoChance(i) &&
               neverRolled(places[size_t(i)].chance);
    });
    addEvery(out, K::ItemsOfAListAtNoChance, int(places.size()), listAtNoChance);
}

void addItemConcerns(std::vector<PlacementConcern>& out) {
    const std::vector<ItemPlace> places = itemPlacements();
    ItemListFile list{};
    const bool haveList = readScenarioItemList(list);
    std::vector<bool> seen(places.size(), false);
    for (size_t i = 0; i < places.size(); ++i) {
        if (seen[i]) continue;
        std::vector<int> same = {int(i)};
        for (size_t j = i + 1; j < places.size(); ++j)
            if (places[j].shortName == places[i].shortName) {
                same.push_back(int(j));
                seen[j] = true;
            }
        const Listed listed = haveList ? itemListedAs(list, places[i].shortName.c_str()) : Listed::Not;
        if (listed == Listed::Special || listed == Listed::Not) {
            PlacementConcern c{PlacementConcern::ItemNeverPlaced, same};
            c.special = listed == Listed::Special;
            out.push_back(c);
        } else if (same.size() > 1 && !(listed == Listed::ByChance && neverRolled(list.percent))) {
            out.push_back({PlacementConcern::ItemPlacedTwice, same});
        }
    }
    for (int r = 0; r < edRuins(); ++r) {
        int held = 0;
        for (const EdItem& it : ed.Ruin[r].items) held += it.item.shortName[0] != 0;
        if (held > 1) out.push_back({PlacementConcern::RuinHoldsItems, {r}});
    }
}

}  // namespace

bool sideInPlay(int side) { return side >= 0 && side < kSides && ed.Side[side].present && ed.Side[side].playing; }

std::vector<std::vector<int>> citiesSharingNames() {
    return namesBorneTwice(edCities(), [](int i) { return rec::nameOf(ed.City[i].file.name); });
}
std::vector<std::vector<int>> ruinsSharingNames() {
    return namesBorneTwice(edRuins(), [](int i) { return rec::nameOf(ed.Ruin[i].file.name); });
}
std::vector<std::vector<int>> sitesSharingNames() {
    return namesBorneTwice(edSites(), [](int i) { return rec::nameOf(ed.Site[i].name); });
}

std::vector<int> capitalsOf(int side) {
    std::vector<int> out;
    for (int i = 0; i < edCities(); ++i)
        if (ed.City[i].flag && ed.City[i].owner == side) out.push_back(i);
    // CITY.INI lists its first group in the order it was read, the cities
    // it did not list after them in the cities' order (the writer's order).
    auto key = [](int i) { return ed.City[i].iniPlace[0] > 0 ? int(ed.City[i].iniPlace[0]) : kCities * 1000 + i; };
    std::stable_sort(out.begin(), out.end(), [&](int a, int b) { return key(a) < key(b); });
    return out;
}

bool cityBuildsInGame(int i) {
    if (i < 0 || i >= edCities()) return false;
    const EdCity& c = ed.City[i];
    const int owner = std::min<int>(c.owner, kNeutralSide);
    char names[4][9];
    std::memcpy(names, c.file.productionName, sizeof names);
    int slot = 0;
    for (const auto& further : c.furtherName)
        if (further[0]) rec::copyName(names[slot++], further);
    for (const auto& name : names) {
        if (!name[0]) continue;
        for (int t = 0; t < kOwnerTypes; ++t) {
            const char* type = ed.ArmyType[owner * kArmyTypesPerSide + t].shortName;
            if (type[0] && std::strncmp(type, name, sizeof name) == 0) return true;
        }
    }
    return false;
}

int firstOwnedCityBuildingNothing() {
    for (int i = 0; i < edCities(); ++i)
        if (sideInPlay(ed.City[i].owner) && !cityBuildsInGame(i)) return i;
    return -1;
}

std::vector<ItemPlace> itemPlacements() {
    std::vector<ItemPlace> out;
    for (int slot = 0; slot < kEdHeroes; ++slot)
        if (writtenHeroArmy(slot))
            for (const EdItem& it : ed.Hero[slot].items)
                if (it.item.shortName[0]) out.push_back({rec::nameOf(it.item.shortName), 1, slot, it.chance});
    for (int r = 0; r < edRuins(); ++r)
        for (const EdItem& it : ed.Ruin[r].items)
            if (it.item.shortName[0]) out.push_back({rec::nameOf(it.item.shortName), 2, r, it.chance});
    for (int i = 0; i < std::clamp<int>(ed.nItem, 0, kEdItems); ++i)
        if (ed.Item[i].item.shortName[0])
            out.push_back({rec::nameOf(ed.Item[i].item.shortName), 0, i, ed.Item[i].chance});
    return out;
}

std::vector<PlacementConcern> placementConcerns() {
    std::vector<PlacementConcern> out;
    addChanceConcerns(out);
    for (auto& g : citiesSharingNames()) out.push_back({PlacementConcern::CitiesShareAName, g});
    for (auto& g : ruinsSharingNames()) out.push_back({PlacementConcern::RuinsShareAName, g});
    for (auto& g : sitesSharingNames()) out.push_back({PlacementConcern::SitesShareAName, g});
    PlacementConcern without{PlacementConcern::SidesWithoutCapital, {}};
    for (int s = 0; s < kSides; ++s) {
        if (!sideInPlay(s)) continue;
        const std::vector<int> capitals = capitalsOf(s);
        if (capitals.size() > 1) out.push_back({PlacementConcern::SideHasCapitals, capitals, s});
        // With no city at all there is none the game could give.
        if (capitals.empty() && edCities() > 0) without.things.push_back(s);
    }
    if (!without.things.empty()) out.push_back(without);
    PlacementConcern outOfPlay{PlacementConcern::CitiesOfSidesOutOfPlay, {}};
    for (int i = 0; i < edCities(); ++i)
        if (ed.City[i].owner < kSides && !sideInPlay(ed.City[i].owner)) outOfPlay.things.push_back(i);
    if (!outOfPlay.things.empty()) out.push_back(outOfPlay);
    addHeroConcerns(out);
    addArmyConcerns(out);
    addItemConcerns(out);
    PlacementConcern bare{PlacementConcern::CitiesBuildingNothing, {}};
    for (int i = 0; i < edCities(); ++i)
        if (sideInPlay(ed.City[i].owner) && !cityBuildsInGame(i)) bare.things.push_back(i);
    if (!bare.things.empty()) out.push_back(bare);
    return out;
}

}  // namespace editor
