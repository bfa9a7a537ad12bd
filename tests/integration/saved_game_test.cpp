// Saved games of the sample scenarios: a round trip gives the same bytes and
// the same state digest, a loaded game plays on as the uninterrupted one
// does, and a hostile file changes nothing (state, dice or files).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/dice.h"
#include "engine/net/net_session.h"
#include "engine/platform/files.h"
#include "game/frontend/option_presets.h"
#include "game/frontend/setup_messages.h"
#include "game/rules/dispatch.h"
#include "game/rules/message_senders.h"
#include "game/rules/saved_game.h"
#include "game/rules/scenario_loader.h"
#include "game/rules/side_turn.h"
#include "game/rules/state_digest.h"
#include "game/rules/turn_order.h"
#include "game/state/data_dir.h"
#include "game/state/history.h"
#include "game/state/machine_context.h"
#include "game/state/program_state.h"
#include "tests/integration/saved_game_fixture.h"
#include "tests/integration/scenario_load_fixture.h"
#include "tests/support/recording_presenter.h"

namespace {

namespace fs = std::filesystem;

// Saves running sample games, then plays on or spoils the file's bytes, loads again and compares
// what came back. A test starts a sample through the fixture, passes turns with play, and often
// shifts both random generators so that a load has something to restore. The comparisons use the
// state digest, the dice, the local seed and the bytes of the save and history files. Spoiled
// files are made from a good save and written under another name, and the recording presenter
// tells which boxes and status lines a save or load brought up. The game state is global and the
// files lie in the current folder, so the order of steps within a test matters.
std::vector<uint8_t> fileBytes(const char* winPath) {
    std::vector<uint8_t> bytes;
    plat::readWholeFile(winPath, bytes, kSavedGameMaxBytes);
    return bytes;
}

// A failed assertion leaves only this helper; the calling test runs on, marked as failed.
void putBytes(const char* winPath, const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(plat::writeFileAtomic(winPath, bytes.data(), bytes.size()));
}

// Offsets of the items of a one-machine save (no campaign part).
struct Offsets {
    // Each offset is the one before plus the size of that item: the header takes 88 bytes, the
    // world name 9, the scenario name 12, the map header 18. The cells then start at 127, the
    // terrain at 204927, g at 207637, the turn order at 394153, the views at 394215 and the
    // history at 394275. Later members are computed from earlier ones, so their order of
    // declaration must stay.
    size_t world = 88, scenario = 97, mapHeader = 109, cells = 127, terrain = 127 + 204800,
           game = 127 + 204800 + 2710, turnOrder = game + 186516, views = turnOrder + 62, history = views + 60;
};

class SavedGame : public loadtest::SavedGameStart {
protected:
    // The low three bits of option byte 3 stay and the upper five are cleared. start calls this
    // between the preset and the load, so the scenario loads under the changed options.
    void adjustOptions() override { g.Options.byte[3] = uint8_t(g.Options.byte[3] & 0x07); }

    // n changes of side with every side starting its turn and passing.
    void play(int changes) {
        for (int i = 0; i < changes; ++i) {
            TurnOrder::advance();
            // A finished game stops the play early, so fewer than the asked changes may be made.
            if (TurnOrder::checkGameEnd()) return;
            TurnOrder::eliminateSides();
            // Removing sides can leave no current side, and then there is no turn to start.
            if (TurnOrder::getCurrentSide() < 0) return;
            startSideTurn(0);
        }
    }

    // Both generators moved, so that a load that forgot either would show.
    static void moveGenerators() {
        for (int i = 0; i < 5; ++i) xRollDice(1, 100, 0);
        setLocalSeed(uint16_t(localRandom() ^ 0x1234));
    }
};

TEST_F(SavedGame, GrandvelRoundTripGivesTheSameBytesDigestAndGenerators) {
    start("GRANDVEL");
    play(5);
    moveGenerators();
    // Digest, dice and local seed are noted before the save, as the save must leave them alone and
    // each later load must bring them back.
    const uint64_t digest = computeStateDigest();
    const DiceState dice = xGetDiceState();
    const uint16_t local = gMachine.localSeed;
    ASSERT_TRUE(msgSaveGame("ROUND", 0));
    const std::vector<uint8_t> first = fileBytes("SAVES\\ROUND.SAV");
    // The items before the history alone take 394275 bytes, so a file of 394000 or less is cut
    // short and the comparisons at fixed offsets would mean nothing.
    ASSERT_GT(first.size(), 394'000u);
    // The items lie where the one map of a save's layout says (the fuzz
    // targets edit by it).
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(first.data() + savedgame::kScenarioAt)), "GRANDVEL");
    EXPECT_EQ(std::memcmp(first.data() + savedgame::kMapHeaderAt, &gMapHeader, sizeof gMapHeader), 0);
    // Only the sides are compared out of g: the file's copy also carries the generators in its
    // reserve fields, which the live record does not hold.
    EXPECT_EQ(std::memcmp(first.data() + savedgame::kGameAt + offsetof(GameRecord, Side), &g.Side, sizeof g.Side), 0);
    EXPECT_EQ(std::memcmp(first.data() + savedgame::kTurnOrderAt, &gTurnOrder, sizeof gTurnOrder), 0);
    EXPECT_EQ(xGetDiceState().seed, dice.seed) << "a save draws nothing";
    EXPECT_EQ(gMachine.localSeed, local);

    // The same game moved on: the load puts it back and saves it alike.
    play(4);
    moveGenerators();
    ASSERT_TRUE(msgLoadGame("ROUND", kLoadSaves));
    EXPECT_EQ(computeStateDigest(), digest);
    // After a load the low 16 bits of the dice seed are compared, while after a save the whole
    // seed must be unchanged.
    EXPECT_EQ(uint16_t(xGetDiceState().seed), uint16_t(dice.seed));
    EXPECT_EQ(gMachine.localSeed, local);
    EXPECT_EQ(g.reserve[0] | g.reserve[1] | g.reserve[2] | g.reserve[3], 0) << "the generators live in the file only";
    // Saving the loaded game again must give the same file byte for byte, which also catches a
    // difference the digest does not cover.
    ASSERT_TRUE(msgSaveGame("ROUND", 0));
    EXPECT_EQ(fileBytes("SAVES\\ROUND.SAV"), first);

    // Another game in between: everything shared comes back all the same.
    start("QUADMERE");
    moveGenerators();
    ASSERT_TRUE(msgLoadGame("ROUND", kLoadSaves));
    EXPECT_EQ(computeStateDigest(), digest);
    EXPECT_EQ(gMachine.localSeed, local);
    EXPECT_EQ(std::string(scenarioName()), "GRANDVEL");
}

TEST_F(SavedGame, ALoadedGamePlaysOnAsTheUninterruptedOne) {
    start("TWINFENA");
    play(7);
    moveGenerators();
    ASSERT_TRUE(msgSaveGame("ONWARD", 0));
    // These nine changes are the yardstick. The same nine are played again after the load, and any
    // roll among them comes out alike only if the generators were restored.
    play(9);
    const uint64_t uninterrupted = computeStateDigest();
    // The history is read after the nine changes. The load has to put the file back to its saved
    // length first, or the second nine would be added behind the first.
    const std::vector<uint8_t> history = fileBytes("HISTORY.DAT");
    ASSERT_FALSE(history.empty());

    shows.calls.clear();
    ASSERT_TRUE(msgLoadGame("ONWARD", kLoadSaves));
    EXPECT_EQ(std::count(shows.calls.begin(), shows.calls.end(), "resetGameChat"), 1)
        << "the chat of the game before is forgotten";
    play(9);
    EXPECT_EQ(computeStateDigest(), uninterrupted);
    EXPECT_EQ(fileBytes("HISTORY.DAT"), history) << "the history goes on from the saved one";
}

TEST_F(SavedGame, HostileSavesChangeNothing) {
    start("GRANDVEL");
    // Twenty changes give the history real records, so the cases that spoil the first record's
    // length have one to spoil.
    play(20);
    ASSERT_TRUE(msgSaveGame("GOOD", 0));
    const std::vector<uint8_t> good = fileBytes("SAVES\\GOOD.SAV");
    const Offsets at;
    ASSERT_GT(fileBytes("HISTORY.DAT").size(), 0u);

    using Spoil = std::function<void(std::vector<uint8_t>&)>;
    // Each spoiler keeps its own copy of the numbers it was made with, since it runs only later,
    // in the loop over the cases.
    auto cut = [](size_t n) { return Spoil([n](std::vector<uint8_t>& b) { b.resize(n); }); };
    auto put16 = [](size_t off, int v) { return Spoil([off, v](std::vector<uint8_t>& b) { tavr::putU16(&b[off], uint16_t(v)); }); };
    // Turns the offset of a member within g into its offset in the file.
    auto gAt = [&](size_t member) { return at.game + member; };
    auto setHistoryLength = [&](uint16_t length) {
        // The history opens with its total length in four bytes, so the first record's length
        // stands 4 bytes in.
        return Spoil([&at, length](std::vector<uint8_t>& b) { tavr::putU16(&b[at.history + 4], length); });
    };
    // The cuts go through the items in file order. The last one falls 100 bytes before the closing
    // 24, inside the 448 bytes that follow the history; a file lacking just those 24 is accepted,
    // as the next test shows. The terrain cases change the low five bits of a cell's first byte,
    // which hold the terrain number, so 22 and 31 are set without touching the upper bits.
    struct Case {
        const char* what;
        Spoil spoil;
    } const cases[] = {
        {"cut in the header", cut(40)},
        {"cut in the names", cut(at.scenario + 5)},
        {"cut in the map header", cut(at.mapHeader + 10)},
        {"cut in the map cells", cut(at.cells + 1000)},
        {"cut in the terrain", cut(at.terrain + 100)},
        {"cut in g", cut(at.game + 90000)},
        {"cut in the turn order", cut(at.turnOrder + 30)},
        {"cut in the views", cut(at.views + 50)},
        {"cut in the history", cut(at.history + 10)},
        {"cut in the best events", cut(good.size() - 24 - 100)},
        {"game type 7", put16(72, 7)},
        {"an unterminated scenario name", [&](std::vector<uint8_t>& b) { std::memset(&b[at.scenario], 'A', 12); }},
        {"a scenario name ..\\x", [&](std::vector<uint8_t>& b) { std::memcpy(&b[at.scenario], "..\\x", 5); }},
        {"a map wider than the cell area", put16(at.mapHeader, 400)},
        {"a square of terrain 22, one past the table", [&](std::vector<uint8_t>& b) { b[at.cells] = uint8_t((b[at.cells] & ~31) | 22); }},
        {"a square of terrain 31", [&](std::vector<uint8_t>& b) { b[at.cells + 10] = uint8_t(b[at.cells + 10] | 31); }},
        {"a terrain count beyond its table", put16(at.terrain, 99)},
        {"nCity beyond its table", put16(gAt(offsetof(GameRecord, nCity)), 81)},
        {"a city owned by side 12", [&](std::vector<uint8_t>& b) { b[gAt(offsetof(GameRecord, City) + offsetof(CityRecord, owner))] = 12; }},
        {"a capital past the cities", put16(gAt(offsetof(GameRecord, Side) + offsetof(SideRecord, capital)), 90)},
        {"a diplomacy state 7", [&](std::vector<uint8_t>& b) { b[gAt(offsetof(GameRecord, Diplomacy))] = 7; }},
        {"side 9 in the turn order", put16(at.turnOrder + 2, 9)},
        {"a turn order count of 12", put16(at.turnOrder + 18, 12)},
        {"a history record of length 0", setHistoryLength(0)},
        {"a history record of length 71", setHistoryLength(71)},
        {"a history record past the end", setHistoryLength(60000)},
        {"a history longer than the file", [&](std::vector<uint8_t>& b) { tavr::putU32(&b[at.history], 0x7FFFFFF0u); }},
        {"trailing bytes", [](std::vector<uint8_t>& b) { b.insert(b.end(), 30, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from the good bytes, so just one thing is wrong with each file.
        std::vector<uint8_t> bad = good;
        c.spoil(bad);
        putBytes("SAVES\\BAD.SAV", bad);
        play(1);  // a state of its own, unlike the file's
        const uint64_t before = computeStateDigest();
        const DiceState dice = xGetDiceState();
        const std::vector<uint8_t> history = fileBytes("HISTORY.DAT");
        // The calls up to here are counted so that only those made by this load are searched
        // below.
        const size_t notices = shows.calls.size();
        EXPECT_FALSE(msgLoadGame("BAD", kLoadSaves));
        EXPECT_EQ(computeStateDigest(), before);
        EXPECT_EQ(xGetDiceState().seed, dice.seed);
        EXPECT_EQ(fileBytes("HISTORY.DAT"), history);
        bool noticed = false;
        for (size_t i = notices; i < shows.calls.size(); ++i) noticed = noticed || shows.calls[i] == "openNoticeScreen";
        EXPECT_TRUE(noticed) << "the refusal is shown";
        EXPECT_EQ(std::count(shows.calls.begin() + long(notices), shows.calls.end(), "resetGameChat"), 0)
            << "a refused file leaves the chat";
    }
}

TEST_F(SavedGame, AShortTrailerIsToleratedAndZeroesTheFirstEightExtraBytes) {
    start("GRANDVEL");
    // The two fill values tell the outcomes apart: 0x11 would come from the file, 0x22 is what
    // memory held before the load, and 0 was cleared by the load itself.
    std::memset(gExtraOptions.bytes, 0x11, sizeof gExtraOptions.bytes);
    ASSERT_TRUE(msgSaveGame("SHORT", 0));
    std::vector<uint8_t> bytes = fileBytes("SAVES\\SHORT.SAV");
    // The last 24 bytes are the whole part of the extra options, so the file now ends right before
    // it.
    bytes.resize(bytes.size() - 24);
    putBytes("SAVES\\SHORT.SAV", bytes);
    std::memset(gExtraOptions.bytes, 0x22, sizeof gExtraOptions.bytes);
    ASSERT_TRUE(msgLoadGame("SHORT", kLoadSaves));
    EXPECT_EQ(gExtraOptions.bytes[0], 0);
    EXPECT_EQ(gExtraOptions.bytes[7], 0);
    EXPECT_EQ(gExtraOptions.bytes[8], 0x22) << "the rest stays";
}

TEST_F(SavedGame, AFailedWriteIsReportedAndKeepsTheOldFile) {
    start("GRANDVEL");
    ASSERT_TRUE(msgSaveGame("KEEP", 0));
    const std::vector<uint8_t> old = fileBytes("SAVES\\KEEP.SAV");
    play(2);
    // Without write permission on the folder no new file can be put into it, so the save has to
    // fail and leave the old one as it was.
    ASSERT_EQ(chmod("SAVES", 0555), 0);
    const bool refused = access("SAVES", W_OK) != 0;  // a privileged user writes anyway
    if (refused) {
        shows.statusLines.clear();
        EXPECT_FALSE(msgSaveGame("KEEP", 0));
        EXPECT_EQ(fileBytes("SAVES\\KEEP.SAV"), old);
        ASSERT_EQ(shows.statusLines.size(), 1u);
        // Entry 1 of the status text reports the failure; entry 0, which the quick save test
        // expects, reports a save that worked.
        EXPECT_EQ(shows.statusLines[0], xTextTable.xGetText(kSaveStatusText, 1));
    }
    // Write permission comes back first, because files cannot be removed from a folder that lacks
    // it.
    chmod("SAVES", 0755);

    // A SAVES that is not a folder refuses every user.
    fs::remove_all("SAVES");
    testenv::writeFile("SAVES", "not a folder");
    shows.statusLines.clear();
    EXPECT_FALSE(msgSaveGame("KEEP", 0));
    ASSERT_EQ(shows.statusLines.size(), 1u);
    EXPECT_EQ(testenv::readFile("SAVES"), "not a folder");
}

TEST_F(SavedGame, NamesThatLeaveTheFolderAreRefused) {
    start("GRANDVEL");
    // In turn: the parent folder, a path with a subfolder, a drive letter, an empty name, and one
    // of 34 characters, which is too long.
    for (const char* name : {"..", "A\\B", "C:X", "", "0123456789012345678901234567890123"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(msgSaveGame(name, 0));
        EXPECT_FALSE(msgLoadGame(name, kLoadSaves));
    }
    // The name is changed in place, so it has to be a writable array. Each of the twelve special
    // characters becomes one underscore and the length stays the same.
    char cleaned[] = "a.b>c<d*e?f,g|h\\i/j%k;l:m";
    cleanFileName(cleaned);
    EXPECT_STREQ(cleaned, "a_b_c_d_e_f_g_h_i_j_k_l_m");
}

// The opening of a network save: this game's (its game number and
// scenario), or, with `other`, another game's under the same name.
std::string networkSaveOpening(bool other) {
    SaveHeader h{};
    h.gameType = kGameNetwork;
    // The game number is what sets the two games apart; scenario and save name are alike.
    h.gameNumber = gSaveHeader.gameNumber + (other ? 1 : 0);
    std::string bytes(reinterpret_cast<const char*>(&h), sizeof h);
    std::string world(9, '\0'), scenario(12, '\0');
    // As many characters are replaced as are put in, so the field keeps its 12 bytes: GRANDVEL
    // fills 8 and four zeros remain. With the header and the 9 bytes of the world name the opening
    // is 109 bytes long.
    scenario.replace(0, std::strlen(scenarioName()), scenarioName());
    return bytes + world + scenario + "the rest";
}

TEST_F(SavedGame, NumberedNetworkSavesKeepTheNameAndTheTurnsToKeep) {
    start("GRANDVEL");
    gSaveHeader.gameType = kGameNetwork;
    rec::setName(gSaveHeader.saveName, "CLASH");
    // A save at turn 10 that keeps 3 turns removes turn 10 - 3 - 1 = 6 and leaves 7, 8 and 9;
    // turns 1 to 5 are not touched. At turn 4 the same sum gives 0, for which there is no file,
    // and -1 keeps everything.
    struct Case {
        int keep, turn;
        const char* deleted;  // null: nothing deleted
    } const cases[] = {{3, 10, "NETSAVES\\CLASH_6.SAV"}, {-1, 10, nullptr}, {3, 4, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.turn);
        // The nine files are laid out again for each case, since the case before may have removed
        // or overwritten one.
        for (int t = 1; t <= 9; ++t)
            testenv::writeFile("NETSAVES/CLASH_" + std::to_string(t) + ".SAV", networkSaveOpening(false));
        gSaveHeader.turnsToKeep = int16_t(c.keep);
        setCurrentTurn(c.turn);
        autoSaveTurn();
        EXPECT_TRUE(plat::fileExists("NETSAVES\\CLASH_" + std::to_string(c.turn) + ".SAV"));
        EXPECT_EQ(rec::nameOf(gSaveHeader.saveName), "CLASH") << "a numbered save does not rename the game";
        for (int t = 1; t <= 9; ++t) {
            const std::string path = "NETSAVES\\CLASH_" + std::to_string(t) + ".SAV";
            EXPECT_EQ(plat::fileExists(path), !(c.deleted && path == c.deleted)) << path;
        }
    }
    // Loading a numbered save in network mode names the game without the turn.
    rec::setName(gSaveHeader.saveName, "OTHER");
    ASSERT_TRUE(msgLoadGame("CLASH_10", kLoadNetSaves));
    EXPECT_EQ(rec::nameOf(gSaveHeader.saveName), "CLASH");
}

// Another network game saved under the same name on this machine: its
// saves are neither written over nor removed by this game's turns; this
// game's turn goes under a name with its game number where the plain one
// is taken, and its own old turns go as the turns to keep say.
TEST_F(SavedGame, AnotherNetworkGamesSavesOfTheSameNameStay) {
    start("GRANDVEL");
    gSaveHeader.gameType = kGameNetwork;
    gSaveHeader.turnsToKeep = 3;
    rec::setName(gSaveHeader.saveName, "CLASH");
    const std::string other = networkSaveOpening(true);
    for (int t = 1; t <= 9; ++t) testenv::writeFile("NETSAVES/CLASH_" + std::to_string(t) + ".SAV", other);
    // The form used where the plain name is taken: the game number stands between the name and the
    // turn.
    const std::string numbered = "NETSAVES\\CLASH_" + std::to_string(gSaveHeader.gameNumber) + "_";
    // CLASH_6 belongs to the other game, so this turn has to go under the numbered name.
    setCurrentTurn(6);
    autoSaveTurn();
    ASSERT_TRUE(plat::fileExists(numbered + "6.SAV"));
    // Turn 10 finds its plain name free. The turn to remove is again 6, and of the two files for
    // that turn only this game's own may go.
    setCurrentTurn(10);
    autoSaveTurn();
    EXPECT_TRUE(plat::fileExists("NETSAVES\\CLASH_10.SAV")) << "a free name is taken as ever";
    for (int t = 1; t <= 9; ++t)
        EXPECT_EQ(testenv::readFile("NETSAVES/CLASH_" + std::to_string(t) + ".SAV"), other) << t;
    EXPECT_FALSE(plat::fileExists(numbered + "6.SAV")) << "this game's own turn 6 goes";
    EXPECT_EQ(rec::nameOf(gSaveHeader.saveName), "CLASH");
    // Another game's save planted under this game's numbered name too: it
    // stays, and the turn is not saved over it.
    testenv::writeFile("NETSAVES/CLASH_" + std::to_string(gSaveHeader.gameNumber) + "_7.SAV", other);
    // For turn 7 both the plain and the numbered name belong to the other game, so the turn is not
    // saved under either.
    setCurrentTurn(7);
    autoSaveTurn();
    EXPECT_EQ(testenv::readFile("NETSAVES/CLASH_7.SAV"), other);
    EXPECT_EQ(testenv::readFile("NETSAVES/CLASH_" + std::to_string(gSaveHeader.gameNumber) + "_7.SAV"), other);
}

TEST_F(SavedGame, TheSameGameReloadsWithoutPicturesAndAnotherRebuildsThem) {
    start("GRANDVEL");
    // A scenario that was not generated carries no area part, which the sum of sizes below relies
    // on.
    g.randomScenario = 0;
    ASSERT_TRUE(msgSaveGame("SAME", 0));
    const std::vector<uint8_t> bytes = fileBytes("SAVES\\SAME.SAV");
    const Offsets at;
    // The history's offset, its 4-byte length, its records, 448 bytes of best events and the 24
    // bytes of extra options make up the whole file.
    EXPECT_EQ(bytes.size(), at.history + 4 + fileBytes("HISTORY.DAT").size() + 448 + 24)
        << "no time left and no area part: the extra options follow the history";

    // Starting the scenario loaded pictures too, so the list is emptied to show only what the
    // reload asks for.
    pictures_->loads.clear();
    ASSERT_TRUE(msgLoadGame("SAME", kLoadSaves));
    EXPECT_TRUE(pictures_->loads.empty()) << "the same game on one machine";

    // The file still holds the old game number, so the running game now counts as a different one
    // and its pictures are loaded anew.
    gSaveHeader.gameNumber += 1;
    ASSERT_TRUE(msgLoadGame("SAME", kLoadSaves));
    EXPECT_FALSE(pictures_->loads.empty()) << "another game's pictures are replaced";
}

TEST_F(SavedGame, AGameWithoutHistoryLoadsWithoutHistoryFile) {
    start("GRANDVEL");
    // The file goes before the save, so the history is written with a length of 0.
    plat::removeFile(kHistoryFile);
    ASSERT_TRUE(msgSaveGame("NOHIST", 0));
    const std::vector<uint8_t> bytes = fileBytes("SAVES\\NOHIST.SAV");
    EXPECT_EQ(tavr::getU32(&bytes[Offsets().history]), 0u);
    // A history left by another game must not be taken for the loaded game's, so the load has to
    // remove it.
    testenv::writeFile("HISTORY.DAT", "left from another game");
    ASSERT_TRUE(msgLoadGame("NOHIST", kLoadSaves));
    EXPECT_FALSE(plat::fileExists(kHistoryFile));
}

TEST_F(SavedGame, SaveAndLoadAreHostMessages) {
    start("GRANDVEL");
    EXPECT_TRUE(msgcat::kRows[msgcat::rowIndex(373)].hostOnly());
    EXPECT_TRUE(msgcat::kRows[msgcat::rowIndex(374)].hostOnly());
    // The save is asked for by message here rather than by a direct call; the file shows that the
    // message reached its handler.
    sendSaveGame("BYMSG", 0);
    EXPECT_TRUE(plat::fileExists("SAVES\\BYMSG.SAV"));
}

TEST_F(SavedGame, QuickSaveUsesTheGamesNameOrAsksForOne) {
    start("GRANDVEL");
    // A set name saves under that name, and no name opens the file chooser. Blanks with the name
    // marked as set do neither, and nor does a network game, whatever its name.
    struct Case {
        const char* name;
        uint8_t nameSet;
        uint8_t network;
        const char* file;  // null: nothing written
        bool chooser;
    } const cases[] = {
        {"QUICK", 1, 0, "SAVES\\QUICK.SAV", false},
        {"", 0, 0, nullptr, true},
        {"   ", 1, 0, nullptr, false},  // blanks only: not saved
        {"QUICK2", 1, 1, nullptr, false},  // never in a network game
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rec::setName(gSaveHeader.saveName, c.name);
        gSaveHeader.saveNameSet = c.nameSet;
        // The flag is raised for the one call only, so that the checks and the next case run
        // outside a network game.
        gNetworkGame = c.network;
        shows.calls.clear();
        shows.statusLines.clear();
        quickSave(0);
        gNetworkGame = 0;
        if (c.file) {
            EXPECT_TRUE(plat::fileExists(c.file));
            ASSERT_EQ(shows.statusLines.size(), 1u);
            EXPECT_EQ(shows.statusLines[0], xTextTable.xGetText(kSaveStatusText, 0));
        } else {
            // Where nothing is saved there is no status line either, neither of success nor of
            // failure.
            EXPECT_TRUE(shows.statusLines.empty());
        }
        const bool asked =
            std::find(shows.calls.begin(), shows.calls.end(), "openFileChooserScreen") != shows.calls.end();
        EXPECT_EQ(asked, c.chooser);
    }
    EXPECT_FALSE(plat::fileExists("SAVES\\QUICK2.SAV"));
}

TEST_F(SavedGame, AGeneratedWorldCarriesItsAreasAndAHugeAreaPartIsRefused) {
    start("GRANDVEL");
    const std::vector<uint8_t> areas = fileBytes("SCENARIO\\GRANDVEL\\AREA.DAT");
    ASSERT_FALSE(areas.empty());
    // A generated world keeps its AREA.DAT in the game folder.
    putBytes("AREA.DAT", areas);
    // With this set, the save takes AREA.DAT along; the file is then removed so that its return
    // can only come from the load.
    g.randomScenario = 1;
    ASSERT_TRUE(msgSaveGame("AREAS", 0));
    plat::removeFile("AREA.DAT");
    const std::vector<uint8_t> good = fileBytes("SAVES\\AREAS.SAV");
    // Counted back from the end: the 24 bytes of extra options, the area bytes, and the 4 bytes of
    // their length, which is where the offset points.
    const size_t at = good.size() - 24 - areas.size() - 4;
    ASSERT_EQ(tavr::getU32(&good[at]), areas.size());

    ASSERT_TRUE(msgLoadGame("AREAS", kLoadSaves));
    EXPECT_EQ(fileBytes("AREA.DAT"), areas) << "written back in the current folder";

    testenv::writeFile("AREA.DAT", "kept");
    // The first size is one byte more than the room for the part, the second far more than the
    // file holds.
    for (uint32_t huge : {uint32_t(kAreaPartRoom + 1), 0x7FFFFFF0u}) {
        SCOPED_TRACE(huge);
        std::vector<uint8_t> bad = good;
        tavr::putU32(&bad[at], huge);
        // For the smaller size the missing bytes are really added, before the closing 24, so the
        // part is as long as it claims and the load must refuse it for its size, not for a file
        // cut short.
        if (huge == uint32_t(kAreaPartRoom + 1)) bad.insert(bad.end() - 24, size_t(huge) - areas.size(), 0);
        putBytes("SAVES\\BAD.SAV", bad);
        EXPECT_FALSE(msgLoadGame("BAD", kLoadSaves));
        // A refused load must not have written the area file, so the text put there before is
        // still in it.
        EXPECT_EQ(testenv::readFile("AREA.DAT"), "kept");
    }
}

}  // namespace
