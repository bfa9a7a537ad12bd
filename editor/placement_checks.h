// What the game would not play as the map page placed it. The game reads
// the files the editor writes by its own rules: it keeps the first city,
// ruin or site of a name (case ignored) and drops the others; CITY.INI
// gives each side in play the first capital it lists for it, and a side
// without one a neutral city by chance; a city of a side out of play stays
// neutral; HERO.INI drops a hero whose side already has one of its name,
// and ITEM.INI gives a hero's items to the first hero of its name; ARMY.INI
// leaves out a group standing in a city of another side; an item is placed
// once, never when it is a special or not one of the scenario's items, and
// a ruin gives one item. Every city, ruin, site, hero, army group and item
// placement carries a chance the game rolls 1..100 against: at 0 % it is
// never in play (nor what a ruin or a hero holds), and a city's owner never
// takes it (a capital is never made one); an item of the list in play by
// chance is never loaded while that list's chance is 0 %. Each such case
// is a concern, named by the things it is about, for the notice a save
// shows (save_notice.h).
#pragma once
#include <string>
#include <vector>

namespace editor {

struct PlacementConcern {
    enum Kind {
        CitiesAtNoChance,        // things: cities
        CapitalsAtNoChance,      // things: capitals of sides in play whose owner's chance is 0
        OwnedAtNoChance,         // things: other cities of sides in play whose owner's chance is 0
        RuinsAtNoChance,         // things: ruins
        SitesAtNoChance,         // things: sites
        HeroesAtNoChance,        // things: hero slots
        ArmiesAtNoChance,        // things: army records
        ItemsAtNoChance,         // things: placements (itemPlacements() indices)
        ItemsOfAListAtNoChance,  // things: placements of items only ITEM.DAT's chance list names, at 0 %
        CitiesShareAName,        // things: cities
        RuinsShareAName,         // things: ruins
        SitesShareAName,         // things: sites
        SideHasCapitals,         // side; things: its capitals, the one the game keeps first
        SidesWithoutCapital,     // things: sides
        CitiesOfSidesOutOfPlay,  // things: cities
        HeroesShareAName,        // side; things: hero slots, in the order the game hires them
        HeroItemsGoToAnother,    // things: hero slots of one name, the first takes the items
        ArmiesInOthersCities,    // things: army records
        ItemPlacedTwice,         // things: placements (itemPlacements() indices) of one item
        ItemNeverPlaced,         // things: placements; `special` when the item is a special
        RuinHoldsItems,          // things: one ruin
        CitiesBuildingNothing,   // things: cities
    };
    Kind kind;
    std::vector<int> things;
    int side = -1;
    bool special = false;
    bool operator==(const PlacementConcern&) const = default;
};

// Every concern of `ed` as it stands, in the order of the kinds above.
std::vector<PlacementConcern> placementConcerns();

// The groups of cities, ruins or sites that share a name (case ignored),
// each in list order, the groups in the order of their first member.
std::vector<std::vector<int>> citiesSharingNames();
std::vector<std::vector<int>> ruinsSharingNames();
std::vector<std::vector<int>> sitesSharingNames();
// The capitals of a side, in the order CITY.INI lists them (the game takes
// the first).
std::vector<int> capitalsOf(int side);
// Sides 0-7 that take part in play (present and playing).
bool sideInPlay(int side);

// Whether the game gives city `i` something to build: it writes the owner
// popup's types (CITY.INI's further names) over the first production
// names of CITY.DAT and builds those of them that name one of the owner's
// types (the .ARM short name, exactly).
bool cityBuildsInGame(int i);
// The first city of a side 0-7 in play that the game leaves without
// production; -1 when every such city builds something. The game leaves a
// city of a side out of play neutral, so such a city is never named.
int firstOwnedCityBuildingNothing();

// An item as ITEM.INI places it: its short name, where (1 with a hero, 2
// in a ruin, 0 on the map), the holder's index (a hero slot, a ruin, an
// entry of ed.Item) and its chance, in the order the writer lays them out.
struct ItemPlace {
    std::string shortName;
    int place;
    int holder;
    int chance;
};
std::vector<ItemPlace> itemPlacements();

}  // namespace editor
