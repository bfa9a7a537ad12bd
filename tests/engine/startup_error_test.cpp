#include "engine/startup_error.h"
#include "tests/support/test_env.h"

namespace {

class StartupError : public testenv::Headless {};

TEST_F(StartupError, BoxFromTheErrorFile) {
    testenv::writeFile("DATA/INITERRS.TXT", "Oops\r\n%s says: %s (%%)\r\nl3\r\nl4\r\nthird step\r\n");
    struct Case {
        int failure;
        const char* caption;
        const char* text;
    } cases[] = {
        {3, "Oops", "Oops says: third step (%)"},       // caption line 1, text line 2 with lines 1 and 5
        {1, "Oops", "Oops says: l3 (%)"},
        {4, "Message...", "Error initializing TAVR (4)"},  // the file has no line 6
        {0, "Message...", "Error initializing TAVR (0)"},
    };
    for (const auto& c : cases) {
        xStartupErrorText t = xBuildStartupError(c.failure);
        EXPECT_EQ(t.caption, c.caption) << c.failure;
        EXPECT_EQ(t.text, c.text) << c.failure;
    }
}

TEST_F(StartupError, FileLinesAreNeverAFormat) {
    // Only the first two %s are filled, with "Cap" and "line"; %n, %x, the third %s and %d stay as
    // plain text.
    testenv::writeFile("data/initerrs.txt", "Cap\r\n%n%x%s%s%s %d\r\nline\r\n");
    xStartupErrorText t = xBuildStartupError(1);
    EXPECT_EQ(t.text, "%n%xCapline%s %d");
    xShowStartupError(1);
    ASSERT_EQ(host().messageBoxes().size(), 1u);
    EXPECT_EQ(host().messageBoxes()[0].caption, "Cap");
}

TEST_F(StartupError, MissingFileGivesTheFixedText) {
    xStartupErrorText t = xBuildStartupError(7);
    EXPECT_EQ(t.caption, "Message...");
    EXPECT_EQ(t.text, "Error initializing TAVR (7)");
}

}  // namespace
