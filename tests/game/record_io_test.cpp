// The record library's checks, each failing with its code and text 490 in
// the shared error text, shown on small readers written the way the
// scenario readers are.
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "game/state/city.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/record_io.h"
#include "engine/core/text_table.h"
#include "game/state/read_error.h"
#include "tests/support/test_env.h"
#include "tests/support/text_table_file.h"

namespace {

#pragma pack(push, 1)
// A placement record as RUIN.DAT and SITE.DAT hold them.
struct PlaceRecord {
    char name[16];
    char text[128];
    uint8_t kind;
    uint8_t pad;
    int16_t percent;
    int16_t x;
    int16_t y;
    uint8_t rest[40];
};
#pragma pack(pop)
static_assert(sizeof(PlaceRecord) == 192);

// A reader written on the library: a count before a table of `room`
// entries, then the records, names checked.
int readPlaces(const char* file, int room, std::vector<PlaceRecord>& out) {
    rec::RecordReader f;
    if (!f.open(file, kFolderCurrent)) return 0;
    int16_t n;
    if (!f.count(n, room)) return 0;
    for (int i = 0; i < n; ++i) {
        PlaceRecord r;
        if (!f.record(r) || !f.name(r.name)) return 0;
        out.push_back(r);
    }
    return 1;
}

std::string placeFile(int count, int records, const char* name = "Tower") {
    std::vector<uint8_t> bytes;
    tavr::ByteWriter w(bytes);
    w.i16(int16_t(count));
    for (int i = 0; i < records; ++i) {
        PlaceRecord r{};
        rec::setName(r.name, name);
        r.percent = 100;
        r.x = int16_t(i);
        w.record(r);
    }
    return std::string(bytes.begin(), bytes.end());
}

// The texts a player reads with no text table loaded, written out whole.
std::string expectedText(int code, const std::string& file) {
    struct Text {
        int code;
        const char* before;
        const char* after;
    };
    static const Text kTexts[] = {
        {20, "Cannot open the file ", "."},
        {21, "The file ", " is too short."},
        {22, "The file ", " holds a bad count."},
        {23, "The file ", " holds a short or damaged record."},
        {24, "Cannot find the picture ", "."},
        {25, "The file ", " is too large."},
        {26, "The file ", " is there but cannot be read."},
    };
    for (const Text& t : kTexts)
        if (t.code == code) return t.before + file + t.after;
    return "Error " + std::to_string(code) + " reading the file " + file + ".";
}

class RecordIoTest : public testenv::Headless {
protected:
    void SetUp() override {
        Headless::SetUp();
        clearLoadErrorText();
    }
    void TearDown() override {
        clearLoadErrorText();
        setScenarioName("");
        Headless::TearDown();
    }
    void expectError(int code, const char* file) {
        EXPECT_EQ(std::string(loadErrorText()), expectedText(code, file));
        EXPECT_NE(std::string(loadErrorText()).find(file), std::string::npos);
    }
};

TEST_F(RecordIoTest, GoodFileReadsEveryRecord) {
    testenv::writeFile("RUIN.DAT", placeFile(3, 3));
    std::vector<PlaceRecord> got;
    ASSERT_EQ(readPlaces("RUIN.DAT", kRuins, got), 1);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(rec::nameOf(got[2].name), "Tower");
    EXPECT_EQ(got[2].x, 2);
    EXPECT_STREQ(loadErrorText(), "");
}

TEST_F(RecordIoTest, MissingFileGivesCode20) {
    std::vector<PlaceRecord> got;
    EXPECT_EQ(readPlaces("RUIN.DAT", kRuins, got), 0);
    expectError(kReadFileMissing, "RUIN.DAT");

    rec::RecordReader f;
    clearLoadErrorText();
    EXPECT_FALSE(f.openIfPresent("RUIN.DAT", 0));
    EXPECT_STREQ(loadErrorText(), "") << "an optional file that is absent is no error";
}

// What lies in a file's place but is no file that reads whole is refused
// by name, by open and by openIfPresent alike (a file a scenario may lack
// is optional only when nothing is there), and within a ReadOnce too.
TEST_F(RecordIoTest, SomethingInAFilesPlaceThatDoesNotReadIsRefusedNotTakenForMissing) {
    namespace fs = std::filesystem;
    const struct {
        const char* what;
        std::function<void()> lay;
        int code;  // 0: not there
    } cases[] = {
        {"nothing", [] {}, 0},
        {"a folder", [] { fs::create_directory("RUIN.DAT"); }, kReadFileRefused},
        {"a FIFO", [] { ASSERT_EQ(::mkfifo("RUIN.DAT", 0644), 0); }, kReadFileRefused},
        {"a link to nothing", [] { fs::create_symlink("NOWHERE.DAT", "RUIN.DAT"); }, kReadFileRefused},
        {"a device", [] { fs::create_symlink("/dev/zero", "RUIN.DAT"); }, kReadFileRefused},
        {"a file past the bound",
         [] {
             testenv::writeFile("RUIN.DAT", "");
             fs::resize_file("RUIN.DAT", uint64_t(rec::kMaxDataFile) + 1);
         },
         kReadFileTooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove("RUIN.DAT");
        c.lay();
        for (bool once : {false, true}) {
            std::optional<rec::ReadOnce> scope;
            if (once) scope.emplace();
            rec::RecordReader f;
            clearLoadErrorText();
            EXPECT_FALSE(f.openIfPresent("RUIN.DAT", kFolderCurrent));
            EXPECT_EQ(f.refused(), c.code != 0);
            if (c.code) expectError(c.code, "RUIN.DAT");
            else EXPECT_STREQ(loadErrorText(), "");
            clearLoadErrorText();
            EXPECT_FALSE(f.open("RUIN.DAT", kFolderCurrent));
            expectError(c.code ? c.code : kReadFileMissing, "RUIN.DAT");
        }
        EXPECT_EQ(fs::symlink_status("RUIN.DAT").type() != fs::file_type::not_found, c.code != 0) << "left as it lies";
    }
    std::remove("RUIN.DAT");
}

// Within a ReadOnce a file is taken from the disk once: a second reader of
// it sees the bytes of the first read (here the file changes on the disk
// behind the library's back) and an absent file stays absent, until the
// library itself writes a file; a nested scope keeps the bytes, and after
// the outermost one every read goes to the disk again.
TEST_F(RecordIoTest, WithinAReadOnceEachFileIsReadFromTheDiskOnce) {
    testenv::writeFile("RUIN.DAT", placeFile(3, 3));
    std::vector<PlaceRecord> got;
    {
        rec::ReadOnce outer;
        ASSERT_EQ(readPlaces("RUIN.DAT", kRuins, got), 1);
        testenv::writeFile("RUIN.DAT", placeFile(1, 1));
        testenv::writeFile("SITE.DAT", placeFile(2, 2));
        {
            rec::ReadOnce nested;
            got.clear();
            ASSERT_EQ(readPlaces("RUIN.DAT", kRuins, got), 1);
            EXPECT_EQ(got.size(), 3u) << "the bytes kept at the first read";
        }
        got.clear();
        ASSERT_EQ(readPlaces("RUIN.DAT", kRuins, got), 1);
        EXPECT_EQ(got.size(), 3u) << "the nested scope let nothing go";
        rec::RecordReader f;
        EXPECT_TRUE(f.openIfPresent("SITE.DAT", kFolderCurrent)) << "a file first read in the scope";
        EXPECT_EQ(f.size(), 2 + 2 * sizeof(PlaceRecord));
        EXPECT_FALSE(f.openIfPresent("ITEM.DAT", kFolderCurrent));
        testenv::writeFile("ITEM.DAT", placeFile(0, 0));
        EXPECT_FALSE(f.openIfPresent("ITEM.DAT", kFolderCurrent)) << "absent at the first look, absent throughout";
        // A file the library writes in the scope: everything is read again.
        rec::RecordWriter w;
        w.out().i16(0);
        ASSERT_TRUE(w.save("AREA.DAT", kFolderCurrent));
        EXPECT_TRUE(f.openIfPresent("ITEM.DAT", kFolderCurrent));
        got.clear();
        ASSERT_EQ(readPlaces("RUIN.DAT", kRuins, got), 1);
        EXPECT_EQ(got.size(), 1u);
    }
    got.clear();
    ASSERT_EQ(readPlaces("RUIN.DAT", kRuins, got), 1);
    EXPECT_EQ(got.size(), 1u) << "after the scope the disk's bytes";
    rec::RecordReader f;
    EXPECT_TRUE(f.openIfPresent("ITEM.DAT", kFolderCurrent));
}

TEST_F(RecordIoTest, ShortHeaderGivesCode21) {
    struct Misc {
        uint8_t bytes[348];
    };
    testenv::writeFile("MISC.DAT", std::string(347, 'x'));
    rec::RecordReader f;
    ASSERT_TRUE(f.open("MISC.DAT", 0));
    Misc m;
    EXPECT_FALSE(f.header(m));
    expectError(kReadFileShort, "MISC.DAT");

    testenv::writeFile("MISC.DAT", std::string(348, 'x'));
    rec::RecordReader whole;
    ASSERT_TRUE(whole.open("MISC.DAT", 0));
    EXPECT_TRUE(whole.header(m));
}

TEST_F(RecordIoTest, CountsBeyondTheirTableGiveCode22) {
    struct Case {
        const char* file;
        int room;
    };
    const Case tables[] = {
        {"CITY.DAT", kCities}, {"RUIN.DAT", kRuins}, {"SITE.DAT", kSites}, {"HERO.INI", kHeroes}, {"ARMY.INI", kArmySlots},
    };
    for (const Case& t : tables) {
        SCOPED_TRACE(t.file);
        std::vector<PlaceRecord> got;
        // The whole room is accepted...
        testenv::writeFile(t.file, placeFile(t.room, t.room));
        EXPECT_EQ(readPlaces(t.file, t.room, got), 1);
        EXPECT_EQ(got.size(), size_t(t.room));
        // ...one more, a negative count or a count cut short are not.
        for (const std::string& bytes : {placeFile(t.room + 1, t.room + 1), placeFile(-1, 0), std::string("\x05")}) {
            clearLoadErrorText();
            got.clear();
            testenv::writeFile(t.file, bytes);
            EXPECT_EQ(readPlaces(t.file, t.room, got), 0);
            EXPECT_TRUE(got.empty());
            expectError(kReadBadCount, t.file);
        }
    }
}

TEST_F(RecordIoTest, ReaderMayNameAnotherCodeForACountCutShort) {
    // RUIN.DAT reports a cut count as a short file; a count beyond the room
    // stays a bad count.
    struct Case {
        std::string bytes;
        int code;
    };
    const Case cases[] = {{std::string("\x05"), kReadFileShort}, {placeFile(51, 0), kReadBadCount}};
    for (const Case& c : cases) {
        testenv::writeFile("RUIN.DAT", c.bytes);
        rec::RecordReader f;
        ASSERT_TRUE(f.open("RUIN.DAT", 0));
        int16_t n = 7;
        EXPECT_FALSE(f.count(n, kRuins, kReadFileShort));
        EXPECT_EQ(n, 7);
        expectError(c.code, "RUIN.DAT");
    }
}

TEST_F(RecordIoTest, ShortRecordAndUnterminatedNameGiveCode23) {
    std::string cut = placeFile(2, 2);
    cut.pop_back();
    testenv::writeFile("SITE.DAT", cut);
    std::vector<PlaceRecord> got;
    EXPECT_EQ(readPlaces("SITE.DAT", kSites, got), 0);
    expectError(kReadShortRecord, "SITE.DAT");
    EXPECT_EQ(got.size(), 1u);

    // A name that fills its whole field has no terminator: refused, not cut.
    clearLoadErrorText();
    got.clear();
    std::string full = placeFile(1, 1);
    std::memset(&full[2], 'N', 16);
    testenv::writeFile("SITE.DAT", full);
    EXPECT_EQ(readPlaces("SITE.DAT", kSites, got), 0);
    expectError(kReadShortRecord, "SITE.DAT");
}

TEST_F(RecordIoTest, MissingPictureGivesCode24) {
    EXPECT_EQ(readError(kReadPictureMissing, "KNIGHT"), 0);
    expectError(kReadPictureMissing, "KNIGHT");
}

TEST_F(RecordIoTest, ErrorTextFormatIsFilledWithoutPrintf) {
    // Formats will come from the text table; whatever they hold, only the
    // file name and the code are put in.
    EXPECT_EQ(fillReadErrorFormat("%s: %d%% %n%x%", 23, "A.DAT"), "A.DAT: 23% %n%x%");
    EXPECT_EQ(fillReadErrorFormat("%s %s", 20, "B"), "B B");
    EXPECT_EQ(fillReadErrorFormat(nullptr, 20, "B"), "");
    // Every code's own text, and one for a code without a text.
    for (int code : {20, 21, 22, 23, 24, 99}) {
        readError(code, "F.DAT");
        EXPECT_EQ(std::string(loadErrorText()), expectedText(code, "F.DAT")) << code;
    }
}

TEST_F(RecordIoTest, ReaderReplacesTheErrorTextAndTheLoaderAppendsToIt) {
    readError(kReadFileMissing, "OLD.DAT");
    readError(kReadFileShort, "NEW.DAT");
    expectError(kReadFileShort, "NEW.DAT");
    appendLoadErrorText(" stage");
    EXPECT_EQ(std::string(loadErrorText()), expectedText(kReadFileShort, "NEW.DAT") + " stage");
    // The text is cut at its room, never written past it.
    appendLoadErrorText(std::string(2 * kLoadErrorTextSize, 'z').c_str());
    EXPECT_EQ(std::strlen(loadErrorText()), kLoadErrorTextSize - 1);
    readError(kReadBadCount, std::string(2 * kLoadErrorTextSize, 'n').c_str());
    EXPECT_EQ(std::strlen(loadErrorText()), kLoadErrorTextSize - 1);
}

TEST_F(RecordIoTest, WriterPutsTheFileInItsFolderAndFillsNameFields) {
    registerGamePaths();
    ASSERT_TRUE(setScenarioName("Isles"));
    rec::RecordWriter w;
    w.count(1);
    w.name("Guardian", 16);
    w.out().i16(-2);
    ASSERT_EQ(w.bytes().size(), 20u);
    EXPECT_FALSE(w.save("GUARD.DAT", kFolderScenario)) << "no folder yet";
    std::filesystem::create_directories("SCENARIO/Isles");
    ASSERT_TRUE(w.save("GUARD.DAT", kFolderScenario));

    std::string stored = testenv::readFile("SCENARIO/Isles/GUARD.DAT");
    EXPECT_EQ(stored, std::string("\x01\x00Guardian\0\0\0\0\0\0\0\0\xfe\xff", 20));

    // A refused name writes nothing anywhere.
    EXPECT_FALSE(w.save("..\\GUARD.DAT", kFolderScenario));
    EXPECT_FALSE(w.save("", kFolderScenario));
    EXPECT_EQ(testenv::readFile("SCENARIO/GUARD.DAT"), "");
}

TEST_F(RecordIoTest, NameHelpersBoundEveryCopy) {
    char field[9];
    std::memset(field, 'x', sizeof field);
    rec::setName(field, "KNIGHTS_OF_OLD");
    EXPECT_EQ(rec::nameOf(field), "KNIGHTS_");
    EXPECT_TRUE(rec::nameTerminated(field));
    rec::setName(field, "ORC");
    EXPECT_EQ(std::string(field, 9), std::string("ORC\0\0\0\0\0\0", 9));

    char wide[16];
    std::memset(wide, 'W', sizeof wide);  // unterminated
    EXPECT_FALSE(rec::nameTerminated(wide));
    rec::copyName(field, wide);
    EXPECT_EQ(rec::nameOf(field), "WWWWWWWW");
}

}  // namespace

namespace {

class ReadErrorText : public testenv::Headless {
protected:
    void TearDown() override {
        xTextTable.xFree();
        testenv::Headless::TearDown();
    }
};

TEST_F(ReadErrorText, TheTextTableGivesTheFormatWhenItHasOne) {
    std::vector<std::vector<std::string>> texts(491);
    texts[490] = std::vector<std::string>(22);
    texts[490][0] = "Scenario error";
    texts[490][21] = "%s ends too soon.";
    testenv::writeFile("TAVRTEXT.TEX", testenv::tableFile(texts));
    ASSERT_EQ(xTextTable.xLoad("TAVRTEXT.TEX"), 1);
    readError(kReadFileShort, "CITY.DAT");
    EXPECT_STREQ(loadErrorText(), "CITY.DAT ends too soon.");
    readError(kReadBadCount, "CITY.DAT");  // no variant 22 in this table
    EXPECT_STREQ(loadErrorText(), "The file CITY.DAT holds a bad count.");
}

}  // namespace
