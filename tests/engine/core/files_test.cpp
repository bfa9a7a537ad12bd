#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/file.h"
#include "engine/platform/files.h"
#include "engine/tavr.h"
#include "tests/support/test_env.h"

namespace {

class Files : public testenv::Headless {};

TEST_F(Files, WindowsPathsFindFilesOfAnyCase) {
    testenv::writeFile("Data/Thn3.res", "res");
    testenv::writeFile("data2/initerrs.TXT", "errs");
    testenv::writeFile("SCENARIO/Green Hills/MAP.DAT", "map");
    struct Case {
        const char* win;
        const char* native;
    } cases[] = {
        {"DATA\\THN3.RES", "Data/Thn3.res"},
        {"data\\thn3.res", "Data/Thn3.res"},
        {"data2\\initerrs.txt", "data2/initerrs.TXT"},
        {"scenario\\GREEN HILLS\\map.dat", "SCENARIO/Green Hills/MAP.DAT"},
        {"C:\\THN3_NO_SUCH_DIR", "/THN3_NO_SUCH_DIR"},  // a drive means the root
        {"DATA\\NEW.SAV", "Data/NEW.SAV"},           // a new file keeps its case
        {"NEWDIR\\Sub\\X.TXT", "NEWDIR/Sub/X.TXT"},  // nothing below a missing folder is searched
        {"DATA\\", "Data/"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(plat::nativePath(c.win), c.native) << c.win;
    EXPECT_TRUE(plat::fileExists("Scenario\\green hills\\Map.Dat"));
    EXPECT_TRUE(plat::isDirectory("scenario"));
}

TEST_F(Files, OpenModes) {
    testenv::writeFile("A.TXT", "hello");
    xcFile f;
    ASSERT_EQ(f.xOpen("a.txt", xFILE_READ, 0), 1);
    EXPECT_EQ(f.xOpen("a.txt", xFILE_READ, 0), 0) << "an open file object does not open again";
    EXPECT_TRUE(f.xIsOpen());
    char buf[8] = {};
    EXPECT_EQ(f.xRead(buf, 8), 5u);
    EXPECT_EQ(f.xWrite("x", 1), 0u) << "read mode";
    f.xClose();
    EXPECT_EQ(f.xRead(buf, 1), 0u) << "closed";

    ASSERT_EQ(f.xOpen("A.TXT", xFILE_APPEND, 0), 1);
    f.xWriteText(" world", 0x8000);
    f.xClose();
    EXPECT_EQ(testenv::readFile("A.TXT"), "hello world");

    ASSERT_EQ(f.xOpen("A.TXT", xFILE_WRITE, 0), 1);
    f.xClose();
    EXPECT_EQ(testenv::readFile("A.TXT"), "") << "mode 2 empties";

    xcFile g;
    EXPECT_EQ(g.xOpen("MISSING.TXT", xFILE_READ, 0), 0);
    EXPECT_EQ(g.xOpen("", xFILE_READ, 0), 0);
    ASSERT_EQ(g.xOpen("NEW.TXT", xFILE_READWRITE, 0), 1) << "mode 0 creates";
    g.xWrite("abc", 3);
    EXPECT_EQ(g.xSeek(1, 0), 1);
    EXPECT_EQ(g.xRead(buf, 2), 2u);
    EXPECT_EQ(std::string(buf, 2), "bc");
    EXPECT_EQ(g.xGetSize(), 3u);
    g.xClose();
    EXPECT_EQ(g.xReopen(), 1);
    EXPECT_EQ(g.xExists(), 1);
    EXPECT_EQ(g.xDelete(), 1);
    EXPECT_FALSE(g.xIsOpen());
    EXPECT_EQ(xFileExists("NEW.TXT"), 0);
}

const char* testResolver(int kind, const char*) { return kind == 3 ? "SAVES\\" : "DATA\\"; }

TEST_F(Files, FolderKindGoesThroughTheResolver) {
    testenv::writeFile("SAVES/GAME1.SAV", "s");
    xcFile plain("SAVES\\GAME1.SAV", xFILE_READ, 3);
    EXPECT_STREQ(plain.xGetPath(), "SAVES\\GAME1.SAV") << "no resolver: the name stands";
    xSetDataDirResolver(testResolver);
    xcFile f("GAME1.SAV", xFILE_READ, 3);
    EXPECT_STREQ(f.xGetPath(), "SAVES\\GAME1.SAV");
    EXPECT_EQ(f.xExists(), 1);
    xcFile k0("GAME1.SAV", xFILE_READ, 0);
    EXPECT_STREQ(k0.xGetPath(), "GAME1.SAV");
    // A joined path that does not fit is refused, never cut to another name.
    std::string longName(300, 'a');
    xcFile tooLong;
    EXPECT_EQ(tooLong.xOpen(longName.c_str(), xFILE_WRITE, 3), 0);
}

TEST_F(Files, SlotsCopyDeleteAndFolders) {
    testenv::writeFile("S.TXT", "slot");
    int slots[4];
    for (int& s : slots) {
        s = xOpenFileSlot("S.TXT", xFILE_READ);
        EXPECT_GE(s, 0);
    }
    EXPECT_EQ(xOpenFileSlot("S.TXT", xFILE_READ), -1) << "a fifth slot";
    char buf[4];
    EXPECT_EQ(xReadFileSlot(slots[2], buf, 4), 4u);
    xCloseFileSlot(slots[2]);
    EXPECT_EQ(xReadFileSlot(slots[2], buf, 4), 0u);
    EXPECT_EQ(xOpenFileSlot("NOPE.TXT", xFILE_READ), -1);
    EXPECT_GE(xOpenFileSlot("S.TXT", xFILE_READ), 0);
    for (int s = 0; s < 4; ++s) xCloseFileSlot(s);

    testenv::writeFile("T.TXT", "old");
    EXPECT_EQ(xCopyFile("s.txt", "t.txt"), 1);
    EXPECT_EQ(testenv::readFile("T.TXT"), "slot") << "copy overwrites";
    EXPECT_EQ(xMakeDir("Saves"), 1);
    EXPECT_EQ(xMakeDir("SAVES"), 0) << "exists (in another case)";
    EXPECT_EQ(xDeleteFile("t.TXT"), 1);
    EXPECT_EQ(xFileExists("T.TXT"), 0);
    EXPECT_GT(xGetDiskFree("C:\\"), 0u);
}

TEST_F(Files, AtomicWriteLeavesNoTemporary) {
    std::string data(1000, 'z');
    ASSERT_TRUE(plat::writeFileAtomic("SAVE.SAV", data.data(), data.size()));
    EXPECT_EQ(testenv::readFile("SAVE.SAV"), data);
    EXPECT_TRUE(plat::findFiles("*.tmp~").empty());
    EXPECT_FALSE(plat::writeFileAtomic("NOFOLDER\\SAVE.SAV", "x", 1));
    EXPECT_TRUE(plat::findFiles("NOFOLDER\\*").empty());
}

TEST_F(Files, AtomicWriteNeverWritesThroughWhatLiesInTheFolder) {
    // Links and files planted where a temporary might go: under the
    // target's name with the usual endings, pointing at a file of someone
    // else's. None of them is followed or changed.
    testenv::writeFile("VICTIM.TXT", "keep me");
    const std::string victim = std::filesystem::absolute("VICTIM.TXT").string();
    for (const char* planted : {"SCR_0001.BMP.tmp~", "SCR_0001.BMP.tmp", "SCR_0001.BMP~"})
        std::filesystem::create_symlink(victim, planted);
    testenv::writeFile("SCR_0001.BMP.000000000000.tmp~", "also mine");
    std::string data(3000, 'p');
    ASSERT_TRUE(plat::writeFileAtomic("SCR_0001.BMP", data.data(), data.size()));
    EXPECT_EQ(testenv::readFile("SCR_0001.BMP"), data);
    EXPECT_EQ(testenv::readFile("VICTIM.TXT"), "keep me");
    EXPECT_EQ(testenv::readFile("SCR_0001.BMP.000000000000.tmp~"), "also mine");
    EXPECT_TRUE(std::filesystem::is_symlink("SCR_0001.BMP.tmp~"));
    // The write made exactly one file: the target.
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(".")) ++entries;
    EXPECT_EQ(entries, 6u);
}

TEST_F(Files, FlatSearchIsSortedAndCaseBlind) {
    for (const char* n : {"b.arm", "A.ARM", "c.Arm", "readme.txt", "noext"}) testenv::writeFile(std::string("ARMY/") + n, "x");
    std::string got;
    for (const char* n = xFindFirst("army\\*.ARM"); n; n = xFindNext()) got += std::string(n) + ";";
    EXPECT_EQ(got, "A.ARM;b.arm;c.Arm;");
    xFindClose();
    EXPECT_EQ(xFindNext(), nullptr);
    EXPECT_EQ(xFindFirst("ARMY\\*.zzz"), nullptr);

    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.ARM", "x.arm", true}, {"*.ARM", "x.army", false}, {"?.arm", "ab.arm", false},
        {"*.", "noext", true},    {"*.", "a.b", false},       {"*.*", "noext", true},
        {"SCR_*.BMP", "scr_0001.bmp", true}, {"*", "", true},
    };
    for (const auto& c : cases) EXPECT_EQ(plat::wildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

// What lies at a path, as the readers and writers of a scenario folder
// tell it: a file, a folder, a FIFO, a link to a folder outside or to
// nothing; the first link on the way to a path; the entries a search lists.
TEST_F(Files, WhatLiesAtAPathIsToldApart) {
    namespace fs = std::filesystem;
    const fs::path outside = fs::absolute("..") / ("outside-" + std::to_string(::getpid()));
    fs::create_directories(outside);
    testenv::writeFile("SCENARIO/REAL/MAP.DAT", "map");
    ASSERT_EQ(::mkfifo("SCENARIO/REAL/PIPE.DAT", 0644), 0);
    fs::create_directory_symlink(outside, "SCENARIO/OUT");
    fs::create_directories("ITEMS");
    fs::create_symlink("NOWHERE.ITM", "ITEMS/GONE.ITM");
    const struct {
        const char* path;
        bool taken;
        const char* link;  // the first link on the way
    } cases[] = {
        {"SCENARIO\\REAL\\MAP.DAT", true, ""},
        {"scenario\\real\\pipe.dat", true, ""},
        {"SCENARIO\\REAL", true, ""},
        {"SCENARIO\\REAL\\NEW.DAT", false, ""},
        {"SCENARIO\\OUT", true, "SCENARIO\\OUT"},
        {"Scenario\\Out\\NEW.DAT", false, "SCENARIO\\OUT"},
        {"ITEMS\\GONE.ITM", true, "ITEMS\\GONE.ITM"},
        {"SCENARIO\\NOPE\\MAP.DAT", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(plat::pathTaken(c.path), c.taken);
        EXPECT_EQ(plat::linkOnPath(c.path), c.link);
    }
    std::string listed;
    for (const plat::DirEntry& e : plat::findFiles("SCENARIO\\REAL\\*.*"))
        listed += e.name + (e.isFile ? " file" : e.isDir ? " folder" : " other") + ";";
    EXPECT_EQ(listed, "MAP.DAT file;PIPE.DAT other;");
    EXPECT_TRUE(plat::findFiles("ITEMS\\*.*").empty()) << "a link to nothing is listed only when asked for";
    const std::vector<plat::DirEntry> broken = plat::findFiles("ITEMS\\*.*", true);
    ASSERT_EQ(broken.size(), 1u);
    EXPECT_TRUE(broken[0].isLink && !broken[0].isFile && !broken[0].isDir);
    fs::remove_all(outside);
}

TEST_F(Files, NestedSearchGoesThreeLevelsDownFilesFirst) {
    for (const char* p : {"R/top.dat", "R/a/one.dat", "R/a/b/two.dat", "R/a/b/c/three.dat", "R/a/b/c/d/four.dat",
                          "R/z/zed.dat", "R/a/skip.txt"})
        testenv::writeFile(p, "x");
    std::string got;
    for (const char* n = xFindFirstDeep("R\\", "*.dat"); n; n = xFindNextDeep())
        got += std::string(xGetFoundDir()) + n + ";";
    EXPECT_EQ(got, "R\\top.dat;R\\a\\one.dat;R\\a\\b\\two.dat;R\\a\\b\\c\\three.dat;R\\z\\zed.dat;");
    xFindCloseDeep();
    EXPECT_EQ(xFindNextDeep(), nullptr);
}

TEST_F(Files, ScreenIni) {
    struct Case {
        const char* text;  // null: no file
        int w, h, d;
    } cases[] = {
        {nullptr, 640, 480, 8},
        {"800 600 8", 800, 600, 8},
        {"1024 768", 1024, 768, 8},  // missing values keep their defaults
        {"0 -5 8", 640, 480, 8},     // impossible sizes too
        {"junk", 640, 480, 8},
    };
    for (const auto& c : cases) {
        if (c.text) testenv::writeFile("screen.ini", c.text);
        else xDeleteFile("SCREEN.INI");
        xReadScreenIni();
        EXPECT_EQ(xScreenIniWidth, c.w) << (c.text ? c.text : "(none)");
        EXPECT_EQ(xScreenIniHeight, c.h);
        EXPECT_EQ(xScreenIniDepth, c.d);
    }
}

// The look ahead of a read: whether a path is a regular file within a bound,
// asked without opening it and without a word (the read that follows names
// what it refuses).
TEST_F(Files, ARegularFileWithinItsBoundIsToldSilently) {
    namespace fs = std::filesystem;
    testenv::writeFile("FOUR.DAT", "four");
    fs::create_directory("FOLDER.DAT");
    ASSERT_EQ(::mkfifo("PIPE.DAT", 0600), 0);
    fs::create_symlink("FOUR.DAT", "LINK.DAT");
    fs::create_symlink("GONE.DAT", "NOWHERE.DAT");
    struct Case {
        const char* path;
        uint64_t bound;
        bool within;
    } const cases[] = {
        {"FOUR.DAT", 4, true},         {"four.dat", 4, true},
        {"FOUR.DAT", 3, false},        {"LINK.DAT", 4, true},
        {"NOWHERE.DAT", 4, false},     {"FOLDER.DAT", 1u << 20, false},
        {"PIPE.DAT", 1u << 20, false}, {"MISSING.DAT", 1u << 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        testing::internal::CaptureStderr();
        EXPECT_EQ(plat::regularFileWithin(c.path, c.bound), c.within);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
}

// A file larger than its format can be is refused by name before any of it
// is read: sparse files of 64 GB, 5 GB (past 32 bits by a little) and 2 GB
// cost no disk and would cost the memory of their size if read.
class OversizedFiles : public Files {
protected:
    static void sparse(const std::string& path, uint64_t size) {
        testenv::writeFile(path, "");
        std::filesystem::resize_file(path, size);
    }
};

TEST_F(OversizedFiles, EveryWholeReaderRefusesByNameAndReadsNothing) {
    constexpr uint64_t kGB = uint64_t(1) << 30;
    sparse("BIG64.SAV", 64 * kGB);
    sparse("BIG5.DAT", 5 * kGB + 1);
    sparse("BIG2.T3S", 2 * kGB);
    testenv::writeFile("SMALL.DAT", "four");
    struct Case {
        const char* file;
        uint64_t bound;
        bool read;
    } const cases[] = {
        {"BIG64.SAV", uint64_t(64) << 20, false},
        {"BIG5.DAT", uint64_t(1) << 20, false},
        {"BIG2.T3S", uint64_t(64) << 20, false},
        {"BIG2.T3S", 2 * kGB - 1, false},  // one byte past the bound is past it
        {"SMALL.DAT", 4, true},
        {"SMALL.DAT", 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " within " + std::to_string(c.bound));
        std::vector<uint8_t> bytes{1, 2, 3};
        bool tooLarge = !c.read;
        testing::internal::CaptureStderr();
        EXPECT_EQ(plat::readWholeFile(c.file, bytes, c.bound, &tooLarge), c.read);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(tooLarge, !c.read);
        if (c.read) {
            EXPECT_EQ(bytes, (std::vector<uint8_t>{'f', 'o', 'u', 'r'}));
            EXPECT_EQ(said, "");
        } else {
            EXPECT_TRUE(bytes.empty());
            EXPECT_NE(said.find(c.file), std::string::npos) << said;
            EXPECT_NE(said.find("not read"), std::string::npos) << said;
        }
    }
    // The engine's 32-bit size: a file of 4 GB or more is the largest size,
    // never its low 32 bits (5 GB + 1 would pass as 1 byte, 64 GB as empty).
    for (const char* name : {"BIG64.SAV", "BIG5.DAT"}) {
        xcFile f;
        ASSERT_EQ(f.xOpen(name, xFILE_READ, 0), 1);
        EXPECT_EQ(f.xGetSize(), UINT32_MAX) << name;
        EXPECT_EQ(xcFile(name, xFILE_READ, 0).xGetSize(), UINT32_MAX) << name << " (not open)";
    }
    // Refused through that size, a file is named with the size it has.
    for (const auto& [name, size] :
         {std::pair<const char*, uint64_t>{"BIG64.SAV", 64 * kGB}, {"BIG5.DAT", 5 * kGB + 1}}) {
        xcFile f;
        ASSERT_EQ(f.xOpen(name, xFILE_READ, 0), 1);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(plat::sizeWithin(f.xGetPath(), f.xGetSize(), uint64_t(1) << 20));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(" is " + std::to_string(size) + " bytes"), std::string::npos) << said;
    }
    // A copy reads whole as well: the largest the engine copies.
    testing::internal::CaptureStderr();
    EXPECT_EQ(xCopyFile("BIG2.T3S", "COPY.T3S"), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("BIG2.T3S"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("COPY.T3S"));
}

// A folder where a file is read is named on the standard error (a FIFO's
// refusal says the same), so a settings file's place taken by a folder is
// never taken silently for a missing file.
TEST_F(Files, AFolderOpenedAsAFileIsNamedAndNotOpened) {
    std::filesystem::create_directories("DATA/PREF.DAT");
    xcFile f;
    testing::internal::CaptureStderr();
    EXPECT_EQ(f.xOpen("DATA\\PREF.DAT", xFILE_READ, 0), 0);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("DATA/PREF.DAT is a folder"), std::string::npos) << said;
    EXPECT_TRUE(std::filesystem::is_directory("DATA/PREF.DAT")) << "left as it is";
}

}  // namespace
