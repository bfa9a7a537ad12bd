// Saved games: the whole running game in one file, written and read back
// through the game messages SaveGame (373) and LoadGame (374), so that every
// machine of a network game writes or reads its own copy at the same point
// of the message order. docs/game-state.md lays the file out.
//
// Contract: a save is laid out whole in memory and put in place through a
// temporary (a failed write keeps the old file and is reported with text
// 222 variant 1). A load is outside input (e-mail turn files come from other
// players): the file is read whole into staging copies and every item is
// checked before anything changes; a refused file shows text 490 (variant
// 21 short, 22 a bad count or index, 23 a bad record or name) in the notice
// and leaves the game, the map, the dice and every file as they were. Only
// then is the game committed in one step and the screens rebuilt.
//
// The file's copy of g carries in `g.reserve` the shared dice's seed (bytes
// 0-1) and this machine's local generator (bytes 2-3); a load restores both
// and keeps the bytes 0 in memory. Neither a save nor a load draws from them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/state/campaign_state.h"
#include "game/state/extra_options.h"
#include "game/state/game_record.h"
#include "game/state/history.h"
#include "game/state/map_cell.h"
#include "game/state/save_header.h"
#include "game/state/terrain_table.h"
#include "game/state/turn_order_record.h"

// Load modes (LoadGame's value and the folder read).
enum LoadMode : int { kLoadSaves = 0, kLoadEmail = 1, kLoadNetSaves = 2 };

constexpr int kSaveStatusText = 222;   // 0 saved, 1 not saved
constexpr int kMainViewStateBytes = 44;
constexpr int kStrategicViewStateBytes = 16;
constexpr int kAreaPartRoom = 256 * 34;  // at most 256 area records

// The file of a save name: by the game type when saving, by the mode when
// loading. Empty when the name is not a plain name that fits the header.
std::string saveFilePath(const char* name, int gameType);
std::string loadFilePath(const char* name, int mode);

// SaveGame's handler: writes the running game under `name` (kind 1 marks a
// campaign save to be continued). False when nothing was written.
bool msgSaveGame(const char* name, int kind);
// LoadGame's handler: mode 0 SAVES, 1 EMAIL, 2 NETSAVES. True when the game
// was loaded; false when the file could not be opened (nothing happens) or
// was refused (the notice shows why).
bool msgLoadGame(const char* name, int mode);
// Whether the game as it stands is the one this machine last wrote or read
// (nothing of the shared state has changed since that save or load).
bool gameSavedAsItStands();
void forgetSavedState();

// Saves under the current save name (SaveGame and status text 222); with no
// name set yet the save chooser opens instead. Nothing in a network game; a
// name of blanks only is not saved.
void quickSave(int kind);
// The file chooser, unless a network game is running.
void openSaveLoadChooser(int kind);
// The load/save screen.
void loadGameCommand();
// The network per-turn save under "<name>_<turn>" into NETSAVES, deleting
// the numbered save beyond the number of turns to keep.
void autoSaveTurn();
// Replaces each of . > < * ? , | \ / % ; : by an underscore, in place.
void cleanFileName(char* name);

// The network load handshake. The host asks every machine whether it holds
// the network save (QuerySaveFile, 416); each answers (SaveFileAnswer, 417);
// while the host waits it records an answer under the player that sent it,
// and sends LoadGame (name, 2) once every player has the file. One machine
// without it stops the load with the notice (text 224); a player leaving
// while the host waits on the load screen shows text 330 and closes it.
struct GameMessage;
void msgQuerySaveFile(const char* name);
void msgSaveFileAnswer(const GameMessage& m);
void reportNetSavePlayerLeft(int player);
// The host waits for the answers.
bool netLoadWaiting();
// Waiting and the answers cleared (the load screen opens).
void resetNetLoad();
constexpr int kLoadScreenList = 245;
constexpr int kNoNetSaveText = 224;
constexpr int kPlayerLeftText = 330;

// The file's items in staging copies.
struct SavedGameImage {
    SaveHeader header{};
    char campaignName[12]{};
    CampaignState campaign{};
    uint8_t campaignProgress = 0;
    char worldType[9]{};
    char scenario[12]{};
    MapHeader mapHeader{};
    std::vector<MapCell> cells;  // the whole cell area
    TerrainTable terrain{};
    std::unique_ptr<GameRecord> game;
    TurnOrderRecord turnOrder{};
    uint8_t mainView[kMainViewStateBytes]{};
    uint8_t strategicView[kStrategicViewStateBytes]{};
    std::vector<uint8_t> history;
    BestEventRecord bestEvents[8][kBestEventSlots]{};
    bool hasTimeLeft = false;
    int32_t msLeft = 0;
    bool hasArea = false;
    std::vector<uint8_t> area;
    ExtraOptions extra{};
    bool extraShort = false;  // the file ended before the 24 bytes
};

// Where the items of a saved game that is no campaign game begin, in the
// order layOutSavedGame writes them and readSavedGame reads them: the
// header, the world type and scenario names, the map header and the whole
// cell area, the terrain table, g, the turn order, the two view states,
// then the history.
namespace savedgame {
constexpr size_t kWorldTypeAt = sizeof(SaveHeader);
constexpr size_t kScenarioAt = kWorldTypeAt + sizeof(SavedGameImage::worldType);
constexpr size_t kMapHeaderAt = kScenarioAt + sizeof(SavedGameImage::scenario);
constexpr size_t kMapCellsAt = kMapHeaderAt + sizeof(MapHeader);
constexpr size_t kTerrainAt = kMapCellsAt + sizeof(MapCell) * kMapCellArea;
constexpr size_t kGameAt = kTerrainAt + sizeof(TerrainTable);
constexpr size_t kTurnOrderAt = kGameAt + sizeof(GameRecord);
constexpr size_t kViewsAt = kTurnOrderAt + sizeof(TurnOrderRecord);
constexpr size_t kHistoryAt = kViewsAt + kMainViewStateBytes + kStrategicViewStateBytes;
}  // namespace savedgame

// The header a save under `name` writes (kind as for msgSaveGame): the
// running game's, named.
SaveHeader savedGameHeader(const char* name, int kind);
// The running game as a file's bytes, its header naming `name` (kind as
// for msgSaveGame). Nothing changes but what the header step sets.
std::vector<uint8_t> layOutSavedGame(const char* name, int kind);
// The head of a file alone: the header (readSaveHeader), a campaign game's
// campaign part, the world type and scenario names, checked as
// readSavedGame checks them; 0 or the variant as there. By a path: the
// file's first bytes (at most kSavedGameHeadMost), false when it cannot be
// opened or its head is refused.
constexpr size_t kSavedGameHeadMost = sizeof(SaveHeader) + 12 + sizeof(CampaignState) + 1 + 9 + 12;
// The largest saved game (or e-mail turn) file: the head, the fixed items up
// to the history, the largest history and best-event table, the area part,
// the time left and the extra options, each with its length word.
constexpr size_t kSavedGameMaxBytes = kSavedGameHeadMost + savedgame::kHistoryAt + 4 + kHistoryMaxBytes +
                                      size_t(kBestEventTableBytes) + 4 + 4 + 4 + size_t(kAreaPartRoom) + 64;
int readSavedGameHead(const uint8_t* data, size_t n, SavedGameImage& out, std::string* what = nullptr);
bool readSavedGameHeadFile(const std::string& path, SavedGameImage& out);
// Reads and checks a file's bytes: 0 when every item is whole and fits
// (`out` filled), else the variant of text 490 (21, 22, 23) and `what`
// names the first item that failed.
int readSavedGame(const uint8_t* data, size_t n, SavedGameImage& out, std::string* what = nullptr);
// Makes a checked image the running game (the file's items in their places,
// the dice restored, HISTORY.DAT and AREA.DAT written), without the screens.
void commitSavedGame(const SavedGameImage& image);
