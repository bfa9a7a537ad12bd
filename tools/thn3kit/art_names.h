// The names of the picture files the kit draws for the map, its figures and
// the side shields, by folder. Type files and sample scenarios name their
// pictures from these lists; every name fits a 9-byte field (8 characters).
// Files are written upper case with the extension .BMP.
#pragma once

namespace kitart::names {

// TERRAIN\DATA\: one picture per terrain type, named like its .TER file,
// indexed by the type's slot, with its movement class (the class is also
// the piece rule: 0 plain, 1 water (animated), 2-6 blending, 7 and 8 pieces
// as placed).
struct TerrainName {
    const char* name;
    int moveClass;
    bool animated;
};
inline constexpr TerrainName kTerrainTypes[11] = {
    {"MEADOW", 0, false}, {"MERE", 1, true},    {"FEN", 2, false},    {"DUNES", 3, false},
    {"FELLS", 4, false},  {"CRAGS", 5, false},  {"SNOWS", 6, false},  {"STEPPE", 7, false},
    {"ASHLAND", 8, false}, {"HEATH", 0, false}, {"SHOALS", 1, true},
};
// A big-tile type (slot 11, 3 x 3 blocks) and type 21.
inline constexpr const char* kBigTileType = "MASSIF";
inline constexpr int kBigTileSlot = 11;
inline constexpr const char* kType21 = "EMBERS";
// Road sets (second group records 0 and 1) and wood overlays (third group
// records 0 and 1, overlay kinds 0 and 1).
inline constexpr const char* kRoadSets[2] = {"ROAD", "ROADDIAG"};
inline constexpr const char* kOverlays[2] = {"WOODS", "PINES"};

// TERRAIN\BONUS\: the three special terrain names (32 x 10 each) and the
// three picture names of TERRAIN.DAT (the first 48 x 24, the others 32 x 10).
inline constexpr const char* kSpecialTerrain[3] = {"FENWALK", "CLIMB", "FORDING"};
inline constexpr const char* kBonusPictures[3] = {"BONUSBIG", "BONUSA", "BONUSB"};

// CITY\: one picture per city kind, named like its .CIT file.
inline constexpr const char* kCityKinds[4] = {"BURG", "HAVEN", "KEEP", "SPIRE"};

// RUINS\ and SITES\: one picture per kind, named like its .RUI / .SIT file.
inline constexpr const char* kRuinKinds[8] = {"CAIRN", "CRYPT", "TOWER", "BARROW",
                                              "SHRINE", "DEN", "TEMPLE", "VAULT"};
inline constexpr const char* kSiteKinds[8] = {"MINE", "MILL", "FARM", "WELL", "FORGE", "ALTAR", "HARBOR", "STABLE"};

// ARMY\: army pictures (a .ARM names one at offset 232). The first sixteen
// suit the regular, further and special slots, the last five the summonable
// types.
inline constexpr const char* kArmyPictures[36] = {
    "SPEAR",  "BOW",    "HORSE",   "PIKE",   "KNIGHT", "SLING",  "CATAPULT", "GRIFFON", "WOLF",    "BEAR",   "ENT",
    "EAGLE",  "GIANT",  "MINOTAUR", "DRAKE", "WYRM",   "SKELETON", "WIGHTS",  "WRAITHS", "UNDEAD_B", "UNDDRAGN",
    // The types of a new army set.
    "SCOUTS", "LIGHTINF", "HEAVYINF", "LIGHTCAV", "HEAVYCAV", "GRIFFONS", "ELEPHANT", "PEGASI", "ELEM_AIR",
    "FDEMON", "DRAGON", "DWARFINF", "CENTAUR", "OGRES", "GREATSHP",
};

// HERO\: hero pictures (a .HER names two, at offsets 201 and 210), one for
// each sex of each hero set; the women's pictures are the odd entries.
inline constexpr const char* kHeroPictures[16] = {"LORD",    "LADY",     "MAGE",    "WITCH",    "PALADIN", "SEERESS",
                                                  "RANGER",  "SAGE",     "WARRIOR", "SHIELDMD", "GENERAL", "MARSHAL",
                                                  "PRIEST",  "PRIESTSS", "WIZARD",  "SORCERSS"};

// SHIELD\: shield files NAME.SHI (layer byte, picture name) and their
// pictures, the layer's letter ('b', 'o', 'c') before the picture name. A
// side keeps the entry's name and its picture is loaded by that name, so
// every entry is named like its picture.
struct ShieldName {
    const char* entry;    // NAME.SHI
    int layer;            // 0 field, 1 overlay, 2 charge
    const char* picture;  // picture name without the layer letter
};
inline constexpr ShieldName kShields[16] = {
    {"BWHITE", 0, "white"},  {"BYELLOW", 0, "yellow"}, {"BORANGE", 0, "orange"}, {"BRED", 0, "red"},
    {"BGREEN", 0, "green"},  {"BBLUE", 0, "blue"},     {"BCYAN", 0, "cyan"},     {"BBLACK", 0, "black"},
    {"OBEND", 1, "bend"},    {"OCROSS", 1, "cross"},   {"OCHEVRON", 1, "chevron"}, {"OPALE", 1, "pale"},
    {"CLION", 2, "lion"},    {"CSTAR", 2, "star"},     {"CTOWER", 2, "tower"},   {"CMOON", 2, "moon"},
};

}  // namespace kitart::names
