// The game's data-directory resolver. Every data file is opened through the
// engine's file object with a folder kind; for a non-zero kind the engine
// asks the resolver for a folder prefix and opens prefix + name. Kind 0, and
// every kind not listed, opens the name in the current folder.
//
// Names that reach a folder from outside (a scenario or campaign name from
// the command line, a saved game or a peer, a file name taken from a data
// file) never leave their folder: a name that holds a path separator, "..",
// a drive colon or a control character is refused, and so is every open
// through the resolver that would use it.
#pragma once
#include <cstdint>

enum FolderKind : int {
    kFolderCurrent = 0,
    kFolderScenario = 1,  // SCENARIO\<scenario>\ (RANDSCEN\<scenario>\ for a random one)
    kFolderArmy = 2,
    kFolderCity = 3,
    kFolderHero = 4,
    kFolderShield = 5,
    kFolderTerrainData = 7,
    kFolderTerrainBonus = 9,
    kFolderRuins = 10,
    kFolderSites = 11,
    kFolderItems = 12,
    kFolderTerrainSubtype = 13,
    kFolderEffects = 14,
    kFolderAdvisor = 15,
    kFolderSets = 16,      // SETS\<world type>\ by the world type
    kFolderFlags = 17,
    kFolderCampaign = 18,  // CAMPAIGN\<campaign>\ with EDPICTS\ for missing pictures
    kFolderSpell = 19,
    kFolderArmySets = 20,  // PGS\ with CPGS\ for missing sets
    kFolderVideo = 21,
};

// The prefix for a kind and the name about to be opened, valid until the
// next call; null when the name, or a name the prefix is built from, is
// refused. Registered with the engine as its resolver.
const char* resolveGamePath(int kind, const char* name);

// Hands the resolver to the engine (the open hook does this once the engine
// is open).
void registerGamePaths();

// True for a name that stays inside one folder: not empty, no "\" or "/",
// no ":", no "..", no control character, not only dots.
bool isPlainName(const char* name);
// A plain name that stays as written in its folder: the whole name of a
// folder or of a file, not ending in a dot or a space, which Windows drops
// ("SPECK." is the folder SPECK, "MAP.DAT " the file MAP.DAT). A plain name
// that is not one may still be the start of a file name, its extension to
// come.
bool isFolderName(const char* name);

// The names the folders are built from (kept with the saved-game header
// data, not in g). A setter refuses a name that is not plain or does not
// fit its field, and then keeps the old one. An empty scenario or campaign
// name means none; an empty world type means the default, "Fantasy".
bool setScenarioName(const char* name);  // at most 11 characters
const char* scenarioName();
bool setCampaignName(const char* name);  // at most 11 characters
const char* campaignName();
bool setWorldTypeName(const char* name); // at most 8 characters
const char* worldTypeName();
// The switch that lets VRKData\ override army, hero, site, item and spell
// files: off in every game (game_reset turns it off; the main menu's
// "Shared data folder" box does not turn it on), set by tests only.
void setDataOverride(bool on);
bool dataOverride();
