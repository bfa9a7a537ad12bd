// The game's own start-up hooks run whole on the kit: the window's title and
// icon, and the files it can start without reported instead of passed over.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/message_box.h"
#include "engine/shell.h"
#include "game/frontend/program_hooks.h"
#include "tests/integration/screen_fixture.h"

namespace {

using screentest::KitScreens;

TEST_F(KitScreens, TheGameStartsWithItsIconAndReportsMissingFiles) {
    struct Case {
        const char* missing;
        const char* box;  // the warning's text; null for none
    } cases[] = {
        {nullptr, nullptr},
        {"THN3.PAL", "THN3.PAL could not be loaded: the game's colours are missing."},
        {"TAVRTEXT.TEX", "TAVRTEXT.TEX could not be loaded: the game's texts are missing."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.missing ? c.missing : "nothing missing");
        // The framework has already called SetUp once, so each case first closes that world and
        // builds a new one. This brings back the file the case before removed: with THN3.PAL still
        // gone, the TAVRTEXT.TEX case would count two warnings, not one.
        KitScreens::TearDown();
        KitScreens::SetUp();
        if (c.missing) {
            // remove returns false when there was no such file, so this also proves the fixture
            // had supplied it.
            ASSERT_TRUE(std::filesystem::remove(c.missing));
        }
        host().setCloseWhenScriptEnds(true);
        runShell("wait 500\n", initProgram, openProgram, exitProgram);
        EXPECT_EQ(xShellView.openFailure, 0) << "the game starts all the same";
        EXPECT_EQ(host().iconWidth(), 32);
        EXPECT_EQ(host().iconHeight(), 32);
        EXPECT_EQ(host().title(), "Thanegar III - Gloamrike Rising");
        std::vector<std::string> warnings;
        // A disk space warning concerns no missing file; counted, it would fail even the first
        // case, which expects none.
        for (const auto& b : host().messageBoxes())
            if (b.caption == "Warning" && b.text.find("disk space") == std::string::npos) {
                warnings.push_back(b.text);
                EXPECT_EQ(b.style, plat::kMbOk | plat::kMbIconWarning);
            }
        if (c.box) {
            // Must stop the test on failure, since warnings[0] is read next and an empty vector
            // has no such element.
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_EQ(warnings[0], xWrapBoxText(c.box)) << "in the lines the box shows";
        } else {
            EXPECT_TRUE(warnings.empty());
        }
    }
}

}  // namespace
