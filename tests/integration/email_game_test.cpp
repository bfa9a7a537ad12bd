// E-mail games on a sample scenario: the turn file's name and covering text,
// the tally in its two files, the side passwords checked by every load of an
// e-mail save, and hostile turn files refused with nothing changed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/dice.h"
#include "engine/core/le.h"
#include "engine/core/text_table.h"
#include "engine/net/net_session.h"
#include "engine/platform/files.h"
#include "game/frontend/option_presets.h"
#include "game/frontend/setup_messages.h"
#include "game/rules/dispatch.h"
#include "game/rules/email_password.h"
#include "game/rules/email_tally.h"
#include "game/rules/email_turn.h"
#include "game/rules/message_senders.h"
#include "game/rules/saved_game.h"
#include "game/rules/scenario_loader.h"
#include "game/rules/state_digest.h"
#include "game/rules/turn_order.h"
#include "game/state/record_io.h"
#include "tests/integration/scenario_load_fixture.h"
#include "tests/support/recording_presenter.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> fileBytes(const char* winPath) {
    std::vector<uint8_t> bytes;
    plat::readWholeFile(winPath, bytes, kSavedGameMaxBytes);
    return bytes;
}

// Returns void because ASSERT_TRUE needs that; a failed write is recorded against the running
// test.
void putBytes(const char* winPath, const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(plat::writeFileAtomic(winPath, bytes.data(), bytes.size()));
}

// Everything not passed in stays zero, so the other sides have no loads or changes. The side is an
// index from 0.
EmailTallyRecord tally(const char* name, int32_t id, int side, int loads, int changes) {
    EmailTallyRecord r{};
    rec::setName(r.gameName, name);
    r.gameId = id;
    r.loads[side] = int16_t(loads);
    r.changes[side] = int16_t(changes);
    return r;
}

// A tally file is nothing but records end to end, with no header or count, so these bytes can be
// written as a whole file. Two records make 96 bytes, 48 each.
std::vector<uint8_t> tallyBytes(std::initializer_list<EmailTallyRecord> records) {
    std::vector<uint8_t> bytes;
    tavr::ByteWriter out(bytes);
    for (const EmailTallyRecord& r : records) out.record(r);
    return bytes;
}

// Adds to the sample scenario what an e-mail game needs: the save folders, a private PICTS and a
// presenter that records what would be shown. A test calls start() first, then saveTurn() to make
// a file and loadTyped() to bring it back.
class EmailGame : public loadtest::SampleLoad {
protected:
    void SetUp() override {
        SampleLoad::SetUp();
        for (const char* dir : {"SAVES", "NETSAVES", "EMAIL"}) plat::makeDir(dir);
        // The tally writes PICTS\PICTS.DAT: a folder of this test's own.
        fs::remove("PICTS");
        // A real folder holding a link to each kit picture: the pictures can still be read, while
        // a PICTS.DAT created here lands in the test's folder and not in the kit's.
        fs::create_directory("PICTS");
        for (const auto& e : fs::directory_iterator(fs::path(kitDir()) / "PICTS"))
            fs::create_symlink(e.path(), fs::path("PICTS") / e.path().filename());
        shows.install();
    }
    void TearDown() override {
        // Uninstalled before the fixture, which owns the presenter, is destroyed.
        shows.uninstall();
        // The typed password is kept outside the fixture and could otherwise answer for a load in
        // the next test.
        forgetTypedPassword();
        SampleLoad::TearDown();
    }

    // TWINFENA as an e-mail game of two human sides, named `name`.
    void start(const char* name = "duel") {
        prepare("TWINFENA");
        resetForNewGame();
        ASSERT_TRUE(applyOptionPreset(1, g.Options));
        // Keeps the low three bits, sets bit 0 and clears bits 3 to 7; 0xFE, for example, becomes
        // 0x07.
        g.Options.byte[3] = uint8_t((g.Options.byte[3] & 0x07) | 0x01);
        xNetSession.xStartSolo();
        // Received messages go to the dispatcher, and its handlers are registered before the
        // scenario is loaded and any turn is saved.
        xNetSession.receive = dispatchGameMessage;
        registerMessageHandlers();
        registerSetupHandlers();
        ASSERT_EQ(loadScenarioCore(), kLoadedOk) << loadErrorText();
        // Runs after the load so that it sees which sides the scenario has present.
        for (int s = 0; s < kSides; ++s)
            if (g.Side[s].present) g.Side[s].control = kControlHuman;
        // Game name and id together identify a game in the tally, and the id also goes into the
        // password hash. The tests below pass 77 and duel to match these values.
        gSaveHeader.gameType = kGameEmail;
        rec::setName(g.EmailGame.gameName, name);
        g.emailGameId = 77;
        // The reset and one advance give the game a side to move; saves, tallies and passwords in
        // the tests all go by gTurnOrder.currentSide.
        TurnOrder::reset();
        TurnOrder::advance();
    }

    // A state of its own, unlike any file's.
    static void play() { g.Side[7].gold += 1; }

    // Saves the game as EMAIL\<name>.EML.
    void saveTurn(const char* name) { ASSERT_TRUE(msgSaveGame(name, 0)); }

    // Loads it as the password screen does after `typed` was accepted.
    bool loadTyped(const char* name, const char* typed, int mode = kLoadEmail) {
        // The password is stored with the file name and mode it was typed for, so the load must be
        // asked for with the same pair.
        setTypedPassword(name, mode, typed);
        return msgLoadGame(name, mode);
    }

    testenv::RecordingPresenter shows;
};

TEST_F(EmailGame, TurnFileNamesComeFromAPlainGameNameOnly) {
    start();
    struct Case {
        const char* game;
        int side, turn;
        const char* base;
    } const cases[] = {
        {"duel", 1, 7, "duel_P2_T7"},
        {"abcdefgh", 7, 120, "abcdefgh_P8_T120"},
        {"..", 0, 1, ""},
        {"a/b", 0, 1, ""},
        {"a.b", 0, 1, ""},
        {"", 0, 1, ""},
    };
    // Sides count from 0 in the code but from 1 in the file name, so side 1 on turn 7 gives P2_T7.
    // A refused game name gives an empty string.
    for (const Case& c : cases) {
        rec::setName(g.EmailGame.gameName, c.game);
        EXPECT_EQ(makeTurnFileName(c.side, c.turn), c.base) << c.game;
    }
    // The last row left the game name empty, so even a good side and turn give no file name.
    EXPECT_EQ(makeTurnFileName(7, 120).size(), 0u);
    rec::setName(g.EmailGame.gameName, "abcdefgh");
    // Eight letters, _P8 and _T120 add up to 8 + 3 + 5 = 16 characters.
    EXPECT_EQ(makeTurnFileName(7, 120).size(), 16u);
    // Fills the whole field so that no zero byte ends the name; the code must stop at the field's
    // end and refuse it.
    std::memset(g.EmailGame.gameName, 'a', sizeof g.EmailGame.gameName);
    EXPECT_EQ(makeTurnFileName(0, 1), "") << "a name not ended within its 9 bytes";
}

TEST_F(EmailGame, TheCoveringFileIsTheNextPlayersLettersInCrLfLines) {
    start();
    // Only side 1 gets a name and address, so finding them in the text shows that the file was
    // written for the side passed in.
    rec::setName(g.EmailGame.playerName[1], "Ada");
    rec::setName(g.EmailGame.address[1], "ada@example.org");
    ASSERT_TRUE(writeEmailTurn(1, "duel_P2_T7"));
    const std::vector<uint8_t> bytes = fileBytes("EMAIL\\duel_P2_T7.TXT");
    // The whole file is compared, so the blank lines, the CR LF pairs and the line end after the
    // last line all count. A change to the covering text in the kit has to be made here too.
    const std::string golden =
        "A turn of a game played by e-mail.\r\n"
        "\r\n"
        "This text goes with the turn file named at its end.\r\n"
        "The turn is for:\r\n"
        "\r\n"
        "Ada\r\n"
        "ada@example.org\r\n"
        "\r\n"
        "Put the turn file in the EMAIL folder and load it there with your password.\r\n"
        "\r\n"
        "EMAIL \\ duel_P2_T7.EML\r\n";
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), golden);
    ASSERT_EQ(shows.emailTurns.size(), 1u);
    // The presenter is told the side as an index, 1, while the file name beside it says P2.
    EXPECT_EQ(shows.emailTurns[0], "1 duel_P2_T7");
}

TEST_F(EmailGame, TheTallyCountsLoadsInBothFilesAndTheGreaterOneStands) {
    start();
    saveTurn("duel_P1_T1");
    const int side = gTurnOrder.currentSide;
    // The same file is loaded three times, so a count that climbs from 1 to 3 must come from the
    // tally files and not from the save.
    for (int n = 1; n <= 3; ++n) {
        ASSERT_TRUE(loadTyped("duel_P1_T1", ""));
        EXPECT_EQ(g.emailWins[side], n);
    }
    for (const char* file : kTallyFiles) {
        const std::vector<EmailTallyRecord> records = parseTallyRecords(fileBytes(file));
        ASSERT_EQ(records.size(), 1u) << file;
        EXPECT_STREQ(records[0].gameName, "duel");
        EXPECT_EQ(records[0].gameId, 77);
        EXPECT_EQ(records[0].loads[side], 3) << file;
    }

    // PICTS.DAT gone: the next update makes it again from g and goes on from
    // THN3.REG's count.
    plat::removeFile(kTallyFiles[1]);
    // THN3.REG still says 3, so counting one more load writes 4 to both files.
    updateResultsFile(g.EmailGame, side, kTallyLoads);
    EXPECT_EQ(parseTallyRecords(fileBytes(kTallyFiles[1]))[0].loads[side], 4);
    EXPECT_EQ(readResultCount("DUEL", 77, side, kTallyLoads), 4) << "names match without regard to case";

    // A save takes the counts of this computer's files.
    g.emailWins[side] = 0;
    // The count in memory was just set to 0, so the 4 after the save can only have been read back
    // from the tally files.
    saveTurn("duel_P1_T1");
    EXPECT_EQ(g.emailWins[side], 4);
}

// Each row writes reg to the first tally file and picts to the second, where an empty picts means
// there is no second file. The lookup goes by name and id, takes the first match within a file,
// and the greater count of the two files.
TEST_F(EmailGame, TallyFilesFromElsewhereAreReadWithCare) {
    start();
    struct Case {
        const char* what;
        std::vector<uint8_t> reg, picts;
        int expected;  // load count of side 2 for duel/77
    } cases[] = {
        {"the greater file wins", tallyBytes({tally("duel", 77, 2, 5, 0)}), tallyBytes({tally("duel", 77, 2, 9, 0)}), 9},
        {"another id is another game", tallyBytes({tally("duel", 78, 2, 5, 0)}), {}, 0},
        {"the first matching record", tallyBytes({tally("x", 77, 2, 1, 0), tally("Duel", 77, 2, 3, 0), tally("duel", 77, 2, 8, 0)}),
         {}, 3},
        {"a partial last record is ignored",
         [] {
             std::vector<uint8_t> b = tallyBytes({tally("duel", 77, 2, 2, 0), tally("duel", 77, 2, 6, 0)});
             // Of the 96 bytes 95 remain: one whole record and 47 bytes of the next, which is too
             // short to be read.
             b.resize(b.size() - 1);
             return b;
         }(),
         {}, 2},
        {"a name not ended within 12 bytes never matches",
         [] {
             std::vector<uint8_t> b = tallyBytes({tally("duel", 77, 2, 4, 0)});
             // The name opens the record, so this overwrites all 12 bytes of it and leaves no
             // terminator, while the id still matches.
             std::memset(b.data(), 'd', 12);
             return b;
         }(),
         {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        putBytes(kTallyFiles[0], c.reg);
        // Removed each time so that a row without picts does not read the file of the row before
        // it.
        plat::removeFile(kTallyFiles[1]);
        if (!c.picts.empty()) putBytes(kTallyFiles[1], c.picts);
        EXPECT_EQ(readResultCount("duel", 77, 2, kTallyLoads), c.expected);
        EXPECT_EQ(readResultCount("duel", 77, 2, 5), 0) << "an unknown kind counts nothing";
    }

    // The partial record is dropped when the file is rewritten; the rest
    // stays, in place.
    std::vector<uint8_t> reg = tallyBytes({tally("other", 1, 0, 7, 7), tally("duel", 77, 2, 2, 0)});
    // Two records of 48 bytes and 20 stray ones make 116. The rewrite must bring the file back to
    // 96.
    reg.resize(reg.size() + 20, 0xEE);
    putBytes(kTallyFiles[0], reg);
    plat::removeFile(kTallyFiles[1]);
    updateResultsFile(g.EmailGame, 2, kTallyChanges);
    const std::vector<EmailTallyRecord> after = parseTallyRecords(fileBytes(kTallyFiles[0]));
    EXPECT_EQ(fileBytes(kTallyFiles[0]).size(), 96u);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].loads[0], 7);
    // The record started with no changes, so one update gives 1. It is found in second place,
    // behind another game's record, and is updated there.
    EXPECT_EQ(after[1].changes[2], 1);
    EXPECT_EQ(after[1].loads[2], 2) << "only the side's count of that kind changes";

    // A tally file that cannot be read is left as it is, never deleted.
    fs::remove(kTallyFiles[1] == std::string("PICTS\\PICTS.DAT") ? "PICTS/PICTS.DAT" : "");
    // A folder in the file's place makes the second tally unreadable. The update must still reach
    // THN3.REG, where the load count goes from 2 to 3.
    fs::create_directory("PICTS/PICTS.DAT");
    updateResultsFile(g.EmailGame, 2, kTallyLoads);
    EXPECT_TRUE(fs::is_directory("PICTS/PICTS.DAT"));
    EXPECT_EQ(parseTallyRecords(fileBytes(kTallyFiles[0]))[1].loads[2], 3);
}

// Follows one password through its life: none, set by the first load that types a text, stored in
// the next save, then asked for by each load of that save, whichever folder it lies in.
TEST_F(EmailGame, PasswordsAreHashedAndCheckedOnEveryLoadOfAnEmailSave) {
    start();
    const int side = gTurnOrder.currentSide;
    ASSERT_GE(side, 0);
    saveTurn("duel_P1_T1");

    // No password yet: an empty entry leaves none, any text becomes it.
    ASSERT_TRUE(loadTyped("duel_P1_T1", ""));
    // A zero first byte marks a record without a password.
    EXPECT_EQ(g.Password[side][0], 0);
    ASSERT_TRUE(loadTyped("duel_P1_T1", "Secret"));
    // The first byte tells the form of the record, and 1 stands for a hashed one.
    EXPECT_EQ(g.Password[side][0], 1) << "stored hashed";
    EXPECT_EQ(::memmem(g.Password[side], 16, "Secret", 6), nullptr);
    char inverted[16] = {};
    // The complement of each character is the form that older records use, so the new record must
    // not contain that either.
    for (int i = 0; i < 6; ++i) inverted[i] = char(~"Secret"[i]);
    EXPECT_EQ(::memmem(g.Password[side], 16, inverted, 6), nullptr) << "nor inverted";
    // Saving again puts the hash into the file; the file loaded so far held no password and would
    // accept any text.
    saveTurn("duel_P1_T1");
    const std::vector<uint8_t> guarded = fileBytes("EMAIL\\duel_P1_T1.EML");
    const std::string_view secret = "Secret";
    EXPECT_EQ(std::search(guarded.begin(), guarded.end(), secret.begin(), secret.end()), guarded.end());

    // Near misses of Secret: nothing, another letter case, one character more and one fewer. Only
    // the exact text loads.
    struct Case {
        const char* typed;
        int mode;
        bool loads;
    } const cases[] = {
        {"", kLoadEmail, false},        {"secret", kLoadEmail, false}, {"Secret!", kLoadEmail, false},
        {"Secre", kLoadEmail, false},   {"Secret", kLoadEmail, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const uint64_t before = computeStateDigest();
        const size_t notices = shows.notices.size();
        // Moves the state away from what the file holds. Without it a refused load that had still
        // copied the file's data in could leave the same digest and go unnoticed.
        play();
        const uint64_t moved = computeStateDigest();
        EXPECT_EQ(loadTyped("duel_P1_T1", c.typed, c.mode), c.loads);
        if (!c.loads) {
            EXPECT_EQ(computeStateDigest(), moved) << "nothing changed";
            // One refusal shows exactly one notice, and it must be the one for a wrong password.
            ASSERT_EQ(shows.notices.size(), notices + 1);
            EXPECT_EQ(shows.notices.back().title, xTextTable.xGetText(kEmailTurnText, kEmailWrongPassword));
        }
        (void)before;
    }
    EXPECT_EQ(fileBytes("EMAIL\\duel_P1_T1.EML"), guarded) << "a load changes nothing in the file";

    // A copy in SAVES still asks, and a load there keeps the password.
    gSaveHeader.gameType = kGameLocal;
    // The copy is byte for byte, so it carries the hash and the e-mail game type into the ordinary
    // saves folder.
    ASSERT_TRUE(plat::copyFile("EMAIL\\duel_P1_T1.EML", "SAVES\\COPY.SAV", kSavedGameMaxBytes));
    EXPECT_FALSE(loadTyped("COPY", "", kLoadSaves));
    forgetTypedPassword();
    EXPECT_FALSE(msgLoadGame("COPY", kLoadSaves)) << "no password typed at all";
    EXPECT_FALSE(loadTyped("duel_P1_T1", "Secret", kLoadSaves)) << "typed for another file";
    ASSERT_TRUE(loadTyped("COPY", "Secret", kLoadSaves));
    EXPECT_EQ(g.Password[side][0], 1) << "the load kept it";
    // The type was set to a local game above, so this value was restored from the file's header.
    EXPECT_EQ(gSaveHeader.gameType, kGameEmail);
}

TEST_F(EmailGame, PasswordRecordsOfEveryForm) {
    start();
    // One text on two sides, or twice on one side, stores different bytes.
    char a[16], b[16], c[16];
    // The hash takes in the game id and the side besides the text, so a record copied to another
    // side or game no longer matches.
    hashPassword(a, 77, 0, "same");
    hashPassword(b, 77, 1, "same");
    hashPassword(c, 77, 0, "same");
    EXPECT_NE(std::memcmp(a, b, 16), 0);
    EXPECT_NE(std::memcmp(a, c, 16), 0) << "a fresh salt each time";
    // The check is given no salt of its own; it has to work from the 16 bytes of the record.
    EXPECT_TRUE(passwordMatches(a, 77, 0, "same"));
    EXPECT_FALSE(passwordMatches(a, 77, 1, "same")) << "bound to its side";
    EXPECT_FALSE(passwordMatches(a, 78, 0, "same")) << "and to its game";

    struct Case {
        const char* what;
        const char* stored;  // null: none; else the older inverted form
        const char* typed;
        bool opens;
    } const cases[] = {
        {"none takes any text", nullptr, "anything", true},
        {"none takes an empty one", nullptr, "", true},
        {"inverted: the same text", "OldPass", "OldPass", true},
        {"inverted: letter case counts", "OldPass", "oldpass", false},
        {"inverted: a longer text", "OldPass", "OldPass1", false},
        {"inverted: empty", "OldPass", "", false},
        {"inverted: 15 characters", "abcdefghijklmno", "abcdefghijklmno", true},
        {"too long for a record", nullptr, "abcdefghijklmnop", true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        char record[16] = {};
        // Builds the older form: each character complemented, then the padding zeros complemented
        // to 0xFF. OldPass gives seven changed letters and nine bytes of 0xFF; its O, 0x4F, is
        // stored as 0xB0.
        if (k.stored)
            for (size_t i = 0; i < 16; ++i) record[i] = char(~(i < std::strlen(k.stored) ? k.stored[i] : 0));
        EXPECT_EQ(passwordMatches(record, 77, 0, k.typed), k.opens);
    }
    char empty[16];
    // Hashing an empty text leaves the record in the no-password form, so clearing a password and
    // never having one look the same.
    hashPassword(empty, 77, 0, "");
    EXPECT_EQ(passwordForm(empty), kPasswordNone);
    // This text has 16 characters, one more than the limit.
    hashPassword(empty, 77, 0, "abcdefghijklmnop");
    EXPECT_EQ(passwordForm(empty), kPasswordNone) << "more than 15 characters is no password";
}

TEST_F(EmailGame, AnOlderInvertedPasswordIsAcceptedAndHashedAtTheLoad) {
    start();
    const int side = gTurnOrder.currentSide;
    // Writes the older form straight into the state: three complemented letters and thirteen bytes
    // of 0xFF. The save then carries it as an older file would.
    for (size_t i = 0; i < 16; ++i) g.Password[side][i] = char(~(i < 3 ? "Old"[i] : 0));
    saveTurn("duel_P1_T1");
    EXPECT_FALSE(loadTyped("duel_P1_T1", "old"));
    ASSERT_TRUE(loadTyped("duel_P1_T1", "Old"));
    // The load that accepts the older record replaces it in memory with a hash of the text just
    // typed, still bound to this game and side.
    EXPECT_EQ(passwordForm(g.Password[side]), kPasswordHashed);
    EXPECT_TRUE(passwordMatches(g.Password[side], 77, side, "Old"));
}

TEST_F(EmailGame, HostileTurnFilesAreRefusedWithNothingChanged) {
    start();
    saveTurn("duel_P1_T1");
    const std::vector<uint8_t> good = fileBytes("EMAIL\\duel_P1_T1.EML");
    // The GameRecord starts after the blocks summed here, at byte 207637 of the save, and the turn
    // order record follows directly behind it. If the layout of the save changes, this sum must
    // change too, or the rows below will spoil other bytes.
    const size_t game = 88 + 9 + 12 + 18 + 204800 + 2710;
    const size_t name = game + offsetof(GameRecord, EmailGame);
    const size_t order = game + sizeof(GameRecord);
    struct Case {
        const char* what;
        // Changes one field in a copy of the good file. Negative sides are written as their 16-bit
        // patterns: 0xffff is -1, 0xfffe is -2 and 0x8000 is -32768.
        std::function<void(std::vector<uint8_t>&)> spoil;
    } const cases[] = {
        {"game name ..", [&](std::vector<uint8_t>& b) { std::memcpy(&b[name], "..", 3); }},
        {"game name a/b", [&](std::vector<uint8_t>& b) { std::memcpy(&b[name], "a/b", 4); }},
        {"game name a\\b", [&](std::vector<uint8_t>& b) { std::memcpy(&b[name], "a\\b", 4); }},
        {"an unterminated game name", [&](std::vector<uint8_t>& b) { std::memset(&b[name], 'x', 9); }},
        {"side to move 9", [&](std::vector<uint8_t>& b) { tavr::putU16(&b[order + offsetof(TurnOrderRecord, currentSide)], 9); }},
        // No side at all to move, and the values below it: only sides 0-7
        // take turns, and the side to move picks the password to check.
        {"side to move -1", [&](std::vector<uint8_t>& b) { tavr::putU16(&b[order + offsetof(TurnOrderRecord, currentSide)], 0xffff); }},
        {"side to move -2", [&](std::vector<uint8_t>& b) { tavr::putU16(&b[order + offsetof(TurnOrderRecord, currentSide)], 0xfffe); }},
        {"side to move -32768", [&](std::vector<uint8_t>& b) { tavr::putU16(&b[order + offsetof(TurnOrderRecord, currentSide)], 0x8000); }},
    };
    // Each as a turn file and as an e-mail game's file on the saved games'
    // list.
    struct Where {
        const char* path;
        int mode;
    } const wheres[] = {{"EMAIL\\BAD.EML", kLoadEmail}, {"SAVES\\BAD.SAV", kLoadSaves}};
    for (const Case& c : cases)
        for (const Where& w : wheres) {
            SCOPED_TRACE(std::string(c.what) + " in " + w.path);
            // A new copy each time, so a file has one fault only and its refusal can be put down
            // to that row.
            std::vector<uint8_t> bad = good;
            c.spoil(bad);
            putBytes(w.path, bad);
            // As in the password test, this sets the state apart from the file's so that a partial
            // load would show in the digest.
            play();
            const uint64_t before = computeStateDigest();
            const std::vector<uint8_t> reg = fileBytes(kTallyFiles[0]);
            PasswordLock lock;
            // The password lock is read from the file separately from the load, so both ways in
            // must refuse it.
            EXPECT_FALSE(readPasswordLock("BAD", w.mode, lock));
            EXPECT_FALSE(loadTyped("BAD", "", w.mode));
            EXPECT_EQ(computeStateDigest(), before);
            // The tally is a file and not part of the digest, so its bytes are compared on their
            // own.
            EXPECT_EQ(fileBytes(kTallyFiles[0]), reg) << "no tally for a refused file";
        }
}

}  // namespace
