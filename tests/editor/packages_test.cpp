// Scenario packages on a small fixture game folder: a scenario whose sides,
// hero set, items and sites use types of their own beside standard ones.
// The exact entries a package gets, the files it installs into an empty
// game folder, the questions before replacing, and one table of hostile
// packages, none of which writes anything anywhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "editor/packages.h"
#include "editor/screen_common.h"
#include "engine/core/text_table.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/state/effect.h"
#include "tests/integration/editor_screens.h"

namespace {

using namespace editortest;
namespace fs = std::filesystem;

void put(std::string& bytes, size_t at, const std::string& text) { std::memcpy(&bytes[at], text.data(), text.size()); }
std::string i32(int32_t v) {
    std::string s(4, '\0');
    for (int k = 0; k < 4; ++k) s[size_t(k)] = char((uint32_t(v) >> (8 * k)) & 0xFF);
    return s;
}

// Every file under the game folder but the packages and the lists, with
// its bytes.
std::map<std::string, std::string> tree() {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(".")) {
        const std::string p = e.path().lexically_relative(".").generic_string();
        if (e.is_directory() || p.rfind("EdData", 0) == 0 || (p.size() > 4 && p.substr(p.size() - 4) == ".t3s")) continue;
        if (p.find('/') == std::string::npos) continue;  // the engine's files of the working folder
        out[p] = testenv::readFile(p);
    }
    return out;
}

// The fixture's own files: its scenario and its types of its own.
std::map<std::string, std::string> fixtureTree() {
    std::map<std::string, std::string> out;
    for (const auto& [path, bytes] : tree()) {
        const std::string file = path.substr(path.rfind('/') + 1);
        if (path.rfind("SCENARIO/FIX/", 0) == 0 || (path.rfind("SCENARIO/", 0) != 0 && file.rfind("NEW", 0) == 0))
            out[path] = bytes;
    }
    return out;
}

// One entry's bytes.
std::string entry(const std::string& path, const std::string& contents, int32_t end = 0) {
    std::string e(80, '\0');
    put(e, 0, path.substr(0, 80));
    return e + i32(int32_t(contents.size())) + i32(end) + contents;
}
std::string header(const std::string& magic = editor::kPackageMagic, const std::string& folder = "FIX",
                   const std::string& name = "Fixture") {
    std::string h(73, '\0');
    put(h, 0, magic.substr(0, 32));
    put(h, 32, folder.substr(0, 9));
    put(h, 41, name.substr(0, 32));
    return h;
}
std::string endEntry() { return entry("", "", 1); }

class Packages : public EditorScreens {
protected:
    void SetUp() override {
        EditorScreens::SetUp();
        openEditor();
        writeFixture();
    }
    // SCENARIO\FIX\ with types of its own (army NEWARMY on sides 0 and 1,
    // hero set NEWHERO offering spell NEWSPELL, item NEWITEM, site NEWSITE)
    // and standard ones (army KNIGHT, spell FIREBALL, item SWORD).
    static void writeFixture() {
        std::string scen(376, '\0');
        put(scen, 44, "FIX");
        put(scen, 56, "Fixture");
        testenv::writeFile("SCENARIO/FIX/SCENARIO.DAT", scen);
        std::string sides(9 * 452, '\0');
        put(sides, 260, "NEWARMY");
        put(sides, 269, "KNIGHT");
        put(sides, 404, "NEWHERO");
        put(sides, 452 + 260, "NEWARMY");
        put(sides, 452 + 269, "KNIGHT");
        testenv::writeFile("SCENARIO/FIX/SIDES.DAT", sides);
        std::string items(362, '\0');
        put(items, 2, "NEWITEM");
        put(items, 146, "SWORD");
        testenv::writeFile("SCENARIO/FIX/ITEM.DAT", items);
        std::string misc(348, '\0');
        put(misc, 86, "NEWSITE");
        testenv::writeFile("SCENARIO/FIX/MISC.DAT", misc);
        testenv::writeFile("SCENARIO/FIX/MAP.DAT", std::string(100, '\x07'));

        std::string her(1380, '\0');
        const struct {
            int16_t kind;
            const char* name;
        } abilities[] = {{20, "NEWSPELL"}, {20, "FIREBALL"}, {5, "NOTSPELL"}};
        for (size_t a = 0; a < 3; ++a) {
            const size_t at = 1020 + a * sizeof(EffectRecord);
            her[at] = char(abilities[a].kind);
            put(her, at + 6, abilities[a].name);
        }
        testenv::writeFile("HERO/NEWHERO.HER", her);
        testenv::writeFile("HERO/NEWHEROF.PCX", "hero f");
        testenv::writeFile("HERO/NEWHEROM.BMP", "hero m");
        testenv::writeFile("ARMY/NEWARMY.ARM", std::string(252, 'a'));
        testenv::writeFile("ARMY/NEWARMY.BMP", "army picture");
        testenv::writeFile("ARMY/NEWARMY.PCX", "not taken: the BMP is");
        testenv::writeFile("ARMY/NEWARMY.SHP", "ship");
        testenv::writeFile("ARMY/KNIGHT.ARM", std::string(252, 'k'));
        testenv::writeFile("SPELL/NEWSPELL.SPL", std::string(210, 's'));
        testenv::writeFile("SPELL/FIREBALL.SPL", std::string(210, 'f'));
        testenv::writeFile("ITEMS/NEWITEM.ITM", "item");
        testenv::writeFile("ITEMS/SWORD.ITM", "sword");
        testenv::writeFile("SITES/NEWSITE.SIT", "site");
        testenv::writeFile("SITES/NEWSITE.BMP", "site picture");
        testenv::writeFile("SITES/NEWSITE.TXT", "site text");
        testenv::writeFile("EdData/Army.Lst", "Paladin\r\nknight\r\n");
        testenv::writeFile("EdData/Spell.Lst", "FireBall\r\n");
        testenv::writeFile("EdData/Item.Lst", "SWORD\r\n");
        testenv::writeFile("EdData/Hero.Lst", "\r\n");
        testenv::writeFile("EdData/Site.Lst", "");
        testenv::writeFile("EdData/Scenario.Lst", "STD\r\n");
    }
    static void removeFixture() {
        for (const auto& [path, bytes] : fixtureTree()) fs::remove(path);
        fs::remove("SCENARIO/FIX");
    }
    // Runs the install with the given answers to its boxes.
    static int install(const std::string& file, std::vector<Step> steps) {
        armSteps(std::move(steps));
        const int r = editor::readScenarioPackage(file.c_str());
        EXPECT_TRUE(stepsDone()) << "a box was expected that did not come";
        return r;
    }
};

TEST_F(Packages, AScenarioPacksItsOwnTypesOncePerUseAndInstallsByteForByte) {
    editor::PackageBytes package;
    ASSERT_TRUE(editor::layScenarioPackage("FIX", package));
    const std::vector<std::string> army = {"ARMY\\NEWARMY.ARM", "ARMY\\NEWARMY.BMP", "ARMY\\NEWARMY.SHP"};
    std::vector<std::string> want = army;
    for (const char* p : {"HERO\\NEWHERO.HER", "HERO\\NEWHEROF.PCX", "HERO\\NEWHEROM.BMP", "SPELL\\NEWSPELL.SPL"})
        want.push_back(p);
    want.insert(want.end(), army.begin(), army.end());  // side 1 uses it too
    for (const char* p : {"ITEMS\\NEWITEM.ITM", "SITES\\NEWSITE.SIT", "SITES\\NEWSITE.BMP", "SITES\\NEWSITE.TXT",
                          "SCENARIO\\FIX\\ITEM.DAT", "SCENARIO\\FIX\\MAP.DAT", "SCENARIO\\FIX\\MISC.DAT",
                          "SCENARIO\\FIX\\SCENARIO.DAT", "SCENARIO\\FIX\\SIDES.DAT"})
        want.push_back(p);
    EXPECT_EQ(package.paths, want);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(package.bytes.data()), 29), editor::kPackageMagic);

    armSteps({activate(3)});  // the notice that it is written
    ASSERT_TRUE(editor::writeScenarioPackage("FIX"));
    EXPECT_TRUE(stepsDone());
    const std::string written = testenv::readFile("FIX.t3s");
    EXPECT_EQ(written, std::string(package.bytes.begin(), package.bytes.end()));

    // Into a game folder without any of it: every packed file as it was,
    // no standard type, no question, the closing notice.
    std::map<std::string, std::string> before = fixtureTree();
    before.erase("ARMY/NEWARMY.PCX");
    removeFixture();
    ASSERT_TRUE(fixtureTree().empty());
    EXPECT_EQ(install("FIX.t3s", {activate(3)}), 1);
    EXPECT_TRUE(fixtureTree() == before);
    EXPECT_EQ(testenv::readFile("ARMY/KNIGHT.ARM"), std::string(252, 'k'));
}

// A scenario whose sides, items or miscellaneous data are cut short is
// not packed: the notice says which file, and no package is left behind.
// A hero set cut short is still packed, without the spells it would offer.
TEST_F(Packages, AScenarioWithAShortFileIsNotPackedAndTheNoticeNamesTheFile) {
    const struct {
        const char* file;
        size_t keep;
    } cases[] = {{"SIDES.DAT", 5 * 452 + 100}, {"ITEM.DAT", 361}, {"MISC.DAT", 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        writeFixture();
        const std::string path = std::string("SCENARIO/FIX/") + c.file;
        testenv::writeFile(path, testenv::readFile(path).substr(0, c.keep));
        editor::PackageBytes package;
        EXPECT_FALSE(editor::layScenarioPackage("FIX", package));
        EXPECT_TRUE(package.bytes.empty());
        std::string first, second;
        armSteps({check([&] {
                      first = textOf(1);
                      second = textOf(2);
                  }),
                  activate(3)});
        EXPECT_FALSE(editor::writeScenarioPackage("FIX"));
        EXPECT_TRUE(stepsDone());
        EXPECT_EQ(first, xTextTable.xGetText(123, 0));
        EXPECT_EQ(second, std::string("The file SCENARIO\\FIX\\") + c.file + " is too short.");
        EXPECT_FALSE(fs::exists("FIX.t3s"));
    }

    writeFixture();
    testenv::writeFile("HERO/NEWHERO.HER", testenv::readFile("HERO/NEWHERO.HER").substr(0, 1379));
    editor::PackageBytes package;
    ASSERT_TRUE(editor::layScenarioPackage("FIX", package));
    EXPECT_EQ(std::count(package.paths.begin(), package.paths.end(), "HERO\\NEWHERO.HER"), 1);
    EXPECT_EQ(std::count(package.paths.begin(), package.paths.end(), "SPELL\\NEWSPELL.SPL"), 0);
}

// A symbolic link in the scenario folder (one that leads nowhere too), or
// in a type file's place, may lead out of the game folder: it is named in
// the closing notice and not packed, and the rest is packed as ever. A file
// larger than a package can carry, or a FIFO in the folder, stops the
// package, naming the file.
TEST_F(Packages, LinksAreNamedAndLeftOutAndAFileTooLargeStopsThePackage) {
    const fs::path outside = fs::absolute("..") / ("outside-" + std::to_string(::getpid()));
    fs::create_directories(outside);
    testenv::writeFile((outside / "SECRET.TXT").string(), "a file outside the game folder");
    fs::create_symlink(outside / "SECRET.TXT", "SCENARIO/FIX/NOTES.TXT");
    fs::create_directory_symlink(outside, "SCENARIO/FIX/OUT");
    fs::create_symlink("NOWHERE.TXT", "SCENARIO/FIX/GONE.TXT");
    fs::remove("ARMY/NEWARMY.SHP");
    fs::create_symlink(outside / "SECRET.TXT", "ARMY/NEWARMY.SHP");

    editor::PackageBytes package;
    ASSERT_TRUE(editor::layScenarioPackage("FIX", package));
    EXPECT_EQ(package.leftOut, (std::vector<std::string>{"ARMY\\NEWARMY.SHP", "SCENARIO\\FIX\\GONE.TXT",
                                                         "SCENARIO\\FIX\\NOTES.TXT", "SCENARIO\\FIX\\OUT"}));
    for (const std::string& p : package.paths) EXPECT_EQ(p.find("NOTES"), std::string::npos) << p;
    EXPECT_EQ(std::count(package.paths.begin(), package.paths.end(), "ARMY\\NEWARMY.ARM"), 2) << "the rest as ever";
    const std::string bytes(package.bytes.begin(), package.bytes.end());
    EXPECT_EQ(bytes.find("outside the game folder"), std::string::npos);

    std::string first, second;
    armSteps({check([&] {
                  first = textOf(1);
                  second = textOf(2);
              }),
              activate(3)});
    EXPECT_TRUE(editor::writeScenarioPackage("FIX"));
    EXPECT_TRUE(stepsDone());
    EXPECT_EQ(first, "The package FIX.t3s is written.");
    EXPECT_EQ(second, "Links left out: NEWARMY.SHP, GONE.TXT, NOTES.TXT, OUT.");
    EXPECT_EQ(testenv::readFile("FIX.t3s").find("outside the game folder"), std::string::npos);
    fs::remove("FIX.t3s");

    // A sparse file past the package's largest: nothing is written.
    testenv::writeFile("SCENARIO/FIX/BIG.BMP", "");
    fs::resize_file("SCENARIO/FIX/BIG.BMP", editor::kPackageMaxBytes + 1);
    EXPECT_FALSE(editor::layScenarioPackage("FIX", package));
    armSteps({check([&] { second = textOf(2); }), activate(3)});
    EXPECT_FALSE(editor::writeScenarioPackage("FIX"));
    EXPECT_TRUE(stepsDone());
    EXPECT_EQ(second, "The file SCENARIO\\FIX\\BIG.BMP is too large.");
    EXPECT_FALSE(fs::exists("FIX.t3s"));
    fs::remove("SCENARIO/FIX/BIG.BMP");

    // A FIFO is no file: nothing is written, and it is named.
    ASSERT_EQ(::mkfifo("SCENARIO/FIX/PIPE.DAT", 0644), 0);
    EXPECT_FALSE(editor::layScenarioPackage("FIX", package));
    armSteps({check([&] { second = textOf(2); }), activate(3)});
    EXPECT_FALSE(editor::writeScenarioPackage("FIX"));
    EXPECT_TRUE(stepsDone());
    EXPECT_EQ(second, "The file SCENARIO\\FIX\\PIPE.DAT is there but cannot be read.");
    EXPECT_FALSE(fs::exists("FIX.t3s"));
    fs::remove("SCENARIO/FIX/PIPE.DAT");
    fs::remove_all(outside);
}

// An install writes through no symbolic link, which may lead outside the
// game folder: a link in the place of the scenario's folder, of a type
// folder or of a file the package holds is named, and nothing is written
// anywhere, outside least of all.
TEST_F(Packages, AnInstallWritesThroughNoLink) {
    const fs::path outside = fs::absolute("..") / ("outside-" + std::to_string(::getpid()));
    testenv::writeFile("SOUND.t3s", header(editor::kPackageMagic, "NEW") + entry("SCENARIO\\NEW\\MAP.DAT", "map") +
                                        entry("ITEMS\\NEWONE.ITM", "item") + endEntry());
    fs::rename("ITEMS", "ITEMS.KEPT");
    fs::create_directories("ITEMS");
    const struct {
        const char* link;  // the link, the path the notice names
        bool toFolder;     // to the folder outside, else to a file there
    } cases[] = {{"SCENARIO\\NEW", true}, {"ITEMS", true}, {"ITEMS\\NEWONE.ITM", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        fs::remove_all(outside);
        fs::create_directories(outside);
        testenv::writeFile((outside / "KEEP.TXT").string(), "outside");
        std::string native = c.link;
        std::replace(native.begin(), native.end(), '\\', '/');
        fs::remove_all(native);
        if (c.toFolder) fs::create_directory_symlink(outside, native);
        else fs::create_symlink(outside / "KEEP.TXT", native);
        const std::map<std::string, std::string> before = tree();
        std::string first, second;
        editor::packageImportSettings().replaceScenario = true;
        EXPECT_EQ(install("SOUND.t3s", {check([&] {
                                            first = textOf(1);
                                            second = textOf(2);
                                        }),
                                        activate(3)}),
                  0);
        EXPECT_EQ(first, std::string(c.link) + " is a link.");
        EXPECT_EQ(second, "It may lead out of the game folder: nothing is written.");
        EXPECT_TRUE(tree() == before);
        EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator{}), 1) << "nothing outside";
        EXPECT_EQ(testenv::readFile((outside / "KEEP.TXT").string()), "outside");
        fs::remove(native);
        fs::create_directories("ITEMS");
    }
    fs::remove_all("ITEMS");
    fs::rename("ITEMS.KEPT", "ITEMS");
    fs::remove_all(outside);
}

// A package larger than any is refused by name before any of it is read:
// a sparse file of 2 GB with a true header installs nothing.
TEST_F(Packages, APackageLargerThanAnyIsRefusedByNameAndWritesNothing) {
    removeFixture();
    const auto before = tree();
    testenv::writeFile("HUGE.t3s", header() + entry("SCENARIO\\FIX\\MAP.DAT", "map") + endEntry());
    fs::resize_file("HUGE.t3s", uint64_t(2) << 30);
    std::string first, second;
    EXPECT_EQ(install("HUGE.t3s", {check([&] {
                                       first = textOf(1);
                                       second = textOf(2);
                                   }),
                                   activate(3)}),
              0);
    EXPECT_EQ(first, xTextTable.xGetText(24, 0));
    EXPECT_EQ(second, "The file HUGE.t3s is too large.");
    EXPECT_EQ(tree(), before);
    fs::remove("HUGE.t3s");
}

TEST_F(Packages, WithoutTheArmyListEveryArmyIsPackedForEachSide) {
    fs::remove("EdData/Army.Lst");
    editor::PackageBytes package;
    ASSERT_TRUE(editor::layScenarioPackage("FIX", package));
    EXPECT_EQ(std::count(package.paths.begin(), package.paths.end(), "ARMY\\KNIGHT.ARM"), 2);
    EXPECT_EQ(std::count(package.paths.begin(), package.paths.end(), "ARMY\\NEWARMY.ARM"), 2);
    // Each is asked about once, however often it comes.
    armSteps({activate(3)});
    ASSERT_TRUE(editor::writeScenarioPackage("FIX"));
    editor::packageImportSettings().replaceScenario = true;
    editor::packageImportSettings().replaceArmies = false;
    // Questions: NEWARMY .ARM, .BMP, .SHP (no), KNIGHT is standard again
    // once the list is back.
    testenv::writeFile("EdData/Army.Lst", "KNIGHT\r\n");
    const std::string knight = testenv::readFile("ARMY/KNIGHT.ARM");
    testenv::writeFile("ARMY/NEWARMY.ARM", "changed here");
    EXPECT_EQ(install("FIX.t3s", {activate(3), activate(3), activate(3), activate(3)}), 1);
    EXPECT_EQ(testenv::readFile("ARMY/NEWARMY.ARM"), "changed here");
    EXPECT_EQ(testenv::readFile("ARMY/KNIGHT.ARM"), knight);
}

TEST_F(Packages, ADeclinedScenarioWritesNothingOfItsOwnAndShowsNoClosingNotice) {
    armSteps({activate(3)});
    ASSERT_TRUE(editor::writeScenarioPackage("FIX"));
    testenv::writeFile("SCENARIO/FIX/MAP.DAT", "mine");
    testenv::writeFile("ITEMS/NEWITEM.ITM", "my item");
    fs::remove("SITES/NEWSITE.TXT");
    const std::map<std::string, std::string> before = tree();
    // No to the scenario; no question and nothing written after.
    EXPECT_EQ(install("FIX.t3s", {activate(3)}), 0);
    EXPECT_TRUE(tree() == before) << "not its type files either, nor one that is missing here";

    // Lower-case magic is a package; a standard scenario is never replaced,
    // and not asked about.
    std::string bytes = testenv::readFile("FIX.t3s");
    for (size_t k = 0; k < 29; ++k) bytes[k] = char(std::tolower(static_cast<unsigned char>(bytes[k])));
    testenv::writeFile("fix2.t3s", bytes);
    testenv::writeFile("EdData/Scenario.Lst", "fix\r\n");
    editor::packageImportSettings() = editor::PackageImportSettings{};
    editor::packageImportSettings().replaceScenario = true;
    EXPECT_EQ(install("fix2.t3s", {}), 0);
    EXPECT_EQ(testenv::readFile("SCENARIO/FIX/MAP.DAT"), "mine");
}

// Another scenario's types: a file of a type another scenario uses is
// replaced only when the user says so, even with the replace settings on;
// the types no other scenario uses follow the settings.
TEST_F(Packages, ATypeFileAnotherScenarioUsesIsReplacedOnlyWhenTheUserSaysSo) {
    armSteps({activate(3)});
    ASSERT_TRUE(editor::writeScenarioPackage("FIX"));
    std::string otherSides(9 * 452, '\0');
    put(otherSides, 452 * 3 + 260, "newarmy");
    testenv::writeFile("SCENARIO/OTHER/SIDES.DAT", otherSides);
    testenv::writeFile("SCENARIO/OTHER/MISC.DAT", std::string(348, '\0'));
    testenv::writeFile("ARMY/NEWARMY.ARM", "other's army");
    testenv::writeFile("ARMY/NEWARMY.BMP", "other's picture");
    testenv::writeFile("ITEMS/NEWITEM.ITM", "an older item");
    // Yes to the scenario; no to each of NEWARMY's three files (asked once
    // each, though two sides bring them); the closing notice. Each question
    // names what is there and asks whether the package's copy takes its
    // place.
    std::vector<std::string> asked;
    const Step lines = check([&] { asked.push_back(textOf(1) + " / " + textOf(5)); });
    EXPECT_EQ(install("FIX.t3s", {lines, activate(2), lines, activate(3), activate(3), activate(3), activate(3)}), 1);
    EXPECT_EQ(asked, (std::vector<std::string>{"Replace scenario / Replace it with the one in the package?",
                                               "Replace army type / Replace it with the one in the package?"}));
    EXPECT_EQ(testenv::readFile("ARMY/NEWARMY.ARM"), "other's army");
    EXPECT_EQ(testenv::readFile("ARMY/NEWARMY.BMP"), "other's picture");
    EXPECT_EQ(testenv::readFile("ITEMS/NEWITEM.ITM"), "item") << "nobody else's: replaced by the setting";
    // Yes to the army's files this time.
    EXPECT_EQ(install("FIX.t3s", {activate(2), activate(2), activate(2), activate(2), activate(3)}), 1);
    EXPECT_EQ(testenv::readFile("ARMY/NEWARMY.ARM"), std::string(252, 'a'));
}

// A type file no scenario uses (the user's own, perhaps) is asked about
// like one another scenario uses, whatever the replace settings: the
// settings stand for the types of the scenario the package replaces.
TEST_F(Packages, ATypeFileNoScenarioUsesIsReplacedOnlyWhenTheUserSaysSo) {
    armSteps({activate(3)});
    ASSERT_TRUE(editor::writeScenarioPackage("FIX"));
    removeFixture();
    testenv::writeFile("ITEMS/NEWITEM.ITM", "my own item");
    // No to NEWITEM; the closing notice.
    EXPECT_EQ(install("FIX.t3s", {activate(3), activate(3)}), 1);
    EXPECT_EQ(testenv::readFile("ITEMS/NEWITEM.ITM"), "my own item");
    EXPECT_EQ(testenv::readFile("ARMY/NEWARMY.ARM"), std::string(252, 'a')) << "a file not there is written";
    // Once FIX is installed and uses it, installing FIX again replaces it
    // as the setting says (yes to the scenario, no question, the notice).
    EXPECT_EQ(install("FIX.t3s", {activate(2), activate(3)}), 1);
    EXPECT_EQ(testenv::readFile("ITEMS/NEWITEM.ITM"), "item");
}

// Each package here is refused whole: the notice, and nothing written.
TEST_F(Packages, AHostilePackageWritesNothingAnywhere) {
    const std::string scen = [] {
        std::string s(376, '\0');
        put(s, 44, "FIX");
        return s;
    }();
    const std::string sound = entry("SCENARIO\\NEW\\MAP.DAT", "map") + entry("ITEMS\\NEWONE.ITM", "item");
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"another magic", header("Not a scenario package") + sound + endEntry()},
        {"a header folder that leaves", header(editor::kPackageMagic, "..\\..") + sound + endEntry()},
        {"an empty header folder", header(editor::kPackageMagic, "") + sound + endEntry()},
        {"a header folder of 9", header(editor::kPackageMagic, "NINECHARS") + sound + endEntry()},
        // A Windows folder drops a final dot or space: "NEW." would be NEW.
        {"a header folder ending in a dot",
         header(editor::kPackageMagic, "NEW.") + entry("SCENARIO\\NEW.\\MAP.DAT", "map") + endEntry()},
        {"a header folder ending in a space",
         header(editor::kPackageMagic, "NEW ") + entry("SCENARIO\\NEW \\MAP.DAT", "map") + endEntry()},
        {"no end entry", header(editor::kPackageMagic, "NEW") + sound},
        {"a short end", header(editor::kPackageMagic, "NEW") + sound + endEntry().substr(0, 40)},
        {"a length past the end",
         header(editor::kPackageMagic, "NEW") + sound + entry("ITEMS\\B.ITM", "x").substr(0, 80) + i32(1000) + i32(0)},
        {"a negative length",
         header(editor::kPackageMagic, "NEW") + sound + entry("ITEMS\\B.ITM", "").substr(0, 80) + i32(-5) + i32(0) +
             endEntry()},
        {"a path without its end",
         header(editor::kPackageMagic, "NEW") + sound + std::string(80, 'A') + i32(0) + i32(0) + endEntry()},
        {"another scenario's folder", header(editor::kPackageMagic, "NEW") + sound + entry("SCENARIO\\OTHER\\MAP.DAT", "m") + endEntry()},
        {"a path that climbs", header(editor::kPackageMagic, "NEW") + sound + entry("SCENARIO\\NEW\\..\\..\\X", "m") + endEntry()},
        {"a subfolder", header(editor::kPackageMagic, "NEW") + sound + entry("SCENARIO\\NEW\\SUB\\X.DAT", "m") + endEntry()},
        // Windows drops a final dot or space: these are not the files named.
        {"a file name ending in a dot", header(editor::kPackageMagic, "NEW") + sound + entry("SCENARIO\\NEW\\MAP.DAT.", "m") + endEntry()},
        {"a header name ending in a space",
         header(editor::kPackageMagic, "NEW") + sound + entry("SCENARIO\\NEW\\SCENARIO.DAT ", scen) + endEntry()},
        {"a type name ending in a space", header(editor::kPackageMagic, "NEW") + sound + entry("ITEMS\\B.ITM ", "m") + endEntry()},
        {"a folder no package fills", header(editor::kPackageMagic, "NEW") + sound + entry("DATA\\THN3ED.RES", "m") + endEntry()},
        {"a drive", header(editor::kPackageMagic, "NEW") + sound + entry("C:\\X.ITM", "m") + endEntry()},
        {"a type of another kind", header(editor::kPackageMagic, "NEW") + sound + entry("ARMY\\X.EXE", "m") + endEntry()},
        {"a type in a subfolder", header(editor::kPackageMagic, "NEW") + sound + entry("SPELL\\A\\X.SPL", "m") + endEntry()},
        {"a header naming another folder", header(editor::kPackageMagic, "NEW") + sound + entry("SCENARIO\\NEW\\SCENARIO.DAT", scen) + endEntry()},
        {"a short header", header(editor::kPackageMagic, "NEW") + sound + entry("SCENARIO\\NEW\\SCENARIO.DAT", "x") + endEntry()},
        {"a header alone", header().substr(0, 50)},
        {"nothing", ""},
    };
    const std::map<std::string, std::string> before = tree();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testenv::writeFile("HOSTILE.t3s", c.bytes);
        editor::CheckedPackage checked;
        EXPECT_FALSE(editor::checkScenarioPackage(std::vector<uint8_t>(c.bytes.begin(), c.bytes.end()), checked));
        EXPECT_EQ(install("HOSTILE.t3s", {activate(3)}), 0);
        EXPECT_TRUE(tree() == before);
        EXPECT_FALSE(fs::exists("SCENARIO/NEW"));
    }
    // The same entries in a sound package install.
    testenv::writeFile("SOUND.t3s", header(editor::kPackageMagic, "NEW") + sound + endEntry());
    EXPECT_EQ(install("SOUND.t3s", {activate(3)}), 1);
    EXPECT_EQ(testenv::readFile("SCENARIO/NEW/MAP.DAT"), "map");
    EXPECT_EQ(testenv::readFile("ITEMS/NEWONE.ITM"), "item");
    // A package that is not there.
    EXPECT_EQ(install("MISSING.t3s", {activate(3)}), 0);
}

TEST_F(Packages, AStandardTypeInAPackageIsNeverWritten) {
    const std::string sword = testenv::readFile("ITEMS/SWORD.ITM");
    testenv::writeFile("STD.t3s", header(editor::kPackageMagic, "NEW") + entry("ITEMS\\sword.itm", "replaced") +
                                      entry("SPELL\\FIREBALL.SPL", "replaced") + endEntry());
    EXPECT_EQ(install("STD.t3s", {activate(3)}), 1);
    EXPECT_EQ(testenv::readFile("ITEMS/SWORD.ITM"), sword);
    EXPECT_EQ(testenv::readFile("SPELL/FIREBALL.SPL"), std::string(210, 'f'));
}

TEST_F(Packages, TheImportListShowsPackagesByScenarioName) {
    testenv::writeFile("b.t3s", header(editor::kPackageMagic, "BEE", "zebra") + endEntry());
    testenv::writeFile("a.t3s", header(editor::kPackageMagic, "AY", "Yak") + endEntry());
    testenv::writeFile("c.t3s", header(editor::kPackageMagic, "CEE", "yak") + endEntry());
    testenv::writeFile("d.t3s", header("Something else", "DEE", "Aardvark") + endEntry());
    press(8);
    ASSERT_EQ(screenId(), editor::popupScreen(28));
    std::vector<std::string> lines;
    for (int i = 0; i < 3; ++i) lines.push_back(xGetListText(4, i) ? xGetListText(4, i) : "");
    EXPECT_EQ(lines, (std::vector<std::string>{"a.t3s   (Yak)", "c.t3s   (yak)", "b.t3s   (zebra)"}));
    EXPECT_EQ(stateOf(2), 2);
    for (int id : {6, 7, 8, 9, 11, 12}) EXPECT_EQ(xGetCtrlCheck(id), id == 6 ? 0 : 1) << id;
    testenv::keepScreenshot("editor_popup_28");
    xSetListSel(4, 0);
    editor::refreshAndRedrawTop();
    EXPECT_EQ(stateOf(2), 0);
    armSteps({activate(3)});
    press(2);
    EXPECT_TRUE(fs::exists("SCENARIO/AY"));
    EXPECT_EQ(screenId(), 1);
}

// The import list offers a package by its header exactly when the install
// takes that header: a folder Windows would take as another (a final dot
// or space), an empty or too long one, another magic.
TEST_F(Packages, TheImportListAndTheInstallTakeAHeaderAlike) {
    const struct {
        const char* folder;
        const char* magic;
        bool taken;
    } cases[] = {
        {"NEW", editor::kPackageMagic, true},         {"NEW.", editor::kPackageMagic, false},
        {"NEW ", editor::kPackageMagic, false},       {"", editor::kPackageMagic, false},
        {"NINECHARS", editor::kPackageMagic, false},  {"NEW", "Thanegar 3 Scenario File 1.00", false},
        {"new", "THANEGAR 3 SCENARIO FILE 2.00", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.folder + "\" " + c.magic);
        const std::string bytes = header(c.magic, c.folder, "Fen") + endEntry();
        testenv::writeFile("ONE.t3s", bytes);
        editor::CheckedPackage checked;
        EXPECT_EQ(editor::checkScenarioPackage(std::vector<uint8_t>(bytes.begin(), bytes.end()), checked), c.taken);
        press(8);
        ASSERT_EQ(screenId(), editor::popupScreen(28));
        const char* line = xGetListText(4, 0);
        EXPECT_EQ(line != nullptr && std::string(line) == "ONE.t3s   (Fen)", c.taken) << (line ? line : "(no line)");
        xScreenStack.xClosePopup();
    }
}

TEST_F(Packages, TheImportListShowsAtEachScreenSize) {
    for (auto [w, h] : {std::pair{640, 480}, {800, 600}, {1024, 768}}) {
        SCOPED_TRACE(w);
        TearDown();
        EditorScreens::SetUp();
        openEditor(w, h);
        press(8);
        ASSERT_EQ(screenId(), editor::popupScreen(28));
        EXPECT_EQ(stateOf(2), 2) << "an empty folder: nothing to choose";
        testenv::keepScreenshot("editor_popup_28_" + std::to_string(w));
        press(3);
        EXPECT_EQ(screenId(), 1);
    }
}

}  // namespace
