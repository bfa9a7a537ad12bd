// The kit's check that a check box's or a radio button's words are part of
// the control: a caption or a label beside the box that the width does not
// take in fails (a click on the words would do nothing), and so do a box
// with both, and a box whose width reaches over another control or words.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/fonts.h"
#include "tests/tools/kit_fixture.h"
#include "tools/thn3kit/check_captions.h"
#include "tools/thn3kit/compile.h"

namespace {

using kittest::hasError;

class BoxCaptions : public testenv::Headless {
protected:
    // A program of one font and one control list, list_101.kit.
    static kit::ProgramKit compiled(const std::string& controls) {
        kit::Diag diag;
        kit::ProgramKit p;
        kit::compileTable(kit::fontSchema(),
                          kit::parseSource("fonts.kit", "font 3 face=\"DejaVu Sans\" height=12\n", diag), p.res.fonts,
                          diag);
        kit::compileScreen("list_101.kit", kit::parseSource("list_101.kit", "list 101\n\n" + controls, diag), p.res,
                           diag);
        EXPECT_TRUE(diag.ok()) << diag.text();
        return p;
    }
};

TEST_F(BoxCaptions, TheWidthTakesInTheBoxsWordsAndNothingElse) {
    const std::string wideCaption =
        "radio_button 1 x=10 y=10 width=90 height=16 group=1\n"
        "    font=3 caption=\"Paint\"\n";
    const std::string besideLabel =
        "label 0 x=34 y=31\n"
        "    font=3\n"
        "    text=\"Erase with the brush\"\n"
        "\n";
    struct Case {
        const char* what;
        std::string controls;
        std::string where, phrase;  // empty: passes
    } cases[] = {
        {"a caption the width takes in", wideCaption, "", ""},
        {"a caption beyond a box's own 16 pixels",
         "radio_button 1 x=10 y=10 width=16 height=16 group=1\n    font=3 caption=\"Paint\"\n", "list_101.kit:3",
         "radio_button 1 of list 101: a click on its words does nothing; width "},
        {"a label beside a box the width takes in",
         besideLabel + "check_box 2 x=10 y=30 width=200 height=16\n    font=3\n", "", ""},
        {"a label beside a box of 16 pixels", besideLabel + "check_box 2 x=10 y=30 width=16 height=16\n    font=3\n",
         "list_101.kit:7", "check_box 2 of list 101: a click on its words does nothing"},
        {"a caption and a label beside the box",
         besideLabel + "check_box 2 x=10 y=30 width=200 height=16\n    font=3 caption=\"Erase\"\n", "list_101.kit:3",
         "check_box 2 of list 101 has a caption and a label beside it"},
        {"a width over the next box",
         "radio_button 1 x=10 y=10 width=120 height=16 group=1\n    font=3 caption=\"Paint\"\n\n"
         "radio_button 2 x=100 y=10 width=90 height=16 group=1\n    font=3 caption=\"Erase\"\n",
         "list_101.kit:3", "radio_button 1 of list 101 reaches over radio_button 2"},
        {"a width over other words",
         wideCaption + "\nlabel 0 x=80 y=12\n    font=3\n    text=\"Brush\"\n", "list_101.kit:3",
         "radio_button 1 of list 101 reaches over label 0"},
        {"a label below the box is not its words",
         "label 0 x=34 y=40\n    font=3\n    text=\"Below\"\n\ncheck_box 2 x=10 y=10 width=16 height=16\n    font=3\n",
         "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const kit::ProgramKit p = compiled(c.controls);
        kit::Diag diag;
        kit::checkBoxCaptions(p, diag);
        if (c.phrase.empty()) {
            EXPECT_TRUE(diag.ok()) << diag.text();
            continue;
        }
        EXPECT_TRUE(hasError(diag, c.where, c.phrase)) << diag.text();
    }
}

// The engine draws a caption 8 pixels right of its box: a width that takes
// in the box and the words but not the gap between them leaves the last
// letters out of reach of a click.
TEST_F(BoxCaptions, TheGapBetweenABoxAndItsCaptionIsPartOfTheWidth) {
    plat::Font* font = plat::fonts().open("DejaVu Sans", 12, false, false);
    ASSERT_NE(font, nullptr);
    const int words = font->measure("Paint", 5);
    ASSERT_GT(words, 0);
    const struct {
        int width;
        bool passes;
    } cases[] = {{16 + 8 + words, true}, {16 + 8 + words - 1, false}, {16 + words, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        const kit::ProgramKit p = compiled("radio_button 1 x=10 y=10 width=" + std::to_string(c.width) +
                                           " height=16 group=1\n    font=3 caption=\"Paint\"\n");
        kit::Diag diag;
        kit::checkBoxCaptions(p, diag);
        if (c.passes) {
            EXPECT_TRUE(diag.ok()) << diag.text();
        } else {
            EXPECT_TRUE(
                hasError(diag, "list_101.kit:3", "radio_button 1 of list 101: a click on its words does nothing"))
                << diag.text();
        }
    }
}

}  // namespace
