// The army and hero set popup of the sides page: it does not open while a
// catalogue is empty; kind 0 zeroes the mana and a later kind starts it at
// 5; a set file applies only when the game's check passes and it stores the
// name asked for (else nothing changes); OK writes the record back, Cancel
// does not; the set chooser lists the sets by their stored names and takes
// the selected one.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "editor/ed_record.h"
#include "editor/screen_common.h"
#include "editor/side_army_sets.h"
#include "editor/sides_page.h"
#include "engine/ui/ctrl_services.h"
#include "game/state/carried_records.h"
#include "game/state/record_io.h"
#include "tests/editor/editor_fixture.h"

namespace {

using namespace editortest;
using editor::ed;
namespace fs = std::filesystem;

// The popup's kit buttons of side 2's sets, OK, Cancel, the set chooser.
constexpr int kSide2Sets = 47 + 2, kOk = 2, kCancel = 3, kTakeSet = 76;

class SideArmySets : public EditorModel {
protected:
    void SetUp() override {
        EditorModel::SetUp();
        openOnCopy();
        // A folder of our own in place of the kit's link: the cases write
        // set files.
        ownFolder("PGS", ".PGS");
    }
    // Puts the kit's folder (a link, or a folder of links) aside and makes
    // a folder of our own holding copies of the files whose names end in
    // `ext` (none for an empty one).
    static void ownFolder(const std::string& folder, const std::string& ext) {
        const std::string aside = folder + ".KIT";
        fs::rename(folder, aside);
        fs::create_directory(folder);
        if (ext.empty()) return;
        for (const auto& e : fs::directory_iterator(aside))
            if (e.path().extension() == ext) fs::copy_file(e.path(), fs::path(folder) / e.path().filename());
    }
    static void restoreFolder(const std::string& folder) {
        fs::remove_all(folder);
        fs::rename(folder + ".KIT", folder);
    }
    void openPopup() {
        ASSERT_EQ(editor::openSidesPage(), 0);
        pump();
        ASSERT_TRUE(ed.sidesFile[2].present);
        ASSERT_EQ(stateOf(kSide2Sets), 0);
        press(kSide2Sets);
        ASSERT_EQ(screenId(), editor::popupScreen(editor::kSideArmySetPopup));
        ASSERT_NE(editor::sideArmySetWork(), nullptr);
    }
    static void post(int32_t type, int32_t id) {
        xcEvent ev{};
        ev.xSet(type, id, 0, 0, 0, 0, 0);
        ev.xPost();
        pump();
    }
    static ArmySetRecord frost() {
        ArmySetRecord r{};
        const std::string bytes = testenv::readFile("PGS/FROST.PGS");
        EXPECT_EQ(bytes.size(), sizeof r);
        std::memcpy(&r, bytes.data(), std::min(bytes.size(), sizeof r));
        return r;
    }
    static void writeSet(const std::string& file, const ArmySetRecord& r) {
        testenv::writeFile("PGS/" + file, std::string(reinterpret_cast<const char*>(&r), sizeof r));
    }
};

TEST_F(SideArmySets, AnEmptyCatalogueOpensNothing) {
    struct Case {
        const char* what;
        const char* folder;
        const char* keep;  // the files kept in it
    };
    const Case cases[] = {
        {"no hero type", "HERO", ""},
        {"no army type with a .SHP", "ARMY", ".ARM"},
    };
    for (const Case& c : cases) {
        ownFolder(c.folder, c.keep);
        ASSERT_EQ(editor::openSidesPage(), 0);
        pump();
        const SidesFileRecord before = ed.sidesFile[2];
        press(kSide2Sets);
        EXPECT_EQ(screenId(), editor::kSidesPage) << c.what;
        EXPECT_EQ(editor::sideArmySetWork(), nullptr) << c.what;
        EXPECT_EQ(std::memcmp(&before, &ed.sidesFile[2], sizeof before), 0) << c.what;
        restoreFolder(c.folder);
    }
}

// Value A is 4-8: the samples' records hold 0, which shows as 4 with the
// slider at its start; the slider's value n shows and stores 4 + n.
TEST_F(SideArmySets, ValueAShowsWithinItsRange) {
    ASSERT_EQ(le16(scenarioFile("SIDES.DAT"), 2 * 452 + 206), 0);
    openPopup();
    EXPECT_EQ(textOf(31), "4");
    EXPECT_EQ(xGetSliderPos(32), 0);
    xSetSliderPos(32, 2);
    post(xEV_SLIDER, 32);
    EXPECT_EQ(textOf(31), "6");
    press(kOk);
    EXPECT_EQ(int(ed.sidesFile[2].setup206), 6);
}

TEST_F(SideArmySets, KindZeroZeroesTheManaAndOkWritesTheRecordBack) {
    openPopup();
    // A set of kind 2 with mana first.
    ArmySetRecord set = frost();
    ASSERT_EQ(int(set.kind), int(2));
    ASSERT_GT(set.manaMax, 0);
    ASSERT_TRUE(editor::applyArmySetFile("FROST"));
    testenv::keepScreenshot("editor_popup_12");
    post(xEV_RADIO_CHOSEN, 39);
    EXPECT_EQ(int(editor::sideArmySetWork()->manaValue), int(0));
    EXPECT_EQ(int(editor::sideArmySetWork()->manaMax), int(0));
    EXPECT_EQ(int(editor::sideArmySetWork()->mana), int(0));
    EXPECT_EQ(textOf(45), "0");
    post(xEV_RADIO_CHOSEN, 41);
    EXPECT_EQ(int(editor::sideArmySetWork()->manaMax), int(5)) << "a kind after kind 0 starts at 5";
    EXPECT_EQ(int(editor::sideArmySetWork()->mana), int(0));

    // Cancel keeps the side as it was; OK takes the work record.
    const SidesFileRecord before = ed.sidesFile[2];
    press(kCancel);
    EXPECT_EQ(screenId(), editor::kSidesPage);
    EXPECT_EQ(std::memcmp(&before, &ed.sidesFile[2], sizeof before), 0);
    press(kSide2Sets);
    ASSERT_TRUE(editor::applyArmySetFile("FROST"));
    post(xEV_RADIO_CHOSEN, 39);
    xSetEntryText(70, "Frozen north");
    press(kOk);
    EXPECT_EQ(screenId(), editor::kSidesPage);
    const SidesFileRecord& r = ed.sidesFile[2];
    EXPECT_EQ(int(r.manaValue), int(0));
    EXPECT_EQ(int(r.manaMax), int(0));
    EXPECT_EQ(int(r.mana), int(0));
    EXPECT_EQ(int(r.gold), int(set.gold));
    EXPECT_EQ(int(r.setup206), int(set.valueA));
    EXPECT_EQ(rec::nameOf(r.armySet.setName), "FROST");
    EXPECT_EQ(std::memcmp(&r.armySet, &set.set, sizeof set.set), 0);
    EXPECT_EQ(rec::nameOf(r.text), "Frozen north");
    EXPECT_EQ(std::memcmp(r.name, before.name, sizeof r.name), 0) << "the side's name is the page's";
}

TEST_F(SideArmySets, ASetFileAppliesOnlyWhenItFitsAndStoresItsName) {
    struct Case {
        const char* what;
        const char* file;  // written under PGS\, none when empty
        const char* asked;
        void (*change)(ArmySetRecord&);
        bool applies;
    };
    const Case cases[] = {
        {"a fitting set", "", "FROST", [](ArmySetRecord&) {}, true},
        {"stored name differs", "OTHER.PGS", "OTHER", [](ArmySetRecord&) {}, false},
        {"no such file", "", "NOWHERE", [](ArmySetRecord&) {}, false},
        {"value A 9", "BAD.PGS", "BAD", [](ArmySetRecord& r) { r.valueA = 9; }, false},
        {"value A 3", "BAD.PGS", "BAD", [](ArmySetRecord& r) { r.valueA = 3; }, false},
        {"gold 32,001", "BAD.PGS", "BAD", [](ArmySetRecord& r) { r.gold = 32001; }, false},
        {"kind 4", "BAD.PGS", "BAD", [](ArmySetRecord& r) { r.kind = 4; }, false},
        {"mana maximum 31", "BAD.PGS", "BAD", [](ArmySetRecord& r) { r.manaMax = 31; }, false},
        {"mana above its maximum", "BAD.PGS", "BAD", [](ArmySetRecord& r) { r.mana = int16_t(r.manaMax + 1); }, false},
        {"a type name not ended", "BAD.PGS", "BAD", [](ArmySetRecord& r) { std::memset(r.set.regular[0], 'A', 9); },
         false},
    };
    openPopup();
    for (const Case& c : cases) {
        if (c.file[0]) {
            ArmySetRecord r = frost();
            if (std::string(c.file) != "OTHER.PGS") rec::setName(r.set.setName, c.asked);
            c.change(r);
            writeSet(c.file, r);
        }
        const SidesFileRecord before = *editor::sideArmySetWork();
        EXPECT_EQ(editor::applyArmySetFile(c.asked), c.applies) << c.what;
        const bool same = std::memcmp(&before, editor::sideArmySetWork(), sizeof before) == 0;
        EXPECT_EQ(same, !c.applies) << c.what;
        if (c.file[0]) fs::remove(fs::path("PGS") / c.file);
    }
}

TEST_F(SideArmySets, TheSetChooserListsStoredNamesAndTakesTheSelectedSet) {
    ArmySetRecord other = frost();
    other.gold = 1234;
    writeSet("OTHER.PGS", other);  // stores FROST
    openPopup();
    press(kTakeSet);
    ASSERT_EQ(screenId(), editor::popupScreen(editor::kArmySetChooserPopup));
    testenv::keepScreenshot("editor_popup_33");
    EXPECT_EQ(stateOf(kOk), 2) << "no line selected";
    int frostLines = 0, groves = -1;
    for (int line = 0; xGetListText(4, line)[0]; ++line) {
        const std::string name = xGetListText(4, line);
        frostLines += name == "FROST";
        if (name == "GROVES") groves = line;
    }
    EXPECT_EQ(frostLines, 2) << "listed by the name each file stores";
    ASSERT_GE(groves, 0);
    xSetListSel(4, groves);
    post(xEV_LINE_SELECTED, 4);
    EXPECT_EQ(stateOf(kOk), 0);
    press(kOk);
    EXPECT_EQ(screenId(), editor::popupScreen(editor::kSideArmySetPopup));
    EXPECT_EQ(rec::nameOf(editor::sideArmySetWork()->armySet.setName), "GROVES");
}

}  // namespace
