// The introduction text: the file's lines read into four paragraphs and
// written back, and popup 10 on the current scenario's INTRO.TXT: OK
// writes, Cancel leaves the file, all entries empty deletes it, a write
// that fails shows the not-written notice and keeps the popup and the old
// file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "editor/intro_text.h"
#include "editor/screen_common.h"
#include "engine/ui/ctrl_services.h"
#include "tests/editor/editor_fixture.h"

namespace {

using namespace editortest;
using editor::IntroParagraphs;
namespace fs = std::filesystem;

constexpr int kNotice = 104;

std::string entry(int id) {
    char buffer[256] = {};
    xGetEntryText(id, buffer, sizeof buffer);
    return buffer;
}

TEST(IntroText, LinesMakeParagraphs) {
    const std::string a250(250, 'a');
    struct Case {
        const char* what;
        std::string file;
        IntroParagraphs want;
    };
    const Case cases[] = {
        {"three lines make one paragraph", "One\r\ntwo \r\nthree\r\n", {"One two three", "", "", ""}},
        {"any parting line in any case", "A\n~h~\n~p~\nB\n~E~\nC\n", {"A", "B", "C", ""}},
        {"parting lines and gaps before text are skipped", "~P~\n\n~H~\nA\n\n\nB", {"A B", "", "", ""}},
        {"cut at 255, the rest of the paragraph dropped",
         a250 + "\nbcdefgh\nlost\n~P~\nnext",
         {a250 + " bcde", "next", "", ""}},
        {"a fifth paragraph is ignored", "1\n~P~\n2\n~P~\n3\n~P~\n4\n~P~\n5\n", {"1", "2", "3", "4"}},
        {"an empty file", "", {"", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(editor::parseIntroText(c.file), c.want);
    }
}

TEST(IntroText, EmptyParagraphsWriteNothingSoLaterOnesMoveUp) {
    const IntroParagraphs p = {"First", "", "Third", ""};
    EXPECT_EQ(editor::layIntroText(p), "First\r\n~H~\r\n~P~\r\nThird\r\n");
    EXPECT_EQ(editor::parseIntroText(editor::layIntroText(p)), (IntroParagraphs{"First", "Third", "", ""}));
    EXPECT_EQ(editor::layIntroText({}), "");
}

class IntroPopup : public EditorModel {
protected:
    static std::string intro() { return scenarioFile("INTRO.TXT"); }
    void open() {
        ASSERT_EQ(editor::openIntroTextPopup(nullptr), 0);
        pump();
        ASSERT_EQ(screenId(), editor::popupScreen(editor::kIntroTextPopup));
    }
};

TEST_F(IntroPopup, OkWritesCancelKeepsAllEmptyDeletes) {
    openEditor();
    testenv::writeFile("SCENARIO/WEST/INTRO.TXT", "Once\nupon\n~H~\n~P~\nA time\n");
    open();
    EXPECT_EQ(entry(4), "Once upon");
    EXPECT_EQ(entry(9), "A time");
    EXPECT_EQ(entry(10), "");
    testenv::keepScreenshot("editor_popup_10");

    xSetEntryText(9, "");
    xSetEntryText(11, "Last");
    press(3);
    EXPECT_NE(screenId(), editor::popupScreen(editor::kIntroTextPopup));
    EXPECT_EQ(intro(), "Once\nupon\n~H~\n~P~\nA time\n");

    open();
    xSetEntryText(9, "");
    xSetEntryText(11, "Last");
    press(2);
    EXPECT_NE(screenId(), editor::popupScreen(editor::kIntroTextPopup));
    EXPECT_EQ(intro(), "Once upon\r\n~H~\r\n~P~\r\nLast\r\n");

    open();
    for (int id : {4, 9, 10, 11}) xSetEntryText(id, "");
    press(2);
    EXPECT_FALSE(scenarioHas("INTRO.TXT"));
    // A ruin's own text file by its name.
    ASSERT_EQ(editor::openIntroTextPopup("SCENARIO\\WEST\\RUIN1.TXT"), 0);
    pump();
    xSetEntryText(4, "Bones");
    press(2);
    EXPECT_EQ(scenarioFile("RUIN1.TXT"), "Bones\r\n");
}

TEST_F(IntroPopup, AFailedWriteShowsTheNoticeAndKeepsThePopup) {
    openEditor();
    // A folder in the temporary's place cannot be refused by root, a
    // folder in the file's own place can.
    fs::create_directory("SCENARIO/WEST/INTRO.TXT");
    open();
    xSetEntryText(4, "Text");
    std::string first;
    armSteps({check([&] {
                  EXPECT_EQ(screenId(), kNotice);
                  first = textOf(1);
              }),
              activate(3)});
    press(2);
    EXPECT_TRUE(stepsDone());
    EXPECT_NE(first.find("INTRO.TXT"), std::string::npos) << first;
    EXPECT_EQ(screenId(), editor::popupScreen(editor::kIntroTextPopup));
    EXPECT_TRUE(fs::is_directory("SCENARIO/WEST/INTRO.TXT"));
}

}  // namespace
