// Where the items of a saved game that is no campaign game begin, from the
// sizes of the records the file holds in order (game/rules/saved_game.h):
// the header, the world type and scenario names, the map header and cells,
// the terrain table, g, the turn order, the two view states.
#pragma once
#include <cstddef>

#include "game/rules/saved_game.h"
#include "game/state/game_record.h"
#include "game/state/map_cell.h"
#include "game/state/save_header.h"
#include "game/state/terrain_table.h"
#include "game/state/turn_order_record.h"

namespace fuzzsupport::save {

constexpr size_t kWorldName = sizeof(SaveHeader);
constexpr size_t kScenarioName = kWorldName + sizeof(SavedGameImage::worldType);
constexpr size_t kMapHeader = kScenarioName + sizeof(SavedGameImage::scenario);
constexpr size_t kMapCells = kMapHeader + sizeof(MapHeader);
constexpr size_t kTerrain = kMapCells + sizeof(MapCell) * kMapCellArea;
constexpr size_t kGame = kTerrain + sizeof(TerrainTable);
constexpr size_t kTurnOrder = kGame + sizeof(GameRecord);
constexpr size_t kViews = kTurnOrder + sizeof(TurnOrderRecord);
constexpr size_t kHistory = kViews + kMainViewStateBytes + kStrategicViewStateBytes;

}  // namespace fuzzsupport::save
