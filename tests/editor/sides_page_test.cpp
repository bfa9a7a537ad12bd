// The sides page on a copy of a kit sample: a short or missing SIDES.DAT is
// said, shows only its whole records (none of the scenario opened before)
// and cannot be saved; an unticked side locks its buttons and keeps its
// name, Back writes nothing, a write that fails keeps the page and the
// old file; the shield chooser writes back the names the side had on an
// unchanged OK, opens "EMPTY" on the empty entry and takes a new choice.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "editor/ed_record.h"
#include "editor/scenario_hub.h"
#include "editor/screen_common.h"
#include "editor/shield_chooser.h"
#include "editor/sides_page.h"
#include "engine/core/text_table.h"
#include "engine/ui/ctrl_services.h"
#include "game/state/record_io.h"
#include "tests/editor/editor_fixture.h"

namespace {

using namespace editortest;
using editor::ed;
namespace fs = std::filesystem;

constexpr int kNotice = 104;

class SidesPage : public EditorModel {
protected:
    void SetUp() override {
        EditorModel::SetUp();
        openOnCopy();
    }
    void open() {
        ASSERT_EQ(editor::openSidesPage(), 0);
        pump();
        ASSERT_EQ(screenId(), editor::kSidesPage);
    }
    static std::string entry(int id) {
        char buffer[256] = {};
        xGetEntryText(id, buffer, sizeof buffer);
        return buffer;
    }
    static std::string sideName(const std::string& file, int s) { return textAt(file, size_t(s) * 452 + 1); }
};

TEST_F(SidesPage, AShortOrMissingFileShowsOnlyWhatWasReadAndSavesNothing) {
    const std::string whole = scenarioFile("SIDES.DAT");
    ASSERT_EQ(whole.size(), 4068u);
    std::string shortFile = whole.substr(0, 2000);
    for (int s = 0; s < 4; ++s) std::memcpy(shortFile.data() + s * 452 + 1, "Renamed", 8);
    // Another scenario's sides before: none of them may show or be saved.
    for (int s = 0; s < 9; ++s) {
        rec::setName(ed.sidesFile[s].name, "Before");
        ed.sidesFile[s].present = 1;
    }
    struct Case {
        const char* what;
        bool present;
        int read;
    };
    for (const Case c : {Case{"short", true, 4}, Case{"missing", false, 0}}) {
        SCOPED_TRACE(c.what);
        if (c.present) testenv::writeFile("SCENARIO/WEST/SIDES.DAT", shortFile);
        else fs::remove("SCENARIO/WEST/SIDES.DAT");
        std::string noticeText;
        armSteps({check([&] {
                      EXPECT_EQ(screenId(), kNotice);
                      noticeText = textOf(1) + "|" + textOf(2);
                  }),
                  activate(3)});
        ASSERT_EQ(editor::openSidesPage(), 0);
        pump();
        EXPECT_TRUE(stepsDone()) << "the page says the file could not be read";
        ASSERT_EQ(screenId(), editor::kSidesPage);
        EXPECT_NE(noticeText.find(c.present ? "too short" : "Cannot open"), std::string::npos) << noticeText;
        EXPECT_EQ(editor::readSidesFile(), c.read);
        for (int s = 0; s < 8; ++s) {
            EXPECT_EQ(entry(13 + s), s < c.read ? "Renamed" : "") << s;
            EXPECT_EQ(stateOf(13 + s), s < c.read ? 0 : 2) << s;
            EXPECT_EQ(stateOf(22 + s), s < c.read ? 0 : 2) << s;
        }
        EXPECT_EQ(stateOf(55), 2) << "the neutral side was not read";
        EXPECT_EQ(stateOf(2), 2) << "Save is locked";
        press(2);
        EXPECT_EQ(screenId(), editor::kSidesPage);
        if (c.present) {
            EXPECT_EQ(scenarioFile("SIDES.DAT"), shortFile) << "the file stays as it was";
        } else {
            EXPECT_FALSE(fs::exists("SCENARIO/WEST/SIDES.DAT")) << "nothing written";
        }
        press(3);
        EXPECT_EQ(screenId(), editor::kScenarioHubPage);
    }
}

TEST_F(SidesPage, UntickedSidesKeepTheirNamesAndBackWritesNothing) {
    const std::string before = scenarioFile("SIDES.DAT");
    open();
    testenv::keepScreenshot("editor_page_6");
    // Side 2 plays in the sample; side 1 does not.
    ASSERT_TRUE(ed.sidesFile[2].present);
    EXPECT_EQ(stateOf(41), 0);
    EXPECT_EQ(stateOf(40), 2);
    xSetCtrlCheck(24, 0);
    xcEvent ev{};
    ev.xSet(xEV_CHECK_TOGGLED, 24, 0, 0, 0, 0, 0);
    ev.xPost();
    pump();
    EXPECT_EQ(stateOf(41), 2) << "the shield button of an absent side is locked at once";
    xSetEntryText(13, "Westmarch");
    // Back, its question answered "Don't save": the file stays as it was.
    armSteps({activate(8)});
    press(3);
    EXPECT_EQ(screenId(), editor::kScenarioHubPage);
    EXPECT_EQ(scenarioFile("SIDES.DAT"), before);

    open();
    EXPECT_NE(entry(13), "Westmarch") << "Back dropped the typed name";
    xSetEntryText(13, "Westmarch");
    xSetCtrlCheck(24, 0);
    ev.xPost();
    pump();
    press(2);
    EXPECT_EQ(screenId(), editor::kScenarioHubPage);
    const std::string after = scenarioFile("SIDES.DAT");
    ASSERT_EQ(after.size(), 4068u);
    EXPECT_EQ(sideName(after, 0), "Westmarch");
    EXPECT_EQ(after[2 * 452], 0) << "side 2 absent";
    EXPECT_EQ(sideName(after, 2), sideName(before, 2)) << "an absent side keeps its name";
    EXPECT_NE(sideName(after, 2), xTextTable.xGetText(2, 0));
    // Ticked in again after a new opening: the name is there.
    open();
    EXPECT_EQ(entry(13 + 2), sideName(before, 2));
    EXPECT_EQ(after.substr(8 * 452), before.substr(8 * 452)) << "the neutral record unchanged";
}

TEST_F(SidesPage, AFailedSaveShowsTheNoticeAndKeepsThePageAndTheFile) {
    open();
    xSetEntryText(13, "Lost");
    fs::rename("SCENARIO/WEST/SIDES.DAT", "SCENARIO/WEST/SIDES.OLD");
    fs::create_directory("SCENARIO/WEST/SIDES.DAT");
    armSteps({check([] { EXPECT_EQ(screenId(), kNotice); }), activate(3)});
    press(2);
    EXPECT_TRUE(stepsDone());
    EXPECT_EQ(screenId(), editor::kSidesPage);
    EXPECT_TRUE(fs::is_directory("SCENARIO/WEST/SIDES.DAT"));
}

TEST_F(SidesPage, ShieldChooserWritesTheThreeLayersBack) {
    open();
    rec::setName(ed.sidesFile[0].shield[0], "bblue");
    rec::setName(ed.sidesFile[0].shield[1], "EMPTY");
    rec::setName(ed.sidesFile[0].shield[2], "");
    const SidesFileRecord before = ed.sidesFile[0];
    press(39);
    ASSERT_EQ(screenId(), editor::popupScreen(editor::kShieldChooserPopup));
    testenv::keepScreenshot("editor_popup_11");
    EXPECT_EQ(editor::shieldChooserLayer(1).chosen, 0) << "EMPTY: the empty entry";
    EXPECT_EQ(editor::shieldChooserLayer(2).chosen, 0);
    const ShieldLayer& field = editor::shieldChooserLayer(0);
    ASSERT_LT(size_t(field.chosen), field.entries.size());
    EXPECT_EQ(field.entries[size_t(field.chosen)].name, "BBLUE") << "matched in any case";
    // OK without a change: the names the side had, "EMPTY" as no picture.
    press(36);
    EXPECT_EQ(screenId(), editor::kSidesPage);
    EXPECT_EQ(rec::nameOf(ed.sidesFile[0].shield[0]), "BBLUE");
    EXPECT_EQ(rec::nameOf(ed.sidesFile[0].shield[1]), "");
    EXPECT_EQ(std::memcmp(&ed.sidesFile[0].pictureName, &before.pictureName,
                          sizeof before - offsetof(SidesFileRecord, pictureName)),
              0);

    // A new choice of layer 1, then Cancel keeps, OK takes it.
    press(39);
    ASSERT_GE(editor::shieldChooserLayer(1).entries.size(), 2u);
    const std::string second = editor::shieldChooserLayer(1).entries[1].name;
    press(26 + 3 + 1);
    press(37);
    EXPECT_EQ(rec::nameOf(ed.sidesFile[0].shield[1]), "");
    press(39);
    press(26 + 3 + 1);
    press(36);
    EXPECT_EQ(rec::nameOf(ed.sidesFile[0].shield[1]), second);
}

// Back, Ctrl+Q and the window's close box ask before changes not saved are
// dropped: No keeps the page with what was typed, "Don't save" leaves and
// writes nothing. A page left unchanged goes back at once.
TEST_F(SidesPage, LeavingAsksBeforeChangesAreDropped) {
    const std::string file = scenarioFile("SIDES.DAT");
    open();
    press(3);
    EXPECT_EQ(screenId(), 3) << "nothing changed: Back leaves at once";
    const std::function<void()> back = [] { press(3); };
    const std::function<void()> ctrlQ = [] {
        screeninput::post(xEV_KEY, 17, -1, -1);
        pump();
    };
    struct Case {
        const char* what;
        std::function<void()> change, leave;
    } cases[] = {
        {"a name typed, Back", [] { xSetEntryText(13, "Typed Realm"); }, back},
        {"a name typed, Ctrl+Q", [] { xSetEntryText(14, "Typed Realm"); }, ctrlQ},
        {"a side ticked out, Back", [] {
             xSetCtrlCheck(22, 0);
             screeninput::post(xEV_CHECK_TOGGLED, 22, 0, 0);
             pump();
         }, back},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open();
        c.change();
        const std::string typed = entry(13) + "|" + entry(14);
        std::string title;
        armSteps({check([&] { title = textOf(1); }), activate(3)});
        c.leave();
        EXPECT_TRUE(stepsDone()) << "no question was asked";
        EXPECT_EQ(title, "Changes not saved");
        ASSERT_EQ(screenId(), editor::kSidesPage);
        EXPECT_EQ(entry(13) + "|" + entry(14), typed);
        armSteps({activate(3)});
        EXPECT_EQ(editor::canCloseEditor(), 0) << "the close box's No keeps the run";
        EXPECT_TRUE(stepsDone());
        ASSERT_EQ(screenId(), editor::kSidesPage);
        armSteps({activate(8)});
        c.leave();
        EXPECT_EQ(screenId(), 3);
        EXPECT_TRUE(scenarioFile("SIDES.DAT") == file);
    }
}

}  // namespace
