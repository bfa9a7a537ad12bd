// Sources the kit must refuse, each with a message that names the file and
// line to mend; and faults of a built kit that check must find.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include <sys/stat.h>

#include "engine/core/le.h"
#include "tests/tools/kit_fixture.h"
#include "tools/thn3kit/build.h"
#include "tools/thn3kit/check.h"

namespace fs = std::filesystem;

namespace {

using kittest::hasError;
using kittest::KitFixture;

// Plants one fault at a time and asks for the message that names it. The first test edits a fresh
// copy of the sources and expects buildKit to refuse it without leaving a game folder. The second
// edits a fresh copy of a built kit and expects checkKitIn to report the fault and leave the
// folder untouched. Both are tables of a name, a change to make, and the place and phrase that
// hasError looks for among the errors, so other errors beside the expected one do not matter.
const std::string kScreens = "data/thn3/screens/";

// Replaces the first match only. The assertion on a missing match ends this function but not the
// case that called it; the failure is recorded and the case runs on with unchanged sources.
void replaceIn(const std::string& path, const std::string& from, const std::string& to) {
    std::string text = testenv::readFile(path);
    size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    testenv::writeFile(path, text.replace(at, from.size(), to));
}

struct Refusal {
    const char* name;
    std::function<void()> change;
    std::string where;  // "file:line"
    std::string phrase;
};

TEST_F(KitFixture, BadSourcesAreRefusedWithTheirPlace) {
    // A complete control on one line. It ends in a line feed, so a case can append an indented
    // line that carries on this control, or start another control after it.
    const std::string button = "text_button 20 x=0 y=0 width=50 height=20\n";
    Refusal cases[] = {
        {"clashing screen number",
         [&] { testenv::writeFile(kScreens + "page_002.kit", "page 2 controls=1 width=640 height=480\n\nlist 1\n"); },
         kScreens + "page_002.kit:3", "control list 1 (screen number 1) is defined twice"},
        {"clashing page number",
         [&] { testenv::writeFile(kScreens + "page_003.kit", "# again\npage 1 width=640 height=480\n"); },
         kScreens + "page_003.kit:2", "page 1 is defined twice (first at " + kScreens + "page_001.kit:2)"},
        {"dangling bitmap",
         [&] {
             testenv::writeFile(kScreens + "list_050.kit", "list 50\n\n" + button +
                                                               "bitmap_button 21 x=0 y=0 "
                                                               "width=10 height=10\n    bitmap=899 keyed=1\n");
         },
         kScreens + "list_050.kit:5", "bitmap 899 is not in the bitmap list"},
        {"dangling frame", [&] { testenv::writeFile(kScreens + "list_050.kit", "list 50\nimage 3 x=1 y=1 frame=7\n"); },
         kScreens + "list_050.kit:2", "frame 7 is not in the image-frame table"},
        {"dangling font", [&] { testenv::writeFile(kScreens + "list_050.kit", "list 50\n" + button + "    font=9\n"); },
         kScreens + "list_050.kit:3", "font 9 is not in the font table"},
        {"slider that is not a slider",
         [&] {
             // Control 20 does exist in the list, but as a text button, so this tests the kind of
             // the control named and not merely its presence.
             testenv::writeFile(
                 kScreens + "list_050.kit",
                 "list 50\n" + button + "list_box 5 x=0 y=0 width=9 height=11\n    slider=20 rows=1 row_height=9\n");
         },
         kScreens + "list_050.kit:4", "slider 20 is not a slider of control list 50"},
        {"rows passing their list's frame",
         [&] {
             // Eight rows of 16 take 128, which is exactly the height given; the message asks for
             // 130, so the frame needs 2 pixels beyond the rows.
             testenv::writeFile(kScreens + "list_050.kit",
                                "list 50\n"
                                "row_list 5 x=0 y=0 width=90\n    height=128 rows=8 row_height=16\n");
         },
         kScreens + "list_050.kit:3", "row_list 5: 8 rows of 16 pass its frame; it needs a height of 130"},
        {"layout naming a missing control list",
         [&] { testenv::writeFile(kScreens + "page_002.kit", "page 2 controls=998 width=640 height=480\n"); },
         kScreens + "page_002.kit:1", "controls 998 is not in the control lists"},
        {"over-long text",
         [&] {
             testenv::writeFile("data/thn3ed/texts.kit",
                                "text 1 \"short\"\ntext 5\n    \"ok\"\n    \"" + std::string(80, 'x') + "\"\n");
         },
         "data/thn3ed/texts.kit:4", "text 5 variant 2 has 80 characters; the engine shows at most 79"},
        {"conversion against its declaration",
         [&] { testenv::writeFile("data/thn3ed/texts.kit", "text 5 args=\"%d\" \"%s gold\"\n"); },
         "data/thn3ed/texts.kit:1", "uses \"%s\" but declares args=\"%d\""},
        {"variant against the args declared before it",
         [&] {
             testenv::writeFile("data/thn3ed/texts.kit",
                                "text 5 args=\"%d\"\n    \"%d gold\"\n"
                                "    args=\"\" \"gold\"\n    \"%d more\"\n");
         },
         "data/thn3ed/texts.kit:4", "variant 3 uses \"%d\" but declares args=\"\""},
        {"args declaring no variant",
         [&] { testenv::writeFile("data/thn3ed/texts.kit", "text 5 args=\"%d\" \"%d gold\" args=\"%s\"\n"); },
         "data/thn3ed/texts.kit:1", "declares no variant after it"},
        {"undeclared conversion", [&] { testenv::writeFile("data/thn3ed/texts.kit", "text 5 \"%d gold\"\n"); },
         "data/thn3ed/texts.kit:1", "uses \"%d\" but declares args=\"\""},
        {"percent sign before a blank", [&] { testenv::writeFile("data/thn3ed/texts.kit", "text 5 \"100% sure\"\n"); },
         "data/thn3ed/texts.kit:1", "\"% \" starts a conversion"},
        {"stray percent", [&] { testenv::writeFile("data/thn3ed/texts.kit", "text 5 \"100%!\"\n"); },
         "data/thn3ed/texts.kit:1", "unknown conversion \"%!\" (write %% for a percent sign)"},
        {"texts out of order", [&] { testenv::writeFile("data/thn3ed/texts.kit", "text 5 \"a\"\ntext 4 \"b\"\n"); },
         "data/thn3ed/texts.kit:2", "comes after text 5"},
        {"caption too long",
         [&] {
             // The caption has 16 characters counting the blank and the exclamation mark, one more
             // than fits.
             testenv::writeFile(kScreens + "list_050.kit", "list 50\n" + button + "    caption=\"Sixteen letters!\"\n");
         },
         kScreens + "list_050.kit:3", "holds at most 15 characters, not 16"},
        {"unknown field",
         [&] { testenv::writeFile(kScreens + "list_050.kit", "list 50\n" + button + "    colour=3\n"); },
         kScreens + "list_050.kit:3", "text_button has no field \"colour\""},
        {"value out of range",
         [&] { testenv::writeFile(kScreens + "list_050.kit", "list 50\n" + button + "    face=256\n"); },
         kScreens + "list_050.kit:3", "must lie in 0..255, not 256"},
        {"unknown kind", [&] { testenv::writeFile(kScreens + "list_050.kit", "list 50\nbutton 3 x=1\n"); },
         kScreens + "list_050.kit:2", "unknown record kind \"button\""},
        {"control before its list",
         [&] { testenv::writeFile(kScreens + "page_002.kit", "page 2 width=640 height=480\n" + button); },
         kScreens + "page_002.kit:2", "after the \"list N\" line"},
        {"misnamed screen file",
         [&] { testenv::writeFile(kScreens + "page_004.kit", "page 5 width=640 height=480\n"); },
         kScreens + "page_004.kit:1", "this screen's file is named page_005.kit"},
        {"list away from its layout",
         [&] {
             // Page 5 names list 51 as its controls, which ties the list to the page's own file.
             // Both numbers agree with their file names, so the only thing wrong is where the list
             // is kept.
             testenv::writeFile(kScreens + "page_005.kit", "page 5 controls=51 width=640 height=480\n");
             testenv::writeFile(kScreens + "list_051.kit", "list 51\n");
         },
         kScreens + "list_051.kit:1", "control list 51 belongs in page_005.kit"},
        {"unclosed string", [&] { testenv::writeFile("data/thn3ed/texts.kit", "\ntext 5 \"open\n"); },
         "data/thn3ed/texts.kit:2", "a string is not closed"},
        {"character without cp1252 code",
         [&] { testenv::writeFile("data/thn3ed/texts.kit", "text 5 \"\xE2\x86\x92\"\n"); }, "data/thn3ed/texts.kit:1",
         "has no cp1252 code"},
        {"missing font table", [&] { fs::remove("data/thn3ed/fonts.kit"); }, "data/thn3ed/fonts.kit",
         "missing: the font table, chunk 1"},
        {"missing frame table", [&] { fs::remove("data/thn3/frames.kit"); }, "data/thn3/frames.kit",
         "chunk 4, without which the engine does not open"},
        {"a tenth font",
         [&] {
             std::string fonts;
             for (int i = 1; i <= 10; ++i) fonts += "font " + std::to_string(i) + " face=\"Sans\" height=10\n";
             testenv::writeFile("data/thn3ed/fonts.kit", fonts);
         },
         "data/thn3ed/fonts.kit:10", "the engine holds 9 fonts"},
        {"transparent colour changed", [&] { replaceIn("data/palette.kit", "colour 11 63 0 63", "colour 11 63 0 62"); },
         "data/palette.kit:1", "colour 11 is the transparent magenta"},
        {"palette entry missing", [&] { replaceIn("data/palette.kit", "colour 200 ", "colour 2000 "); },
         "data/palette.kit:1", "colour 200 is missing"},
        {"two sides' graph lines alike",
         [&] { replaceIn("data/palette.kit", "colour 163 63 44 16", "colour 163 63 30 22"); }, "data/palette.kit:1",
         "the graph lines of sides 2 and 3 (colours 163, 171) are too close"},
        {"start-up error format",
         [&] { replaceIn("data/initerrs.txt", "%.0s%s", "%s"); }, "data/initerrs.txt:2", "line 2 is the format"},
        {"key bindings missing", [&] { fs::remove("data/keys.t3"); }, "data/keys.t3",
         "missing: the default key bindings"},
        // A source is read whole within its bound: one past it, or a FIFO,
        // is refused by name before any of it is read.
        {"a text source of 64 GB",
         [&] {
             // The file has to exist before it can be resized. Resizing sets the length without
             // writing the bytes, and the shift is done in 64 bits because 64 GB does not fit in
             // 32.
             testenv::writeFile("data/thn3ed/texts.kit", "");
             fs::resize_file("data/thn3ed/texts.kit", uint64_t(64) << 30);
         },
         "data/thn3ed/texts.kit", "larger than any source can be (16 MB): the text table"},
        {"key bindings a FIFO",
         [&] {
             // mkfifo fails on a name already in use, so the real file goes first. Opening a FIFO
             // to read normally waits for a writer, so a build that tried would hang here instead
             // of failing.
             fs::remove("data/keys.t3");
             ASSERT_EQ(::mkfifo("data/keys.t3", 0644), 0);
         },
         "data/keys.t3", "not a file that can be read (a folder, a FIFO or a device): the default key bindings"},
        {"an editor name over 15 characters",
         [&] { replaceIn("data/texts/EDNAMES.TXT", "Briarholt\n", "Briarholt on the Mere\n"); },
         "data/texts/EDNAMES.TXT:2", "longer than 15 characters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts again from the untouched sources, so that faults do not pile up from case to
        // case.
        fs::remove_all("data");
        fs::copy(kittest::sourceData(), "data", fs::copy_options::recursive);
        c.change();
        kit::Diag diag;
        EXPECT_FALSE(kit::buildKit("data", "game", diag));
        EXPECT_TRUE(hasError(diag, c.where, c.phrase)) << diag.text();
        // Nothing in this loop removes the game folder, so if one case leaves it behind, the cases
        // after it fail here too. Look at the first failure.
        EXPECT_FALSE(fs::exists("game")) << "a refused kit writes nothing";
    }
}

// A sample scenario's folder in the built kit, with the closing slash so that a file name can be
// appended directly.
const std::string kTwinfen = "game/SCENARIO/TWINFEN/";

// Every entry under a folder with what tells a change without reading it:
// its kind, size, inode and time of change to the nanosecond (a file
// written anew, in place or through a rename, differs; one added is a new
// entry).
std::map<std::string, std::string> folderListing(const std::string& top) {
    // Keyed by path, so an added or removed entry makes two listings differ, and sorted, so the
    // order in which the folder is walked does not.
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(top)) {
        struct stat st;
        // lstat looks at the entry without opening it, which matters for the cases that plant a
        // FIFO, and describes a link itself and not its target. An entry it cannot look at is left
        // out of the listing.
        if (::lstat(e.path().c_str(), &st) != 0) continue;
        out[e.path().generic_string()] = std::to_string(st.st_mode) + " " + std::to_string(st.st_size) + " " +
                                         std::to_string(st.st_ino) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
                                         std::to_string(st.st_mtim.tv_nsec);
    }
    return out;
}

// Offset of the first chunk header of a type in a resource file.
size_t chunkAt(const std::string& res, int32_t type) {
    // Chunks start after the first 8 bytes. Each has a 20-byte header with the type at offset 0
    // and the length of its data at offset 16, so a chunk at 8 with 100 bytes of data is followed
    // by one at 128.
    size_t at = 8;
    // Goes on only while a whole header fits, so the reads below stay inside the string.
    while (at + 20 <= res.size()) {
        const uint8_t* h = reinterpret_cast<const uint8_t*>(res.data() + at);
        if (tavr::getI32(h) == type) return at;
        at += 20 + size_t(tavr::getI32(h + 16));
    }
    // Callers assert on this before they use the offset, since writing at it would be outside the
    // string.
    return std::string::npos;
}

// Each change damages one thing in a finished kit. The palette cases show the two ways it can be
// wrong: 700 bytes fall short of the 768 that 256 colours of three bytes take, and 768 bytes of
// 0x80 have the right size but hold 128, above the limit of 63.
TEST_F(KitFixture, CheckFindsTheFaultsOfABuiltKit) {
    struct Fault {
        const char* name;
        std::function<void()> change;
        std::string where, phrase;
    } cases[] = {
        {"text table missing", [] { fs::remove("game/TAVRTEXT.TEX"); }, "TAVRTEXT.TEX", "cannot be loaded"},
        {"resource file cut",
         [] {
             // Only the last byte goes, so the headers all stay intact and the fault lies in the
             // length alone.
             std::string r = testenv::readFile("game/DATA/THN3ED.RES");
             testenv::writeFile("game/DATA/THN3ED.RES", r.substr(0, r.size() - 1));
         },
         "DATA\\THN3ED.RES", "not a resource file"},
        {"frame chunk missing",
         [] {
             std::string r = testenv::readFile("game/DATA/THN3.RES");
             size_t at = chunkAt(r, 4);
             ASSERT_NE(at, std::string::npos);
             // Overwrites the low byte of the type, turning 4 into 9. The stored length stays as
             // it was, so the chunks after this one can still be reached.
             r[at] = 9;
             testenv::writeFile("game/DATA/THN3.RES", r);
         },
         "DATA\\THN3.RES", "chunk 4 (frame) is missing"},
        {"control list with an unknown type code",
         [] {
             std::string r = testenv::readFile("game/DATA/THN3.RES");
             size_t at = chunkAt(r, 7);
             ASSERT_NE(at, std::string::npos);
             // The first byte of the chunk's data, just past the 20-byte header.
             r[at + 20] = 16;
             testenv::writeFile("game/DATA/THN3.RES", r);
         },
         "DATA\\THN3.RES: control list 1", "unknown type code"},
        {"palette short", [] { testenv::writeFile("game/THN3.PAL", std::string(700, '\0')); }, "THN3.PAL", "is short"},
        {"palette of 8-bit colours", [] { testenv::writeFile("game/THN3.PAL", std::string(768, '\x80')); }, "THN3.PAL",
         "colour values 0..63"},
        {"start-up lines without CR", [] { testenv::writeFile("game/DATA/initerrs.txt", "Caption\n%s %s\n"); },
         "data\\initerrs.txt", "does not end in CR LF"},
        {"key bindings cut short",
         [] {
             const std::string keys = testenv::readFile("game/KEYS.T3");
             testenv::writeFile("game/KEYS.T3", keys.substr(0, keys.rfind("\r\n", keys.size() - 3) + 2));
         },
         "KEYS.T3:78", "the file needs 78 lines"},
        {"shield file drawing another's picture",
         [] {
             std::string shi = testenv::readFile("game/SHIELD/BBLUE.SHI");
             // Keeps the first letter of the picture name and writes "red" with its closing NUL
             // after it, giving "bred". The file's length and the bytes beyond the name do not
             // change.
             std::memcpy(shi.data() + 1, "red\0", 4);
             testenv::writeFile("game/SHIELD/BBLUE.SHI", shi);
         },
         "SHIELD/BBLUE.SHI", "draws picture bred, not its own name BBLUE"},
        {"campaign file cut short",
         [] {
             const std::string file = testenv::readFile("game/CAMPAIGN/TRIAL/CAMPAIGN.DAT");
             testenv::writeFile("game/CAMPAIGN/TRIAL/CAMPAIGN.DAT", file.substr(0, 300));
         },
         "CAMPAIGN/TRIAL/CAMPAIGN.DAT", "refused by the game's reader"},
        {"campaign naming a scenario that is not there",
         [] {
             std::string file = testenv::readFile("game/CAMPAIGN/TRIAL/CAMPAIGN.DAT");
             // Eight bytes, the name and its NUL, go over the scenario name at offset 46. The NUL
             // is needed so that nothing left of an old, longer name is read as part of the new
             // one.
             std::memcpy(file.data() + 46, "NOWHERE\0", 8);
             testenv::writeFile("game/CAMPAIGN/TRIAL/CAMPAIGN.DAT", file);
         },
         "CAMPAIGN/TRIAL/CAMPAIGN.DAT", "names NOWHERE, which has no SCENARIO.DAT"},
        {"reward of a kind the game does not know",
         [] {
             std::string reward = testenv::readFile("game/CAMPAIGN/TRIAL/REWARD0.DAT");
             // The file keeps its length, so the refusal has to come from the value and not from a
             // short read.
             reward[2] = 9;
             testenv::writeFile("game/CAMPAIGN/TRIAL/REWARD0.DAT", reward);
         },
         "CAMPAIGN/TRIAL/REWARD0.DAT", "refused by the game's reader"},
        {"campaign scenario without its options", [] { fs::remove("game/CAMPAIGN/TRIAL/OPT1.DAT"); },
         "CAMPAIGN/TRIAL/OPT1.DAT", "missing or refused by the game's reader"},
        // The loader would build AREA.DAT anew; the check names it and
        // writes none.
        {"a sample without AREA.DAT", [] { fs::remove(kTwinfen + "AREA.DAT"); }, "SCENARIO/TWINFEN",
         "AREA.DAT is missing"},
        {"an AREA.DAT of 64 GB",
         [] {
             fs::remove(kTwinfen + "AREA.DAT");
             // Recreates the file empty and then stretches it, so it has the size but none of the
             // real contents.
             testenv::writeFile(kTwinfen + "AREA.DAT", "");
             fs::resize_file(kTwinfen + "AREA.DAT", uint64_t(64) << 30);
         },
         "SCENARIO/TWINFEN", "AREA.DAT is too large"},
        {"an AREA.DAT that is a FIFO",
         [] {
             fs::remove(kTwinfen + "AREA.DAT");
             ASSERT_EQ(::mkfifo((kTwinfen + "AREA.DAT").c_str(), 0644), 0);
         },
         "SCENARIO/TWINFEN", "AREA.DAT is there but cannot be read"},
        {"an ITEM.DAT that is a folder",
         [] {
             fs::remove(kTwinfen + "ITEM.DAT");
             // The name is present, so the message must say that it cannot be read, which is a
             // different fault from a file that is missing.
             fs::create_directory(kTwinfen + "ITEM.DAT");
         },
         "SCENARIO/TWINFEN", "ITEM.DAT is there but cannot be read"},
    };
    // Every fault is planted in a fresh copy of one build; the check leaves
    // the folder it checks as it lies, creating nothing.
    ASSERT_TRUE(kittest::copyBuiltKit("built"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all("game");
        fs::copy("built", "game", fs::copy_options::recursive);
        c.change();
        // Taken after the fault is planted, so that only what the check itself does can make the
        // second listing differ.
        const std::map<std::string, std::string> before = folderListing("game");
        kit::Diag diag;
        EXPECT_FALSE(kit::checkKitIn("game", diag));
        EXPECT_TRUE(hasError(diag, c.where, c.phrase)) << diag.text();
        // Compared inside EXPECT_TRUE, so a failure prints this message and not both listings in
        // full.
        EXPECT_TRUE(folderListing("game") == before) << "the check changed the folder it checks";
    }
}

}  // namespace
