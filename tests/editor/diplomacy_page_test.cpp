// The diplomacy page and its record popup: DIPLOM.INI read by the game's
// reader, its count held to 0..14 (damage said in a notice), the relation texts and lines by value, a row past the records
// editing the free row, a new record locked until two different sides and a
// relation are chosen, Delete of the last record, Save and Back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "editor/diplomacy_page.h"
#include "editor/diplomacy_record.h"
#include "editor/ed_record.h"
#include "editor/scenario_hub.h"
#include "editor/screen_common.h"
#include "engine/core/text_table.h"
#include "engine/ui/ctrl_services.h"
#include "game/state/record_io.h"
#include "tests/editor/editor_fixture.h"

namespace {

using namespace editortest;
namespace fs = std::filesystem;

// Count and record number are set apart, so a file can promise more or fewer records than it
// holds. Record i depends on i alone: percent 10 + i, side A 0, side B 1 to 7 (never side A), kind
// 0, value 2. A file cut to its first 14 records therefore equals diplomFile(14, 14).
std::string diplomFile(int16_t count, int records) {
    rec::RecordWriter w;
    w.count(count);
    for (int i = 0; i < records; ++i) w.record(DiplomIniRecord{int16_t(10 + i), 0, int16_t(1 + i % 7), 0, 2});
    return std::string(w.bytes().begin(), w.bytes().end());
}

TEST(DiplomacyFile, CountIsHeldToItsRoom) {
    struct Case {
        int16_t count;
        int records;
        int16_t want;
        bool whole;
    };
    // Through the game's reader: a bad count or a short record is damage,
    // and only the whole records before it are taken.
    const Case cases[] = {{20, 20, 14, true}, {-3, 5, 0, false}, {5, 3, 3, false}, {2, 4, 2, true}};
    // A count over 14 is cut without being damage, and records past the count are ignored (2 of
    // 4). A negative count gives none, and 5 promised with 3 present gives 3; both of these are
    // damage.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // Starts as the opposite of the wanted answer, so the check fails if the parser leaves the
        // flag unset.
        bool whole = !c.whole;
        const editor::DiplomacyTable t = editor::parseDiplomacyFile(diplomFile(c.count, c.records), &whole);
        EXPECT_EQ(t.count, c.want);
        EXPECT_EQ(whole, c.whole);
        if (t.count > 0) {
            // Percent tells the records apart: after the cut to 14 the last one is index 13, with
            // 23.
            EXPECT_EQ(t.records[size_t(t.count - 1)].percent, 10 + t.count - 1);
        }
    }
}

TEST(DiplomacyFile, RelationLinesAndBands) {
    struct Case {
        int16_t kind, value;
        int band, line;
    };
    const Case cases[] = {{1, -6, 0, 4},  {1, -5, 1, 5}, {1, 0, 2, 6},   {1, 12, 5, 9},
                          {1, 21, 6, 10}, {0, 3, -1, 3}, {0, 4, -1, -1}, {-1, 0, -1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        if (c.band >= 0) {
            EXPECT_EQ(editor::attitudeBand(c.value), c.band);
        }
        EXPECT_EQ(editor::relationLine(c.kind, c.value), c.line);
    }
}

class DiplomacyPage : public EditorModel {
protected:
    void SetUp() override {
        EditorModel::SetUp();
        openOnCopy();
    }
    void open() { openPage(editor::openDiplomacyScreen, editor::kDiplomacyPage); }
    // Sets the line, then posts the selection event itself and pumps, so the popup has handled the
    // choice before its buttons' states are read.
    static void select(int list, int line) {
        xSetListSel(list, line);
        xcEvent ev{};
        ev.xSet(xEV_LINE_SELECTED, list, line, 0, 0, 0, 0);
        ev.xPost();
        pump();
    }
};

TEST_F(DiplomacyPage, CountOf20ShowsAndSaves14) {
    testenv::writeFile("SCENARIO/WEST/DIPLOM.INI", diplomFile(20, 20));
    open();
    // Row i has its number at control 8 + i, side A at 22 + i, the relation at 50 + i, the percent
    // at 64 + i and its button at 78 + i.
    EXPECT_EQ(textOf(8 + 13), "14.");
    EXPECT_EQ(textOf(50), xTextTable.xGetText(90, 2));
    EXPECT_EQ(textOf(64), "10 %");
    EXPECT_EQ(textOf(22), rec::nameOf(editor::ed.sidesFile[0].name));
    press(2);
    EXPECT_EQ(screenId(), editor::kScenarioHubPage);
    const std::string saved = scenarioFile("DIPLOM.INI");
    EXPECT_EQ(saved, diplomFile(14, 14));
}

TEST_F(DiplomacyPage, ADamagedFileIsSaidAndShowsItsWholeRecordsOnly) {
    testenv::writeFile("SCENARIO/WEST/DIPLOM.INI", diplomFile(5, 3));
    std::string first;
    // The steps are armed before the page is opened, as the notice comes up during the opening
    // call. Its text is copied inside the step because the notice is closed by the next one.
    armSteps({check([&] {
                  EXPECT_EQ(screenId(), 104);
                  first = textOf(1);
              }),
              activate(3)});
    ASSERT_EQ(editor::openDiplomacyScreen(), 0);
    pump();
    EXPECT_TRUE(stepsDone());
    EXPECT_NE(first.find("DIPLOM.INI"), std::string::npos) << first;
    ASSERT_EQ(screenId(), editor::kDiplomacyPage);
    EXPECT_EQ(textOf(8 + 3), "4.") << "the free row after the three whole records";
    EXPECT_EQ(textOf(22 + 3), "");
}

TEST_F(DiplomacyPage, RowPastTheRecordsEditsTheFreeRowAndOkNeedsTwoSides) {
    testenv::writeFile("SCENARIO/WEST/DIPLOM.INI", diplomFile(3, 3));
    open();
    testenv::keepScreenshot("editor_page_7");
    EXPECT_EQ(textOf(8 + 3), "4.") << "the free row";
    EXPECT_EQ(textOf(8 + 4), "");
    // Row 11 is far past the three records, yet the edit lands in index 3, the first free one, so
    // the table keeps no gaps.
    press(78 + 10);
    ASSERT_EQ(screenId(), editor::popupScreen(editor::kDiplomacyRecordPopup));
    EXPECT_EQ(stateOf(4), 2) << "a new record has nothing to delete";
    EXPECT_EQ(stateOf(2), 2);
    select(11, 0);
    select(12, 0);
    select(13, 2);
    EXPECT_EQ(stateOf(2), 2) << "a side at war with itself";
    select(12, 2);
    EXPECT_EQ(stateOf(2), 0);
    testenv::keepScreenshot("editor_popup_14");
    press(2);
    ASSERT_EQ(editor::diplomacyTable().count, 4);
    const DiplomIniRecord& r = editor::diplomacyTable().records[3];
    // The test never sets a percent, so 100 is what a new record starts with.
    EXPECT_EQ(r.percent, 100);
    EXPECT_EQ(r.sideA, 0);
    EXPECT_EQ(r.sideB, 2);
    EXPECT_EQ(r.kind, 0);
    EXPECT_EQ(r.value, 2);
    EXPECT_EQ(textOf(8 + 4), "5.");

    // Deleting the last record only lowers the count; Back writes nothing.
    press(78 + 3);
    press(4);
    EXPECT_EQ(editor::diplomacyTable().count, 3);
    press(3);
    // The record added and deleted above changed only the table in memory, so the file still has
    // its first three records.
    EXPECT_EQ(scenarioFile("DIPLOM.INI"), diplomFile(3, 3));
}

TEST_F(DiplomacyPage, StoredValuesSelectTheirLinesAndStrangeSidesNone) {
    rec::RecordWriter w;
    w.count(2);
    w.record(DiplomIniRecord{50, 1, 2, 1, 12});
    // Sides 9 and -2 are both outside 0 to 7, one past each end.
    w.record(DiplomIniRecord{50, 9, -2, 1, -6});
    testenv::writeFile("SCENARIO/WEST/DIPLOM.INI", std::string(w.bytes().begin(), w.bytes().end()));
    open();
    // Kind 1 takes its text from entry 91 by band: 12 is band 5, and -6 in the next row is band 0.
    EXPECT_EQ(textOf(50), xTextTable.xGetText(91, 5));
    EXPECT_EQ(textOf(51), xTextTable.xGetText(91, 0));
    EXPECT_EQ(textOf(23), "") << "a side outside 0-7 shows no name";
    press(78);
    EXPECT_EQ(xGetListSel(13), 9) << "12 selects the line of 16";
    press(3);
    press(79);
    EXPECT_EQ(xGetListSel(11), -1);
    EXPECT_EQ(xGetListSel(12), -1);
    // With no side selected in either list, OK stays locked even for a stored record.
    EXPECT_EQ(stateOf(2), 2);
    press(3);
}

}  // namespace
