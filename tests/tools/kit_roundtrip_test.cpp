// The kit as built from data/: dumping it gives its sources back, the dump
// builds the same files, check passes, and the engine's own readers find
// what the sources say.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>

#include "engine/core/control_records.h"
#include "engine/core/layout_records.h"
#include "engine/core/le.h"
#include "engine/gfx/palette_file.h"
#include "engine/core/res_file.h"
#include "engine/tavr.h"
#include "engine/core/text_table.h"
#include "tests/tools/kit_fixture.h"
#include "tools/thn3kit/build.h"
#include "tools/thn3kit/check.h"
#include "tools/thn3kit/dump.h"

namespace fs = std::filesystem;

namespace {

using kittest::KitFixture;

// A source without its comments, trailing blanks and empty lines.
std::string significant(const std::string& text) {
    // The quote state starts afresh on each line, so a string is taken to end on the line where it
    // began. Leading blanks are kept, so a change of indentation still counts as a difference.
    std::istringstream in(text);
    std::string line, out;
    while (std::getline(in, line)) {
        bool quoted = false;
        for (size_t i = 0; i < line.size(); ++i) {
            // The character after a backslash inside quotes is passed over. In "a \" # b" the
            // inner quote therefore does not close the string, and the # stays part of it.
            if (quoted && line[i] == '\\') {
                ++i;
            } else if (line[i] == '"') {
                quoted = !quoted;
            } else if (line[i] == '#' && !quoted) {
                line.resize(i);
                break;
            }
        }
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
        // Cutting comes before trimming, so `x 1  # note` becomes `x 1`, and a line holding
        // nothing but a comment ends up empty and is dropped here.
        if (!line.empty()) out += line + "\n";
    }
    return out;
}

// Paths are relative to dir, which lets two trees be compared name by name. Directories are not
// listed, so an empty one goes unnoticed, and a dir that does not exist throws.
std::set<std::string> filesUnder(const std::string& dir) {
    std::set<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) out.insert(fs::relative(e.path(), dir).string());
    return out;
}

TEST_F(KitFixture, DumpGivesTheSourcesBackAndBuildsTheSameFiles) {
    kit::Diag diag;
    ASSERT_TRUE(kit::buildKit("data", "game", diag)) << diag.text();
    ASSERT_TRUE(kit::dumpKit("game", "dump", diag)) << diag.text();

    // Initerrs is its own source as it stands; the others lose only comments.
    // The samples' and the campaigns' sources are compiled one way (their maps are drawn from a
    // seed): they are not dumped, and the second build takes them as they are.
    std::set<std::string> resourceSources;
    // rfind with position 0 can match only at the start of the name, so this is a prefix test:
    // "types/" deeper in a path does not exclude a file.
    for (const auto& name : filesUnder("data"))
        if (name.rfind("types/", 0) != 0 && name.rfind("names/", 0) != 0 && name.rfind("scenarios/", 0) != 0 &&
            name.rfind("hints/", 0) != 0 && name.rfind("texts/", 0) != 0 && name.rfind("campaigns/", 0) != 0)
            resourceSources.insert(name);
    EXPECT_EQ(resourceSources, filesUnder("dump"));
    for (const auto& name : resourceSources) {
        SCOPED_TRACE(name);
        EXPECT_EQ(significant(testenv::readFile("dump/" + name)), significant(testenv::readFile("data/" + name)));
    }

    // The dump has just been shown to lack these directories, so they must be copied in before it
    // can serve as the source of the second build.
    for (const char* oneWay : {"types", "names", "scenarios", "hints", "texts", "campaigns"})
        fs::copy(std::string("data/") + oneWay, std::string("dump/") + oneWay, fs::copy_options::recursive);
    ASSERT_TRUE(kit::buildKit("dump", "game2", diag)) << diag.text();
    // The loop below walks "game" alone; an extra file in "game2" is caught here.
    EXPECT_EQ(filesUnder("game"), filesUnder("game2"));
    for (const auto& name : filesUnder("game")) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(testenv::readFile("game/" + name) == testenv::readFile("game2/" + name));
    }
}

// A file-size limit stands in for a disk that fills: a write past it fails
// (the signal it would raise is ignored for the while).
class FileSizeLimit {
public:
    // The signal is ignored before the limit drops, because SIGXFSZ by default ends the process
    // instead of letting the write fail. Only the soft limit changes, so it can be raised again
    // without privileges. Both settings hold for the whole process.
    explicit FileSizeLimit(rlim_t bytes) {
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit lim = old_;
        lim.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lim);
    }
    // Undone in reverse: the old limit is back before the signal regains its old handling.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

TEST_F(KitFixture, DumpReportsEveryFileThatCannotBeWrittenWhole) {
    kit::Diag diag;
    ASSERT_TRUE(kit::buildKit("data", "game", diag)) << diag.text();
    ASSERT_TRUE(kit::dumpKit("game", "dump", diag)) << diag.text();
    // A file of exactly 300 bytes still fits; one of 301 does not, which is why the test below
    // uses <=.
    constexpr uintmax_t kRoom = 300;
    // A separate Diag, so that the error count below covers the limited dump alone.
    kit::Diag full;
    {
        // The inner scope lifts the limit before the results are examined. The unlimited "dump"
        // serves as the reference for sizes and contents.
        FileSizeLimit limit(kRoom);
        EXPECT_FALSE(kit::dumpKit("game", "dump2", full));
    }
    // Each file that does not fit is named and left out; the others are
    // written whole; no temporary stays behind.
    size_t tooBig = 0;
    for (const auto& name : filesUnder("dump")) {
        SCOPED_TRACE(name);
        const bool fits = fs::file_size("dump/" + name) <= kRoom;
        bool named = false;
        for (const auto& e : full.errors()) named |= e.find(name) != std::string::npos;
        EXPECT_EQ(named, !fits);
        EXPECT_EQ(fs::exists("dump2/" + name), fits);
        if (fits) {
            EXPECT_EQ(testenv::readFile("dump2/" + name), testenv::readFile("dump/" + name));
        }
        tooBig += !fits;
    }
    // Without at least four files over the limit, the loop could pass having hardly tried the
    // failure path.
    EXPECT_GT(tooBig, 3u);
    // With the per-file checks above, this rules out errors about anything else and second reports
    // of the same file.
    EXPECT_EQ(full.errors().size(), tooBig);
    // The loop above looks up expected names only; a leftover under another name shows up here.
    for (const auto& name : filesUnder("dump2")) EXPECT_TRUE(fs::exists("dump/" + name)) << name;
}

TEST_F(KitFixture, CheckPassesOnTheBuiltKit) {
    kit::Diag diag;
    ASSERT_TRUE(kit::buildKit("data", "game", diag)) << diag.text();
    kit::Diag check;
    EXPECT_TRUE(kit::checkKitIn("game", check)) << check.text();
    // Checked apart from the result, so that a check which succeeds with warnings still fails the
    // test.
    EXPECT_TRUE(check.warnings().empty()) << check.text();
}

TEST_F(KitFixture, TheEngineReadsTheBuiltKit) {
    kit::Diag diag;
    ASSERT_TRUE(kit::buildKit("data", "game", diag)) << diag.text();
    // The working directory belongs to the whole process; the relative names opened below are
    // resolved from here.
    fs::current_path("game");

    xcResFile res;
    res.xSetName("DATA\\THN3.RES");
    ASSERT_EQ(res.xOpen(), 0);
    xResChunkHeader h;
    for (int32_t type = xRES_FONTS; type <= xRES_POPUPS; ++type) EXPECT_EQ(res.xFindChunk(type, 0, &h), 1) << type;

    xPageLayoutRecord page;
    ASSERT_EQ(res.xReadRecord(xRES_PAGES, 0, 1, page), 1);
    EXPECT_EQ(page.id, 1);
    EXPECT_EQ(page.width, 640);
    xCtrlList list;
    ASSERT_EQ(res.xGetCtrlList(page.controlListId, &list), 1);
    tavr::ByteReader r(list.body);
    // The list body is a run of entries, each a 32-bit code followed by a record whose length
    // depends on that code. Reading the full record, even of a control that is of no interest,
    // leaves the reader at the next code.
    bool quit = false;
    for (int32_t i = 0; i < list.count; ++i) {
        int32_t code = r.i32();
        std::vector<uint8_t> rec(size_t(xCtrlRecordSize(code)));
        ASSERT_TRUE(r.bytes(rec.data(), rec.size()));
        xTextButtonRecord button;
        // The code is tested first, so the bytes of another class are never loaded as a text
        // button.
        if (code == xCTRL_TEXT_BUTTON && tavr::loadRecord(button, rec.data(), rec.size()))
            quit = quit || (button.id == 7 && tavr::fieldText(button.helpTitle, sizeof button.helpTitle) == "Quit");
    }
    EXPECT_TRUE(quit) << "page 1 has its Quit button (7)";

    // Popup 901 holds one control of every class.
    xPopupLayoutRecord popup;
    ASSERT_EQ(res.xReadRecord(xRES_POPUPS, 0, 901, popup), 1);
    ASSERT_EQ(res.xGetCtrlList(popup.controlListId, &list), 1);
    std::set<int32_t> codes;
    // The list has been refilled, so a new reader starts at the beginning of the new body.
    tavr::ByteReader all(list.body);
    for (int32_t i = 0; i < list.count; ++i) {
        int32_t code = all.i32();
        codes.insert(code);
        all.skip(size_t(xCtrlRecordSize(code)));
    }
    // A code whose record size is zero is not expected in the popup.
    for (int32_t code = 1; code <= 21; ++code)
        if (xCtrlRecordSize(code)) {
            EXPECT_TRUE(codes.count(code)) << "type " << code;
        }

    xcTextTable texts("TAVRTEXT.TEX");
    ASSERT_EQ(texts.xLoad(), 1);
    EXPECT_STREQ(texts.xGetText(1910, 0), "Aldmoor");
    xRollDice(1, 1, 0);
    std::set<std::string> greetings;
    // Index -1 does not ask for a fixed entry: forty calls must between them return all three
    // greetings and nothing else.
    for (int i = 0; i < 40; ++i) greetings.insert(texts.xGetText(1902, -1));
    EXPECT_EQ(greetings, (std::set<std::string>{"Well met.", "Greetings, traveller.", "Hail, and welcome."}));

    std::string pal = testenv::readFile("THN3.PAL");
    xPaletteFile p;
    ASSERT_EQ(xParsePaletteFile(reinterpret_cast<const uint8_t*>(pal.data()), pal.size(), p), 0);
    EXPECT_EQ(pal.size(), 1280u);
    EXPECT_EQ(p.rgb[10][0] + p.rgb[10][1] + p.rgb[10][2], 0) << "the background fill is black";
    EXPECT_TRUE(p.rgb[11][0] == 63 && p.rgb[11][1] == 0 && p.rgb[11][2] == 63);
    EXPECT_EQ(std::count(p.shadow, p.shadow + 256, 11), 1) << "only magenta itself stays transparent";
}

TEST_F(KitFixture, TextsKeepCharactersBeyondAscii) {
    // This replaces the fixture's own source before the build. The text holds two- and three-byte
    // UTF-8 characters, escaped quotes and a backslash, and a control character written as an
    // escape.
    testenv::writeFile("data/thn3ed/texts.kit",
                       "text 3 \"Caf\xC3\xA9 \xE2\x82\xAC 5 \\\"quoted\\\" back\\\\slash \\x01\"\n");
    kit::Diag diag;
    ASSERT_TRUE(kit::buildKit("data", "game", diag)) << diag.text();
    fs::current_path("game");
    xcTextTable texts("EDTEXT.TEX");
    ASSERT_EQ(texts.xLoad(), 1);
    // The built table holds one byte per character, as in Windows-1252: C3 A9 becomes E9, and E2
    // 82 AC, the euro sign, becomes 80.
    EXPECT_STREQ(texts.xGetText(3, 0), "Caf\xE9 \x80 5 \"quoted\" back\\slash \x01");
    // The dump's paths are relative to the parent directory, so the step into "game" has to be
    // undone first.
    fs::current_path("..");
    ASSERT_TRUE(kit::dumpKit("game", "dump", diag)) << diag.text();
    // Compared byte for byte, without significant(): the dump must restore the UTF-8 and write the
    // same escapes.
    EXPECT_EQ(testenv::readFile("dump/thn3ed/texts.kit"), testenv::readFile("data/thn3ed/texts.kit"));
}

}  // namespace
