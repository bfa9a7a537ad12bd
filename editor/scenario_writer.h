// The scenario writer: the map and object files of the scenario being
// edited (MAP.DAT, RUIN.DAT, SITE.DAT, CITY.DAT, CITY.INI, HERO.INI,
// ARMY.INI, ITEM.INI), from `ed` and the map, into the current scenario's
// folder, through the game's own layouts of each file.
#pragma once
#include <string>

#include "editor/ed_record.h"
#include "game/state/city_files.h"
#include "game/state/item_files.h"
#include "game/rules/placement_files.h"
#include "game/state/ruin.h"
#include "game/state/site.h"

namespace editor {

// Lays out the eight files and puts them in place together: all eight or
// none. A failure keeps every old file and reports the file that could not
// be written (reportEditorFileNotWritten). True when all eight were
// written; the strategic-map pictures as they then stand are backed up.
// When the map renders other strategic pictures than it did when the
// scenario was loaded (or last written), STRAT_S.BMP and STRAT_L.BMP are
// rendered from it and written with the others, so that no saved map stands
// beside pictures of another map.
// When the map's terrain or the cities' squares or names changed since the
// scenario was loaded (or last written), its areas no longer fit the map:
// they are laid out again (`layOutCityLands`) and AREA.DAT is written with
// the others.
bool writeScenarioData();
// Gives every square the area of the hand-made map's builder
// (`assignCityLands`) from the cities of `ed` and the terrain set, and
// returns AREA.DAT's records of them.
std::vector<AreaRecord> layOutCityLands();
// Notes what the areas of the map are built from as they stand (the
// loader, after a load; the writer, after a write).
void noteAreaBasis();
// Whether the map and the cities are as last noted (false before any note).
bool areasFitTheMap();
// Notes the strategic pictures the map renders to as it stands (the
// loader, after a load; the writer, after a write).
void noteStrategicPictureBasis();
// Whether the map renders the strategic pictures last noted (false before
// any note, or without TERRCOL.DAT).
bool strategicPicturesFitTheMap();
// Sets the area of every square of the map to none; whether any had one.
bool clearMapAreas();

// The records of each file as the writer lays them out (tests, the loader's
// checks).
std::vector<RuinFileRecord> ruinFileRecords();
std::vector<SiteFileRecord> siteFileRecords();
std::vector<CityFileRecord> cityFileRecords();
void cityIniRecords(std::vector<CityIniRecord>& first, std::vector<CityIniRecord>& second);
// The army record hero slot `slot` is written with: a hero's record linked
// back to the slot, of a hero in use; null when the hero is not written.
const EdArmy* writtenHeroArmy(int slot);
// Heroes in use whose army record is a hero's record of theirs; a hero
// without one is left out.
std::vector<HeroIniRecord> heroIniRecords();
std::vector<ArmyIniRecord> armyIniRecords();
// Hero items, then ruin items, then the items on the map.
std::vector<ItemPlacement> itemIniRecords();

}  // namespace editor
