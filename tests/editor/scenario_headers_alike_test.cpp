// SCENARIO.DAT and the world files of WORLD\ as the game's lists, the
// editor's lists and the package check see them: one reader, so a header
// the game refuses (short) is refused everywhere, a longer one is taken
// everywhere with what follows it left alone, and every list finds the same
// world files, those in WORLD\'s folders too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "editor/packages.h"
#include "editor/scenario_rows.h"
#include "editor/world_page.h"
#include "game/frontend/scenario_select.h"
#include "game/state/scenario_header.h"
#include "tests/game/scenario_test_env.h"

namespace {

using testenv::bytesOf;

// The record is zeroed before its three names are set, so every byte not named here is 0 and two
// calls with the same names give equal bytes. The tests rely on that when they compare whole
// files.
std::string headerBytes(const std::string& folder, const std::string& name) {
    ScenarioHeader h{};
    rec::setName(h.folder, folder.c_str());
    rec::setName(h.name, name.c_str());
    rec::setName(h.description, "A land of fens");
    return bytesOf(h);
}

// Lays the value out low byte first whatever the machine's own order: 376 (0x178) becomes the
// bytes 78 01 00 00.
std::string u32(uint32_t v) {
    std::string s(4, '\0');
    for (int k = 0; k < 4; ++k) s[size_t(k)] = char((v >> (8 * k)) & 0xFF);
    return s;
}

// A package of one entry, SCENARIO\<folder>\SCENARIO.DAT.
std::vector<uint8_t> packageOf(const std::string& folder, const std::string& header) {
    // Fixed offsets: the magic at 0, the folder at 32, 73 bytes in all. The copies have no bounds
    // check, so the folder must stay short: for FEN the entry's path takes 25 of its 80 bytes.
    std::string p(73, '\0');
    std::memcpy(&p[0], editor::kPackageMagic, std::strlen(editor::kPackageMagic));
    std::memcpy(&p[32], folder.data(), folder.size());
    std::string path(80, '\0');
    const std::string name = "SCENARIO\\" + folder + "\\SCENARIO.DAT";
    std::memcpy(&path[0], name.data(), name.size());
    p += path + u32(uint32_t(header.size())) + u32(0) + header;
    // The list is closed by a block laid out like an entry's head, with an empty path and no data
    // after it. With a 376-byte header the package is 73 + 88 + 376 + 88 = 625 bytes.
    p += std::string(80, '\0') + u32(0) + u32(1);
    return std::vector<uint8_t>(p.begin(), p.end());
}

using ScenarioHeadersAlike = testenv::ScenarioFiles;

// Each case gives the same bytes to three readers: the game's list and the editor's through a
// file, the package check through memory. All three must agree on whether the header is taken.
TEST_F(ScenarioHeadersAlike, AShortHeaderIsRefusedAndALongOneTakenByEveryReader) {
    const std::string whole = headerBytes("FEN", "The Fens");
    // The name field is filled to its last byte with no closing zero. The readers must stop inside
    // the field and give 31 letters, not run on into the description.
    const std::string unended = [] {
        ScenarioHeader h{};
        rec::setName(h.folder, "FEN");
        std::memset(h.name, 'N', sizeof h.name);
        return bytesOf(h);
    }();
    // A refused case has an empty name because the loop leaves it before any name is compared.
    const struct {
        const char* what;
        std::string file;
        bool taken;
        std::string name;
    } cases[] = {
        {"whole", whole, true, "The Fens"},
        {"longer: what follows is not read", whole + "tail", true, "The Fens"},
        {"one byte short", whole.substr(0, 375), false, ""},
        {"short past the folder and the name", whole.substr(0, 100), false, ""},
        {"a name not ended in its field", unended, true, std::string(31, 'N')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // FEN has to be the only scenario on disk, or the row count of 1 or 0 below would say
        // nothing about this header.
        std::filesystem::remove_all("SCENARIO");
        testenv::writeFile("SCENARIO/FEN/SCENARIO.DAT", c.file);

        ScenarioSummary summary;
        const bool listed = readScenarioSummary("FEN", false, summary);
        const std::vector<editor::ScenarioRow> rows = editor::readScenarioRows();
        editor::CheckedPackage checked;
        const bool packaged = editor::checkScenarioPackage(packageOf("FEN", c.file), checked);

        EXPECT_EQ(listed, c.taken) << "the game's scenario list";
        EXPECT_EQ(rows.size(), c.taken ? 1u : 0u) << "the editor's scenario list";
        EXPECT_EQ(packaged, c.taken) << "the package check";
        if (!c.taken) continue;
        EXPECT_EQ(summary.name, c.name);
        // This stops the test where the list is empty, since rows[0] on the next line would then
        // read outside the vector.
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(std::string(rows[0].name), c.name);
        EXPECT_STREQ(rows[0].folder, "FEN");
    }
}

// The editor's scenario list follows no folder link: one back into
// SCENARIO\ would show every scenario again under other folders (up to the
// search's depth), one out of the game folder would offer what lies there.
// Real folders are searched as deep as ever.
TEST_F(ScenarioHeadersAlike, TheEditorsListFollowsNoFolderLink) {
    namespace fs = std::filesystem;
    // The process number keeps test runs that share the parent folder from using one another's
    // files.
    const fs::path outside = fs::absolute("..") / ("outside-" + std::to_string(::getpid()));
    fs::remove_all("SCENARIO");
    testenv::writeFile("SCENARIO/FEN/SCENARIO.DAT", headerBytes("FEN", "The Fens"));
    testenv::writeFile("SCENARIO/SUB/MOOR/SCENARIO.DAT", headerBytes("MOOR", "The Moor"));
    // This header names the folder FEN but the scenario Elsewhere, so if the link to it were
    // followed the extra row would be told apart from the real FEN.
    testenv::writeFile((outside / "SCENARIO.DAT").string(), headerBytes("FEN", "Elsewhere"));
    fs::create_directory_symlink(fs::absolute("SCENARIO"), "SCENARIO/LOOP");
    fs::create_directory_symlink(outside, "SCENARIO/MYSCEN");
    std::vector<std::string> rows;
    for (const editor::ScenarioRow& r : editor::readScenarioRows())
        rows.push_back(std::string(r.folder) + " " + r.name);
    // The rows are compared unsorted, so their order is checked too. MOOR shows that a real folder
    // two levels down is still found.
    EXPECT_EQ(rows, (std::vector<std::string>{"FEN The Fens", "MOOR The Moor"}));
    fs::remove_all(outside);
}

// The header is read from the bytes, one name is changed, and it is laid back over the same bytes:
// the front is replaced and the tail must come out byte for byte.
TEST_F(ScenarioHeadersAlike, ANewHeaderLaidOverAFileKeepsWhatFollowsIt) {
    const std::string file = headerBytes("FEN", "The Fens") + "template's own";
    ScenarioHeader h;
    ASSERT_TRUE(readScenarioHeaderBytes(std::vector<uint8_t>(file.begin(), file.end()), h));
    rec::setName(h.name, "Copy");
    const std::vector<uint8_t> out = layScenarioHeaderOver(std::vector<uint8_t>(file.begin(), file.end()), h);
    EXPECT_EQ(std::string(out.begin(), out.end()), headerBytes("FEN", "Copy") + "template's own");
    EXPECT_EQ(layScenarioHeaderOver({}, h).size(), sizeof h) << "an empty file gets the header alone";
}

TEST_F(ScenarioHeadersAlike, TheGameAndTheEditorListTheSameWorldFiles) {
    auto world = [](const char* id, const std::string& shown) {
        WorldHeader w{};
        rec::setName(w.id, id);
        // The copy is cut to the field's size and adds no zero. The 32 letters of LONG thus leave
        // its name without an end, and both lists must show 31 of them.
        std::memcpy(w.displayName, shown.data(), std::min(shown.size(), sizeof w.displayName));
        return bytesOf(w);
    };
    testenv::writeFile("WORLD/WEST.DAT", world("WEST", "The West Mark"));
    testenv::writeFile("WORLD/MORE/EAST.DAT", world("EAST", "The East Mark") + "what follows");
    testenv::writeFile("WORLD/LONG.DAT", world("LONG", std::string(32, 'L')));
    testenv::writeFile("WORLD/SHORT.DAT", world("SHORT", "Too short").substr(0, 43));

    // The vector named editor does not hide the namespace: a name before :: is looked up among
    // namespaces and types only, so the calls below still reach editor::.
    std::vector<std::string> game, editor;
    for (const WorldFileLine& w : otherWorldFiles("Realm")) game.push_back(w.id + "/" + w.text);
    for (const editor::WorldChoice& w : editor::listWorldChoices()) editor.push_back(w.id + "/" + w.shown);
    // Both lists are sorted first, so only their contents are compared, not the order in which
    // each one finds its files.
    std::sort(game.begin(), game.end());
    std::sort(editor.begin(), editor.end());
    const std::vector<std::string> expected = {"EAST/The East Mark", "LONG/" + std::string(31, 'L'),
                                               "WEST/The West Mark"};
    EXPECT_EQ(game, expected);
    EXPECT_EQ(editor, expected);

    std::vector<std::string> refused;
    // The reader is called once more with a list to fill, to show that SHORT.DAT was seen and
    // turned away, not overlooked. Its path comes back with a backslash.
    readWorldFiles(&refused);
    EXPECT_EQ(refused, std::vector<std::string>{"WORLD\\SHORT.DAT"});
}

}  // namespace
