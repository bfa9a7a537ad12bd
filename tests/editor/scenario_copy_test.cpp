// Copying a scenario from the hub on the kit: the dialog's two answers, a
// folder name cleaned, a standard sample's copy open for editing, a folder
// that holds a scenario left alone, and a copy that cannot be written
// leaving nothing of itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "editor/editor_paths.h"
#include "editor/scenario_copy.h"
#include "editor/scenario_hub.h"
#include "editor/screen_common.h"
#include "engine/core/text_table.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "engine/ui/text_entry.h"
#include "tests/editor/editor_fixture.h"

namespace {

using namespace editortest;
namespace fs = std::filesystem;

Step answer(const char* text) {
    return [text] { xSetEntryText(3, text); };
}

std::vector<std::string> filesOf(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

class ScenarioCopy : public EditorModel {
protected:
    void SetUp() override {
        EditorModel::SetUp();
        openEditor();
    }
};

TEST_F(ScenarioCopy, AStandardSampleCopiedFromTheHubCanBeEdited) {
    ASSERT_EQ(editor::openScenarioHubScreen("TWINFEN"), 0);
    ASSERT_TRUE(editor::currentScenarioIsStandard()) << "the kit lists its samples";
    EXPECT_EQ(stateOf(11), 0);
    // Folder name, the copy's name, then the closing notice.
    armSteps({answer("A.B"), activate(5), answer("Fens Anew"), activate(5), activate(3)});
    press(11);
    EXPECT_TRUE(stepsDone());
    EXPECT_EQ(screenId(), 3);
    EXPECT_STREQ(editor::currentScenarioName(), "A_B");
    EXPECT_FALSE(editor::currentScenarioIsStandard());
    EXPECT_EQ(textOf(1), "Fens Anew");
    EXPECT_TRUE(textOf(9).empty());

    std::vector<std::string> source = filesOf("SCENARIO/TWINFEN");
    EXPECT_EQ(filesOf("SCENARIO/A_B"), source);
    const std::string header = testenv::readFile("SCENARIO/A_B/SCENARIO.DAT");
    const std::string original = testenv::readFile("SCENARIO/TWINFEN/SCENARIO.DAT");
    EXPECT_EQ(textAt(header, 44), "A_B");
    EXPECT_EQ(textAt(header, 56), "Fens Anew");
    EXPECT_EQ(header.substr(0, 44), original.substr(0, 44));
    EXPECT_EQ(header.substr(88), original.substr(88));
    for (const std::string& f : source)
        if (f != "SCENARIO.DAT") {
            EXPECT_EQ(testenv::readFile("SCENARIO/A_B/" + f), testenv::readFile("SCENARIO/TWINFEN/" + f)) << f;
        }
}

// The folder prompt opens on the current folder name selected: what is
// typed replaces it. A name longer than a folder name holds is said, and
// asked again on what was typed, selected; nothing is cut unseen.
TEST_F(ScenarioCopy, TheFolderPromptTakesWhatIsTypedWholeOrSaysItIsTooLong) {
    const auto promptShows = [](const char* text) {
        return check([text] {
            EXPECT_EQ(screenId(), 102);
            EXPECT_EQ(textOf(4), "(at most 8 letters)") << "the prompt as it was";
            EXPECT_EQ(editor::entryTextOn(102, 3), text);
            const auto* entry = dynamic_cast<const xcTextEntry*>(xScreenStack.xFindCtrl(3));
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->selectedAll, 1) << "the text is selected";
        });
    };
    const struct {
        const char* what;
        std::vector<Step> steps;  // from the folder prompt to the title's OK
        const char* folder;
    } cases[] = {
        {"a name typed at once", {promptShows("TWINFEN"), typing("TFCOPY"), activate(5)}, "TFCOPY"},
        {"a name of twelve letters, then one of six",
         {promptShows("TWINFEN"), typing("TFCOPYLONGER"), activate(5), check([] {
              EXPECT_EQ(screenId(), 104);
              EXPECT_EQ(textOf(1), "\"TFCOPYLONGER\" is too long: at most 8 letters fit here.");
          }),
          activate(3), promptShows("TFCOPYLONGER"), typing("TFLONG"), activate(5)},
         "TFLONG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(editor::openScenarioHubScreen("TWINFEN"), 0);
        std::vector<Step> steps = c.steps;
        for (const Step& s : {typing("Fens copy"), activate(5), activate(3)}) steps.push_back(s);
        armSteps(steps);
        press(11);
        EXPECT_TRUE(stepsDone());
        EXPECT_STREQ(editor::currentScenarioName(), c.folder);
        EXPECT_EQ(textAt(testenv::readFile(std::string("SCENARIO/") + c.folder + "/SCENARIO.DAT"), 56), "Fens copy");
    }
}

TEST_F(ScenarioCopy, CancelOrAnEmptyAnswerCopiesNothing) {
    ASSERT_EQ(editor::openScenarioHubScreen("TWINFEN"), 0);
    const std::vector<std::vector<Step>> runs = {
        {activate(6)},
        {answer(""), activate(5)},
        {answer("NEWONE"), activate(5), activate(6)},
        {answer("NEWONE"), activate(5), answer(""), activate(5)},
    };
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(i);
        armSteps(runs[i]);
        press(11);
        EXPECT_TRUE(stepsDone());
        EXPECT_FALSE(fs::exists("SCENARIO/NEWONE"));
        EXPECT_STREQ(editor::currentScenarioName(), "TWINFEN");
    }
}

TEST_F(ScenarioCopy, AFolderHoldingAScenarioIsLeftAlone) {
    ASSERT_TRUE(editor::setCurrentScenarioName("TWINFEN"));
    const std::string before = testenv::readFile("SCENARIO/TWINFENA/SCENARIO.DAT");
    const std::vector<std::string> files = filesOf("SCENARIO/TWINFENA");
    armSteps({activate(3)});  // notice 29
    EXPECT_FALSE(editor::copyScenario("TWINFENA", "Other"));
    EXPECT_TRUE(stepsDone());
    EXPECT_EQ(testenv::readFile("SCENARIO/TWINFENA/SCENARIO.DAT"), before);
    EXPECT_EQ(filesOf("SCENARIO/TWINFENA"), files);
    EXPECT_STREQ(editor::currentScenarioName(), "TWINFEN");
    // Unfit names do nothing at all.
    for (const char* bad : {"", "NINECHARS", "A\\B"}) EXPECT_FALSE(editor::copyScenario(bad, "Other")) << bad;
}

TEST_F(ScenarioCopy, ACopyThatCannotBeWrittenLeavesNothingOfItself) {
    ASSERT_TRUE(editor::setCurrentScenarioName("TWINFEN"));
    // MAP.DAT cannot be written where a folder of that name stands.
    fs::create_directories("SCENARIO/BROKEN/MAP.DAT");
    armSteps({activate(3)});  // the not-written notice
    EXPECT_FALSE(editor::copyScenario("BROKEN", "Broken"));
    EXPECT_TRUE(stepsDone());
    EXPECT_EQ(filesOf("SCENARIO/BROKEN"), std::vector<std::string>{"MAP.DAT"});
    EXPECT_STREQ(editor::currentScenarioName(), "TWINFEN");
}

// A symbolic link in the source folder may lead out of the game folder: it
// is not copied, and the closing notice names it.
TEST_F(ScenarioCopy, ALinkInTheSourceFolderIsNamedAndNotCopied) {
    ASSERT_TRUE(editor::setCurrentScenarioName("TWINFEN"));
    const std::string source = fs::canonical("SCENARIO/TWINFEN").string();
    fs::remove_all("SCENARIO/MINE");
    fs::copy(source, "SCENARIO/MINE", fs::copy_options::recursive);
    const fs::path outside = fs::absolute("..") / ("outside-" + std::to_string(::getpid()) + ".txt");
    testenv::writeFile(outside.string(), "a file outside the game folder");
    fs::create_symlink(outside, "SCENARIO/MINE/NOTES.TXT");
    fs::create_symlink("NOWHERE.TXT", "SCENARIO/MINE/GONE.TXT");
    ASSERT_TRUE(editor::setCurrentScenarioName("MINE"));
    std::string second;
    armSteps({check([&] { second = textOf(2); }), activate(3)});
    EXPECT_TRUE(editor::copyScenario("MINECOPY", "Mine again"));
    EXPECT_TRUE(stepsDone());
    EXPECT_FALSE(fs::exists("SCENARIO/MINECOPY/NOTES.TXT"));
    EXPECT_FALSE(fs::exists(fs::symlink_status("SCENARIO/MINECOPY/GONE.TXT")));
    EXPECT_TRUE(fs::exists("SCENARIO/MINECOPY/MAP.DAT"));
    EXPECT_EQ(second, "Links left out: GONE.TXT, NOTES.TXT.") << "a link that leads nowhere named too";
    fs::remove(outside);
}

// What the copy cannot read whole in the source (a FIFO, a file larger than
// any), or a link in the place of the copy's folder, which may lead out of
// the game folder, stops the copy before anything is written: the notice
// names it, and the source stays current.
TEST_F(ScenarioCopy, ACopyStopsAtWhatItCannotReadOrWriteThroughALink) {
    ASSERT_TRUE(editor::setCurrentScenarioName("TWINFEN"));
    const std::string source = fs::canonical("SCENARIO/TWINFEN").string();
    const fs::path outside = fs::absolute("..") / ("outside-" + std::to_string(::getpid()));
    const struct {
        const char* what;
        std::function<void()> lay;
        const char* said;
        const char* title = nullptr;  // the notice's first line, when not text 24's
    } cases[] = {
        {"a FIFO", [] { ASSERT_EQ(::mkfifo("SCENARIO/MINE/PIPE.DAT", 0644), 0); },
         "The file SCENARIO\\MINE\\PIPE.DAT is there but cannot be read."},
        {"a file larger than any",
         [] {
             testenv::writeFile("SCENARIO/MINE/HUGE.BMP", "");
             fs::resize_file("SCENARIO/MINE/HUGE.BMP", uint64_t(64) << 30);
         },
         "The file SCENARIO\\MINE\\HUGE.BMP is too large."},
        {"the copy's folder a link out", [&] { fs::create_directory_symlink(outside, "SCENARIO/COPY"); },
         "It may lead out of the game folder: nothing is written.", "SCENARIO\\COPY is a link."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all("SCENARIO/MINE");
        fs::remove_all("SCENARIO/COPY");
        fs::remove_all(outside);
        fs::create_directories(outside);
        fs::copy(source, "SCENARIO/MINE", fs::copy_options::recursive);
        ASSERT_TRUE(editor::setCurrentScenarioName("MINE"));
        c.lay();
        std::string first, second;
        armSteps({check([&] {
                      first = textOf(1);
                      second = textOf(2);
                  }),
                  activate(3)});
        EXPECT_FALSE(editor::copyScenario("COPY", "Copy"));
        EXPECT_TRUE(stepsDone());
        EXPECT_EQ(first, c.title ? c.title : xTextTable.xGetText(24, 0));
        EXPECT_EQ(second, c.said);
        EXPECT_TRUE(fs::is_empty(outside)) << "nothing written outside";
        EXPECT_TRUE(!fs::exists("SCENARIO/COPY") || fs::is_symlink("SCENARIO/COPY")) << "nothing copied";
        EXPECT_STREQ(editor::currentScenarioName(), "MINE");
    }
    fs::remove_all("SCENARIO/MINE");
    fs::remove("SCENARIO/COPY");
    fs::remove_all(outside);
}

}  // namespace
