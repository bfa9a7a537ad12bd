#include "game/rules/saved_game.h"

#include "game/rules/side_claims.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "engine/core/debug_log.h"
#include "engine/core/dice.h"
#include "engine/core/text_table.h"
#include "engine/gfx/graphics.h"
#include "engine/platform/files.h"
#include "game/rules/computer_player_port.h"
#include "game/rules/dispatch.h"
#include "game/rules/email_password.h"
#include "game/rules/email_tally.h"
#include "game/rules/email_turn.h"
#include "game/rules/gold_transfers.h"
#include "game/rules/item_offer.h"
#include "game/rules/mercenaries.h"
#include "game/rules/message_senders.h"
#include "game/rules/move.h"
#include "game/rules/path.h"
#include "game/rules/preference_messages.h"
#include "game/rules/scenario_loader.h"
#include "game/rules/state_digest.h"
#include "game/rules/turn_order.h"
#include "game/state/campaign_state.h"
#include "game/state/data_dir.h"
#include "game/state/fog.h"
#include "game/state/game_presenter.h"
#include "game/state/machine_context.h"
#include "game/state/map_file.h"
#include "game/state/misc_file.h"
#include "game/state/move_undo.h"
#include "game/state/pictures.h"
#include "game/state/preferences.h"
#include "game/state/program_state.h"
#include "game/state/read_error.h"
#include "game/state/record_io.h"
#include "game/state/ruin_site_files.h"
#include "game/state/scenario_header.h"
#include "game/state/side_picture.h"
#include "game/state/side_sets.h"
#include "game/state/stack_selection_record.h"
#include "game/state/terrain_data.h"
#include "game/state/world_lookups.h"

namespace {

constexpr const char* kAreaFile = "AREA.DAT";
constexpr int kPlayerSlots = 8;
constexpr int kLoadProgressCaption = 0;
constexpr int kProgressPercent[11] = {0, 5, 10, 20, 40, 50, 60, 70, 80, 90, 100};

// The views' bytes of the last save or load, for a machine without views.
struct KeptViews {
    uint8_t mainView[kMainViewStateBytes]{};
    uint8_t strategicView[kStrategicViewStateBytes]{};
};
KeptViews gKeptViews;
// Whether the last SaveGame wrote its file (the quick save's status line).
bool gLastSaveWritten = false;
// The state digest of the game as last saved or loaded.
bool gSavedStateKnown = false;
uint64_t gSavedState = 0;

void rememberSavedState() {
    gSavedState = computeStateDigest();
    gSavedStateKnown = true;
}

const char* tableText(int number, int variant) {
    if (!xTextTable.xIsLoaded()) return "";
    const char* t = xTextTable.xGetText(number, variant);
    return t ? t : "";
}

void progress(int stage) {
    presenter().setProgress(tableText(kLoadProgressText, stage), kProgressPercent[stage]);
}

bool timeLimitSet(const GameRecord& r) { return (r.Options.byte[3] & 0xF8) != 0; }

// A name field of a file: terminated, and empty or a plain name.
template <size_t N>
bool plainField(const char (&field)[N], bool mayBeEmpty) {
    if (!rec::nameTerminated(field)) return false;
    if (!field[0]) return mayBeEmpty;
    return isPlainName(field);
}

// A save name that stays in its folder and fits the header.
bool saveNameFits(const char* name) {
    return name && isPlainName(name) && std::strlen(name) < sizeof(SaveHeader::saveName);
}

// AREA.DAT of the scenario folder, else of the current folder.
std::vector<uint8_t> areaFileBytes() {
    rec::RecordReader f;
    if (!f.openIfPresent(kAreaFile, kFolderScenario) && !f.openIfPresent(kAreaFile, 0)) return {};
    std::vector<uint8_t> bytes(f.size());
    if (!bytes.empty()) f.bytes(bytes.data(), bytes.size());
    if (bytes.size() > size_t(kAreaPartRoom)) bytes.resize(kAreaPartRoom);
    return bytes;
}

void reportSave(int variant) {
    presenter().addStatusMessage(tableText(kSaveStatusText, variant), 20);
}

// The notice of a save that is refused: titled with its name, the reader's
// text naming `file` (the name itself unless given).
void refuseLoad(const char* name, int code, const std::string& what, const char* file = nullptr) {
    readError(code, file ? file : name);
    const std::string title = fillReadErrorFormat(tableText(kReadErrorText, 0)[0] ? tableText(kReadErrorText, 0)
                                                                                   : "%s cannot be loaded",
                                                  0, name);
    xLog(0, "saved game %s refused: %s (%s)\n", name, loadErrorText(), what.c_str());
    presenter().openNoticeScreen(title.c_str(), loadErrorText());
}

// The pictures of a game from its records: the side sets' strips, the
// summonable types, flags, city, ruin and site kinds, side pictures, the
// terrain and the strategic map.
void rebuildPictures() {
    readSideSets(2);
    collectSummonables(0);
    loadFlagPictures();
    for (int k = 0; k < kCityKinds; ++k) {
        pictures().empty(kBitmapCityKinds + k);
        const std::string name = rec::nameOf(g.cityKindName[k]);
        if (!name.empty()) pictures().load(kBitmapCityKinds + k, name.c_str(), kFolderCity);
    }
    loadRuinPictures();
    loadSitePictures();
    for (int s = 0; s < kSidesWithNeutral; ++s) buildSidePicture(s);
    loadTerrainPictures();
    presenter().reloadScreenSizePictures(xScreenWidth());
    presenter().loadStrategicMapBitmaps(xScreenWidth() > 640);
}

}  // namespace

void cleanFileName(char* name) {
    if (!name) return;
    for (char* p = name; *p; ++p)
        if (std::strchr(".><*?,|\\/%;:", *p)) *p = '_';
}

std::string saveFilePath(const char* name, int gameType) {
    return saveNameFits(name) ? saveFileOf(gameType, name) : std::string();
}

std::string loadFilePath(const char* name, int mode) {
    switch (mode) {
        case kLoadSaves: return saveFilePath(name, kGameLocal);
        case kLoadEmail: return saveFilePath(name, kGameEmail);
        case kLoadNetSaves: return saveFilePath(name, kGameNetwork);
        default: return "";
    }
}

SaveHeader savedGameHeader(const char* name, int kind) {
    const int type = gSaveHeader.gameType;
    SaveHeader header = gSaveHeader;
    rec::setName(header.saveName, name);
    header.saveNameSet = 1;
    if (type != kGameNetwork) {
        rec::setName(header.fileName, (std::string(name) + saveFolderOf(type).extension).c_str());
    }
    header.continueCampaign = type == kGameCampaign && kind == 1 ? 1 : 0;
    return header;
}

std::vector<uint8_t> layOutSavedGame(const char* name, int kind) {
    const int type = gSaveHeader.gameType;
    std::vector<uint8_t> bytes;
    bytes.reserve(400'000);
    tavr::ByteWriter out(bytes);
    out.record(savedGameHeader(name, kind));
    if (type == kGameCampaign) {
        char campaign[12];
        rec::setName(campaign, campaignName());
        out.bytes(campaign, sizeof campaign);
        out.record(gCampaignState);
        out.u8(gCampaignProgress);
    }
    char world[9], scenario[12];
    rec::setName(world, worldTypeName()[0] ? worldTypeName() : "Fantasy");
    rec::setName(scenario, scenarioName());
    out.bytes(world, sizeof world);
    out.bytes(scenario, sizeof scenario);
    out.record(gMapHeader);
    out.bytes(gMapCells, sizeof gMapCells);
    out.record(gTerrainTable);

    // The file's g carries both generators; the running g keeps 0 there.
    const size_t gAt = bytes.size();
    writeGameRecord(out, g);
    uint8_t* reserve = bytes.data() + gAt + offsetof(GameRecord, reserve);
    tavr::putU16(reserve, uint16_t(xGetDiceState().seed));
    tavr::putU16(reserve + 2, gMachine.localSeed);

    out.record(gTurnOrder);
    const int centre = type == kGameEmail ? gTurnOrder.currentSide : -1;
    presenter().saveViewStates(gKeptViews.mainView, gKeptViews.strategicView, centre);
    out.bytes(gKeptViews.mainView, sizeof gKeptViews.mainView);
    out.bytes(gKeptViews.strategicView, sizeof gKeptViews.strategicView);
    saveHistory(bytes);
    if (timeLimitSet(g)) out.i32(presenter().turnTimeLeftMs());
    if (g.randomScenario) {
        const std::vector<uint8_t> area = areaFileBytes();
        out.u32(uint32_t(area.size()));
        out.bytes(area.data(), area.size());
    }
    out.record(gExtraOptions);
    return bytes;
}

bool msgSaveGame(const char* name, int kind) {
    gLastSaveWritten = false;
    const std::string path = saveFilePath(name, gSaveHeader.gameType);
    if (path.empty()) {
        xLog(0, "save: the name \"%s\" is not a file name\n", name ? name : "");
        reportSave(1);
        return false;
    }
    // A turn file carries the tally as this computer's files hold it.
    if (gSaveHeader.gameType == kGameEmail) refreshEmailTally();
    const std::vector<uint8_t> bytes = layOutSavedGame(name, kind);
    if (!plat::writeFileAtomic(path, bytes.data(), bytes.size())) {
        xLog(0, "save: %s could not be written\n", path.c_str());
        reportSave(1);
        return false;
    }
    // A numbered network save does not rename the game.
    const SaveHeader written = savedGameHeader(name, kind);
    if (gSaveHeader.gameType != kGameNetwork) {
        std::memcpy(gSaveHeader.saveName, written.saveName, sizeof written.saveName);
        std::memcpy(gSaveHeader.fileName, written.fileName, sizeof written.fileName);
        gSaveHeader.saveNameSet = 1;
    }
    gSaveHeader.continueCampaign = written.continueCampaign;
    xLog(0, "save: %s written (%zu bytes)\n", path.c_str(), bytes.size());
    gLastSaveWritten = true;
    rememberSavedState();
    return true;
}

bool gameSavedAsItStands() { return gSavedStateKnown && computeStateDigest() == gSavedState; }
void forgetSavedState() { gSavedStateKnown = false; }

namespace {

// The head of a file: the header, a campaign game's campaign part, the
// world type and scenario names. 0 or the variant of text 490.
int readHead(tavr::ByteReader& in, SavedGameImage& out, std::string* what) {
    auto fail = [&](int code, const char* item) {
        if (what) *what = item;
        return code;
    };
    const char* headerItem = "";
    if (const int code = readSaveHeader(in, out.header, &headerItem)) return fail(code, headerItem);
    if (out.header.gameType == kGameCampaign) {
        if (!in.bytes(out.campaignName, sizeof out.campaignName) || !in.record(out.campaign) ||
            !in.bytes(&out.campaignProgress, 1))
            return fail(kReadFileShort, "campaign");
        if (!plainField(out.campaignName, false)) return fail(kReadShortRecord, "campaign name");
        if (out.campaign.carriedCount < 0 || out.campaign.carriedCount > kCarriedHeroes)
            return fail(kReadBadCount, "campaign heroes");
    }
    if (!in.bytes(out.worldType, sizeof out.worldType) || !in.bytes(out.scenario, sizeof out.scenario))
        return fail(kReadFileShort, "names");
    if (!plainField(out.worldType, true) || !plainField(out.scenario, false)) return fail(kReadShortRecord, "names");
    return 0;
}

}  // namespace

int readSavedGameHead(const uint8_t* data, size_t n, SavedGameImage& out, std::string* what) {
    tavr::ByteReader in(data, n);
    return readHead(in, out, what);
}

bool readSavedGameHeadFile(const std::string& path, SavedGameImage& out) {
    std::vector<uint8_t> start;
    return readSaveFileStart(path, kSavedGameHeadMost, start) && readSavedGameHead(start.data(), start.size(), out) == 0;
}

int readSavedGame(const uint8_t* data, size_t n, SavedGameImage& out, std::string* what) {
    tavr::ByteReader in(data, n);
    auto fail = [&](int code, const char* item) {
        if (what) *what = item;
        return code;
    };
    if (const int code = readHead(in, out, what)) return code;
    if (!in.record(out.mapHeader)) return fail(kReadFileShort, "map header");
    if (!mapHeaderFits(out.mapHeader)) return fail(kReadBadCount, "map header");
    out.cells.resize(kMapCellArea);
    if (!in.bytes(out.cells.data(), sizeof(MapCell) * kMapCellArea)) return fail(kReadFileShort, "map cells");
    if (!mapSquaresFit(out.mapHeader, out.cells.data())) return fail(kReadBadCount, "map cells");
    if (!in.record(out.terrain)) return fail(kReadFileShort, "terrain");
    if (!out.terrain.countsFit()) return fail(kReadBadCount, "terrain counts");
    out.game = std::make_unique<GameRecord>();
    if (!in.record(*out.game)) return fail(kReadFileShort, "game record");
    if (const char* bad = findBadIndex(*out.game, out.mapHeader.width, out.mapHeader.height))
        return fail(kReadBadCount, bad);
    if (!in.record(out.turnOrder)) return fail(kReadFileShort, "turn order");
    if (!out.turnOrder.indicesFit()) return fail(kReadBadCount, "turn order");
    // An e-mail game names its turn files after its game and hands them to
    // the side to move.
    if (out.header.gameType == kGameEmail) {
        if (emailGameNameOf(out.game->EmailGame).empty()) return fail(kReadShortRecord, "e-mail game name");
        if (out.turnOrder.currentSide < 0) return fail(kReadBadCount, "side to move");
    }
    if (!in.bytes(out.mainView, sizeof out.mainView) || !in.bytes(out.strategicView, sizeof out.strategicView))
        return fail(kReadFileShort, "views");

    const uint32_t historyLength = in.u32();
    if (!in.ok() || historyLength > in.remaining()) return fail(kReadFileShort, "history");
    if (!historyBytesFit(in.here(), historyLength, out.game->nCity)) return fail(kReadShortRecord, "history");
    out.history.assign(in.here(), in.here() + historyLength);
    in.skip(historyLength);
    if (!in.bytes(out.bestEvents, sizeof out.bestEvents)) return fail(kReadFileShort, "best events");

    out.hasTimeLeft = timeLimitSet(*out.game);
    if (out.hasTimeLeft) {
        out.msLeft = in.i32();
        if (!in.ok()) return fail(kReadFileShort, "time left");
    }
    out.hasArea = out.game->randomScenario != 0;
    if (out.hasArea) {
        const uint32_t areaLength = in.u32();
        if (!in.ok() || areaLength > in.remaining()) return fail(kReadFileShort, "area part");
        if (areaLength > uint32_t(kAreaPartRoom)) return fail(kReadBadCount, "area part");
        out.area.assign(in.here(), in.here() + areaLength);
        in.skip(areaLength);
    }
    // Older files end before the extra options: their first 8 bytes become 0
    // and the rest stay as they are.
    out.extra = gExtraOptions;
    if (in.remaining() < sizeof out.extra) {
        out.extraShort = true;
        std::memset(out.extra.bytes, 0, 8);
        return 0;
    }
    in.record(out.extra);
    if (in.remaining() != 0) return fail(kReadBadCount, "trailing bytes");
    return 0;
}

void commitSavedGame(const SavedGameImage& image) {
    std::memcpy(&g, image.game.get(), sizeof g);
    const uint16_t diceSeed = tavr::getU16(g.reserve);
    const uint16_t localSeed = tavr::getU16(g.reserve + 2);
    std::memset(g.reserve, 0, sizeof g.reserve);
    gMapHeader = image.mapHeader;
    std::memcpy(gMapCells, image.cells.data(), sizeof gMapCells);
    gTerrainTable = image.terrain;
    gSaveHeader = image.header;
    gSaveHeader.continueCampaign = image.header.continueCampaign;
    setScenarioName(image.scenario);
    setWorldTypeName(std::strcmp(image.worldType, "Fantasy") == 0 ? "" : image.worldType);
    if (image.header.gameType == kGameCampaign) {
        setCampaignName(image.campaignName);
        gCampaignState = image.campaign;
        gCampaignProgress = image.campaignProgress;
        gCampaignDifficulty = gCampaignProgress <= 2 ? gCampaignProgress : 1;
    } else {
        setCampaignName("");
    }

    rec::RecordReader order;
    order.attach("turn order", std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(&image.turnOrder),
                                                    reinterpret_cast<const uint8_t*>(&image.turnOrder) + 62));
    TurnOrder::load(order);
    computerPlayer().initComputerTurnEstimates();

    std::memcpy(gKeptViews.mainView, image.mainView, sizeof image.mainView);
    std::memcpy(gKeptViews.strategicView, image.strategicView, sizeof image.strategicView);
    presenter().loadViewStates(image.mainView, image.strategicView);

    if (!loadHistory(image.history, image.bestEvents)) xLog(0, "load: %s could not be written\n", kHistoryFile);
    plat::removeFile(kAreaFile);
    if (image.hasArea && !image.area.empty() &&
        !plat::writeFileAtomic(kAreaFile, image.area.data(), image.area.size()))
        xLog(0, "load: %s could not be written\n", kAreaFile);
    gExtraOptions = image.extra;

    xSetDiceState(DiceState{diceSeed, false});
    setLocalSeed(localSeed);
}

bool msgLoadGame(const char* name, int mode) {
    const std::string path = loadFilePath(name, mode);
    std::vector<uint8_t> bytes;
    bool tooLarge = false;
    if (path.empty() || !plat::readWholeFile(path, bytes, kSavedGameMaxBytes, &tooLarge)) {
        xLog(0, "load: %s cannot be opened\n", path.empty() ? (name ? name : "") : path.c_str());
        // A file larger than any saved game is named in a notice; the game
        // goes on as it was.
        if (tooLarge) refuseLoad(name, kReadFileTooLarge, "larger than any saved game", path.c_str());
        return false;
    }
    const int32_t gameBefore = gSaveHeader.gameNumber;
    const bool networkRunning = gNetworkGame != 0;
    presenter().beginProgress(tableText(kLoadProgressText, kLoadProgressCaption));
    progress(1);

    SavedGameImage image;
    std::string what;
    const int code = readSavedGame(bytes.data(), bytes.size(), image, &what);
    if (code) {
        presenter().closeProgressScreen();
        refuseLoad(name, code, what);
        return false;
    }
    // An e-mail game's side to move may guard it with a password: the text
    // typed for this file must open it.
    if (image.header.gameType == kGameEmail) {
        PasswordLock lock;
        lock.side = image.turnOrder.currentSide;
        lock.gameId = image.game->emailGameId;
        std::memcpy(lock.record, image.game->Password[lock.side], sizeof lock.record);
        if (!typedPasswordOpens(name, mode, lock)) {
            presenter().closeProgressScreen();
            forgetTypedPassword();
            xLog(0, "load: %s refused: the password does not match\n", path.c_str());
            const char* wrong = tableText(kEmailTurnText, kEmailWrongPassword);
            presenter().openNoticeScreen(wrong[0] ? wrong : "The password is wrong.", nullptr);
            return false;
        }
    }
    progress(2);
    commitSavedGame(image);
    gMachine.playsOnAlone = false;
    gMachine.aloneToTell = false;
    presenter().resetGameChat();
    progress(4);

    // The loader's own steps.
    applyPreferences(gPreferences);
    const bool email = gSaveHeader.gameType == kGameEmail;
    if (email) {
        storeSidePassword();
        updateResultsFile(g.EmailGame, gTurnOrder.currentSide, kTallyLoads);
        countHumanSides();
    }
    for (int s = 0; s < kSides; ++s) clearStackSelection(s);
    // The scenario's name as g holds it, where it does (the file's name
    // stands otherwise).
    if (plainField(g.scenarioName, false)) setScenarioName(g.scenarioName);
    clearPathRecords();
    // No move of the game before is under way in this one, nor to be taken
    // back; and a game loaded from the main menu, where no scenario started
    // the host's move timer, gets it here: every stack move waits on it.
    clearMoveUndo();
    clearMoveState();
    startSimultaneousMoveTimer();
    // The host's once-a-turn answers belong to the turns played before: a
    // loaded game plays its turns again, and each may again take its income,
    // its mercenaries and its item.
    resetGoldTransfers();
    resetMercenaryAnswers();
    resetItemOffers();
    if (hiddenMapOn() || fogOn()) presenter().loadStrategicPicture(hiddenMapOn());
    progress(6);
    if (mode == kLoadNetSaves) {
        char cut[sizeof gSaveHeader.saveName];
        rec::setName(cut, name);
        if (char* underscore = std::strrchr(cut, '_')) *underscore = 0;
        rec::setName(gSaveHeader.saveName, cut);
    }
    rememberSavedState();
    const uint32_t timeLeft = image.hasTimeLeft && image.msLeft > 0 ? uint32_t(image.msLeft) : 0;
    xLog(0, "load: %s loaded (turn %d, side %d)\n", path.c_str(), currentTurn(), int(g.currentSide));

    if (gSaveHeader.gameType == kGameCampaign && gSaveHeader.continueCampaign) {
        progress(10);
        presenter().closeProgressScreen();
        presenter().openCampaignPage(1);
        return true;
    }
    if (gSaveHeader.gameNumber != gameBefore || networkRunning || email) {
        progress(8);
        rebuildPictures();
        computerPlayer().resetComputerPlayerState(0, 1, 1);
        progress(10);
        presenter().closeProgressScreen();
        presenter().layoutGameViews();
        presenter().loadViewStates(image.mainView, image.strategicView);
        if (email) {
            const int side = gTurnOrder.currentSide;
            if (side >= 0 && side < kSides) {
                g.viewingSide = int16_t(side);
                recomputeFog(side);
                applyFogBits(side, fogOn());
            }
            presenter().openMainScreen(1);
            presenter().openTurnBannerScreen();
        } else if (networkRunning) {
            openClaimSides();
        } else {
            presenter().openMainScreen(1);
            rebuildMapOwnership();
            presenter().restartTurnTimer(timeLeft);
            computeViewMode();
        }
        return true;
    }
    progress(10);
    presenter().closeProgressScreen();
    presenter().redrawLoadedGame();
    presenter().restartTurnTimer(timeLeft);
    computeViewMode();
    return true;
}

void quickSave(int kind) {
    if (gNetworkGame) return;
    const std::string name = rec::nameOf(gSaveHeader.saveName);
    if (!gSaveHeader.saveNameSet || name.empty()) {
        openSaveLoadChooser(0);
        return;
    }
    if (name.find_first_not_of(' ') == std::string::npos) return;
    // One machine: the message is applied inside its send.
    sendSaveGame(name.c_str(), kind);
    if (gLastSaveWritten) reportSave(0);
}

void openSaveLoadChooser(int kind) {
    if (gNetworkGame) return;
    presenter().openFileChooserScreen(kind);
}

void loadGameCommand() { presenter().openLoadSaveScreen(); }

namespace {

// Whether the network save at `path` is one of the running game's: its
// header's game number and its scenario are this game's. Another network
// game given the same save name (on this machine or by another host) is
// not.
bool saveOfThisGame(const std::string& path) {
    SavedGameImage head;
    return readSavedGameHeadFile(path, head) && head.header.gameType == kGameNetwork &&
           head.header.gameNumber == gSaveHeader.gameNumber &&
           strncasecmp(head.scenario, scenarioName(), sizeof head.scenario) == 0;
}

// Whether the network save `name` may be written by this game: the name is
// free or holds one of this game's saves.
bool ownOrFreeSaveName(const char* name) {
    const std::string path = saveFilePath(name, kGameNetwork);
    return !plat::fileExists(path) || saveOfThisGame(path);
}

// The turn's network save: "BASE_T", or, where that name holds another
// game's save, "BASE_N_T" (N the game number), so no game's saves are
// written over or removed by another's. Empty when neither name fits or
// both hold another game's save.
std::string turnSaveName(const std::string& base, int turn) {
    char name[64];
    std::snprintf(name, sizeof name, "%s_%d", base.c_str(), turn);
    if (!saveNameFits(name)) return {};
    if (ownOrFreeSaveName(name)) return name;
    std::snprintf(name, sizeof name, "%s_%d_%d", base.c_str(), int(gSaveHeader.gameNumber), turn);
    return saveNameFits(name) && ownOrFreeSaveName(name) ? name : std::string();
}

}  // namespace

void autoSaveTurn() {
    // A machine the others left plays on as a game on one machine, and
    // keeps saving its turns as the network game did: in NETSAVES, under the
    // host's save name, the file a network game's.
    const int type = gSaveHeader.gameType;
    const bool alone = type == kGameLocal && gMachine.playsOnAlone;
    if (type != kGameNetwork && !alone) return;
    struct NetworkType {
        int kept;
        NetworkType() : kept(gSaveHeader.gameType) { gSaveHeader.gameType = kGameNetwork; }
        ~NetworkType() { gSaveHeader.gameType = int16_t(kept); }
    } asNetwork;
    // The host's save name; a game the host left unnamed is told apart by
    // its game number, which every machine drew alike.
    std::string base = rec::nameOf(gSaveHeader.saveName);
    if (base.find_first_not_of(' ') == std::string::npos) base = "NET" + std::to_string(gSaveHeader.gameNumber);
    const int turn = currentTurn();
    const std::string name = turnSaveName(base, turn);
    if (name.empty()) {
        xLog(0, "save: the turn's network save of \"%s\" has no file name of its own (none fits, or "
                "both hold another game's save); the turn is not saved\n",
             base.c_str());
        return;
    }
    if (name != base + "_" + std::to_string(turn))
        xLog(0, "save: %s_%d holds another game's save; this game's turn is saved as %s\n", base.c_str(), turn,
             name.c_str());
    msgSaveGame(name.c_str(), 0);
    const int keep = gSaveHeader.turnsToKeep;
    if (keep < 0) return;
    const int old = turn - keep - 1;
    if (old <= 0) return;
    // Only this game's: a save of that name from another game stays.
    const std::string oldNames[] = {base + "_" + std::to_string(old),
                                    base + "_" + std::to_string(gSaveHeader.gameNumber) + "_" + std::to_string(old)};
    for (const std::string& oldName : oldNames) {
        const std::string path = saveFilePath(oldName.c_str(), kGameNetwork);
        if (!path.empty() && plat::fileExists(path) && saveOfThisGame(path)) plat::removeFile(path);
    }
}

struct NetLoadState {
    bool waiting = false;
    uint8_t answers[kPlayerSlots] = {};
    char name[40] = {};
};

namespace {

NetLoadState& netLoad() {
    if (!gMachine.netLoad) gMachine.netLoad = std::make_shared<NetLoadState>();
    return *gMachine.netLoad;
}

}  // namespace

bool netLoadWaiting() { return netLoad().waiting; }

void resetNetLoad() {
    NetLoadState& s = netLoad();
    s.waiting = false;
    std::memset(s.answers, 0, sizeof s.answers);
}

void msgQuerySaveFile(const char* name) {
    NetLoadState& s = netLoad();
    rec::setName(s.name, name);
    if (ownPlayer() == 0) {
        s.waiting = true;
        presenter().refreshLoadSaveScreen();
    }
    const std::string path = loadFilePath(name, kLoadNetSaves);
    sendSaveFileAnswer(!path.empty() && plat::fileExists(path) ? 1 : 0);
}

void msgSaveFileAnswer(const GameMessage& m) {
    NetLoadState& s = netLoad();
    if (ownPlayer() != 0 || !s.waiting || m.sender < 0 || m.sender >= kPlayerSlots) return;
    const int answer = tavr::getI16(m.payload);
    s.answers[m.sender] = answer != 0;
    if (answer) {
        for (int p = 0; p < playerCount() && p < kPlayerSlots; ++p)
            if (!s.answers[p]) return;
        s.waiting = false;
        sendLoadGame(s.name, kLoadNetSaves);
        return;
    }
    const std::string title = tableText(kNoNetSaveText, 0), text = tableText(kNoNetSaveText, 1);
    presenter().openNoticeScreen(title.c_str(), text.c_str());
    resetNetLoad();
    presenter().refreshLoadSaveScreen();
}

void reportNetSavePlayerLeft(int player) {
    NetLoadState& s = netLoad();
    if (ownPlayer() != 0 || !s.waiting || presenter().topScreenNumber() != kLoadScreenList) return;
    char text[80];
    std::snprintf(text, sizeof text, tableText(kPlayerLeftText, 0)[0] ? tableText(kPlayerLeftText, 0) : "Player %d left.",
                  player + 1);
    resetNetLoad();
    presenter().openNoticeScreen("", text);
    presenter().closeLoadSaveScreen();
}


