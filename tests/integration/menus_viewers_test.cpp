// The save chooser, the help and game menus and the text viewers on the
// kit: what the chooser lists and what its Save and Delete touch on disk;
// which menu entries each game state allows; the menus' opening release,
// drag and greyed entries; the viewers' pages, the picture viewer's
// pictures and level radios, the credits' lines and their end, the about
// box's figures. Screenshots go to the test output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/text_table.h"
#include "engine/core/timer.h"
#include "engine/gfx/display.h"
#include "engine/gfx/palette.h"
#include "engine/net/net_session.h"
#include "engine/platform/memory_status.h"
#include "engine/ui/control.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/input.h"
#include "engine/ui/label.h"
#include "engine/ui/list_control.h"
#include "engine/ui/markup_box.h"
#include "game/frontend/game_reset.h"
#include "game/frontend/main_menu.h"
#include "game/rules/dispatch.h"
#include "game/rules/turn_order.h"
#include "game/rules/turn_calls.h"
#include "game/screens/command_menu.h"
#include "game/screens/file_chooser.h"
#include "game/screens/game_menus.h"
#include "game/screens/hero_reports.h"
#include "game/screens/item_screens.h"
#include "game/screens/text_viewers.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/record_io.h"
#include "game/state/save_header.h"
#include "game/state/scenario_header.h"
#include "tests/integration/kit_game_screens.h"
#include "tests/integration/screen_input.h"
#include "tests/support/keep_screenshot.h"

namespace {

using namespace screeninput;

using screentest::KitGameScreens;

namespace fs = std::filesystem;

// Drives the screens as a player would: keys, clicks and posted events go into the input queue,
// pump or tick lets the screens answer, and the checks read back control states, texts, colours
// and files on disk. SetUp leaves the main menu open, so a test that closes its popup expects
// kMainMenuPage on top again. The screens also read globals such as g and gSaveHeader, so a test
// sets those before it opens a screen. One test of the memory figures needs no screen and stands
// outside the fixture.
class MenusViewers : public KitGameScreens {
protected:
    // The display is opened here with width_ and height_, so a derived fixture has to set both in
    // its constructor; a later change comes too late. A failed ASSERT here keeps the test body
    // from running, so the bodies can count on the main menu being open.
    void SetUp() override {
        KitScreens::SetUp();
        resetGameGlobals();
        registerMessageHandlers();
        openEngine(width_, height_);
        registerGamePaths();
        ASSERT_TRUE(xTextTable.xLoad());
        xNetSession.xStartSolo();
        xNetSession.receive = dispatchGameMessage;
        ASSERT_EQ(openMainMenuScreen(), 0);
    }

    // Pumps after each character, so the screen has dealt with one key before the next arrives.
    // Control characters pass the same way: "\x1b" is Escape. The cast to uint8_t keeps a char
    // above 127 from becoming a negative key.
    static void type(const std::string& text) {
        for (char c : text) {
            xInput.xKey(uint8_t(c));
            pump();
        }
    }
    static std::string entryText(int id) {
        char buf[256] = {};
        xGetEntryText(id, buf, sizeof buf);
        return buf;
    }
    static int top() { return xScreenStack.xGetScreenId(); }

    int width_ = 640, height_ = 480;

    // A saved game's file whose header holds `headerName`.
    static void saveFile(const std::string& path, const char* headerName) {
        // The zeroed struct's raw bytes are the file's start. The 16 zero bytes added after it
        // make the file longer than a bare header.
        SaveHeader h{};
        rec::setName(h.saveName, headerName);
        std::string bytes(reinterpret_cast<const char*>(&h), sizeof h);
        testenv::writeFile(path, bytes + std::string(16, '\0'));
    }
    // Gives an empty vector when the control is missing or is not a list, so a wrong id shows up
    // as a failed comparison and not as a null pointer.
    static std::vector<std::string> listLines(int id) {
        std::vector<std::string> out;
        auto* l = dynamic_cast<xcListCtrl*>(xScreenStack.xFindCtrl(id));
        if (!l) return out;
        for (int i = 0; i < l->count; ++i) out.push_back(xGetListText(id, i));
        return out;
    }
};

// ---- the save chooser ------------------------------------------------------

TEST_F(MenusViewers, TheChooserListsTheHeadersNameOnlyWhenItIsTheFilesName) {
    // The header's GAME1 and the file's Game1 differ in case alone, which counts as a match, so
    // the header's spelling is shown while the file keeps its own. Other has a header that does
    // not match and Short has no whole header; both fall back to the file's name.
    saveFile("SAVES/Game1.SAV", "GAME1");
    saveFile("SAVES/Other.SAV", "Something else");
    testenv::writeFile("SAVES/Short.SAV", "too short for a header");
    const std::vector<ChooserLine> lines = fileChooserLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].shown, "GAME1");
    EXPECT_EQ(lines[0].file, "Game1");
    EXPECT_EQ(lines[1].shown, "Other");
    EXPECT_EQ(lines[2].shown, "Short");
    // An e-mail game lists its turn files instead.
    gSaveHeader.gameType = kGameEmail;
    saveFile("EMAIL/Turn3.EML", "TURN3");
    const std::vector<ChooserLine> mail = fileChooserLines();
    ASSERT_EQ(mail.size(), 1u);
    EXPECT_EQ(mail[0].shown, "TURN3");
}

TEST_F(MenusViewers, SaveNeedsANameAndDeleteAChosenLine) {
    saveFile("SAVES/Alpha.SAV", "Alpha");
    ASSERT_EQ(openFileChooserScreen(0), 0);
    ASSERT_EQ(top(), kFileChooserScreen);
    // In the chooser, control 2 is the list, 5 the name entry, 6 Save and 8 Delete. stateOf gives
    // 0 for a control that can be used and 2 for a greyed one.
    EXPECT_EQ(entryText(5), "");
    EXPECT_EQ(stateOf(6), 2) << "no name: no save";
    EXPECT_EQ(stateOf(8), 2) << "no line chosen: no delete";
    type("x");
    EXPECT_EQ(stateOf(6), 0);
    EXPECT_EQ(stateOf(8), 2) << "a typed name chooses no file to delete";
    xInput.xKey(8);  // Backspace
    pump();
    EXPECT_EQ(stateOf(6), 2);
    // A chosen line gives its name to the entry and allows the delete.
    xSetListSel(2, 0);
    post(xEV_LINE_SELECTED, 2, 0, 0);
    pump();
    EXPECT_EQ(entryText(5), "Alpha");
    EXPECT_EQ(stateOf(6), 0);
    EXPECT_EQ(stateOf(8), 0);
    testenv::keepScreenshot("file_chooser_44");
}

TEST_F(MenusViewers, OneEscapeWhileTypingANameClosesTheChooserUnsaved) {
    // With the folder in place, a missing Kept.SAV further down means that no save was made, not
    // that there was nowhere to write it.
    fs::create_directories("SAVES");
    ASSERT_EQ(openFileChooserScreen(1), 0);
    type("Kept");
    ASSERT_EQ(entryText(5), "Kept");
    // Sent once only: an entry that took the first Escape for itself and left the chooser open
    // would fail the next check.
    type("\x1b");
    EXPECT_NE(top(), kFileChooserScreen);
    EXPECT_FALSE(fs::exists("SAVES/Kept.SAV"));
    EXPECT_EQ(gSaveHeader.saveNameSet, 0);
}

TEST_F(MenusViewers, DeleteRemovesTheChosenLinesFileAndNoOther) {
    struct Case {
        int16_t gameType;
        const char* folder;
        const char* extension;
    };
    // Each game type has its own folder and extension, and the whole sequence runs once for each
    // of them.
    for (const Case& c : {Case{kGameLocal, "SAVES", ".SAV"}, Case{kGameNetwork, "NETSAVES", ".SAV"},
                          Case{kGameEmail, "EMAIL", ".EML"}}) {
        SCOPED_TRACE(c.folder);
        gSaveHeader.gameType = c.gameType;
        const std::string dir = c.folder;
        for (const char* n : {"Apple", "Berry", "Cherry"}) {
            saveFile(dir + "/" + n + c.extension, n);
            testenv::writeFile(dir + "/" + n + ".TXT", "cover");
        }
        ASSERT_EQ(openFileChooserScreen(0), 0);
        // The entry names one file, the list chooses another.
        type("Cherry");
        xSetListSel(2, 1);
        post(xEV_LINE_SELECTED, 2, 0, 0);
        pump();
        ASSERT_EQ(entryText(5), "Berry");
        // Now the entry and the list disagree again. A delete that went by the entry would look
        // for a name with XX in it and leave Berry.SAV where it is.
        type("XX");  // the name changes; the chosen line stays Berry
        clickControl(8);
        EXPECT_EQ(top(), kFileChooserScreen) << "the chooser stays open";
        EXPECT_FALSE(fs::exists(dir + "/Berry" + c.extension));
        EXPECT_TRUE(fs::exists(dir + "/Apple" + c.extension));
        EXPECT_TRUE(fs::exists(dir + "/Cherry" + c.extension));
        // The covering text goes with an e-mail turn only.
        EXPECT_EQ(fs::exists(dir + "/Berry.TXT"), c.gameType != kGameEmail);
        EXPECT_TRUE(fs::exists(dir + "/Apple.TXT"));
        // The list has to be filled again after the delete, without the chooser being closed and
        // reopened.
        EXPECT_EQ(listLines(2), (std::vector<std::string>{"Apple", "Cherry"}));
        EXPECT_EQ(stateOf(8), 2) << "after a delete no line is chosen";
        // Delete with no line chosen removes nothing (it once removed
        // "SAVES\.SAV").
        testenv::writeFile(dir + "/" + c.extension, "a file of no name");
        // Delete is greyed by now, so its activation is posted directly instead of clicked. That
        // puts the handler's own check for a chosen line to the test, not just the button's state.
        post(xEV_ACTIVATED, 8, 0, 0);
        pump();
        EXPECT_TRUE(fs::exists(dir + "/" + c.extension));
        EXPECT_EQ(listLines(2).size(), 2u);
        // Clears the whole stack and puts the main menu back, so the next game type starts from
        // the same screens as SetUp left.
        xScreenStack.xCloseAll();
        ASSERT_EQ(openMainMenuScreen(), 0);
    }
}

TEST_F(MenusViewers, SaveWritesUnderTheCleanedNameCutTo31) {
    fs::create_directories("SAVES");
    struct Case {
        std::string typed, saved;
    };
    const Case cases[] = {
        {"my.save?", "my_save_"},
        {std::string(40, 'k'), std::string(31, 'k')},
        {"a:b;c%d", "a_b_c_d"},
    };
    // Each name is tried twice: first through fileChooserSaveName alone, then typed into the
    // screen and saved. In the cases the characters . ? : ; and % each become an underscore, and
    // forty k's are cut to 31.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(fileChooserSaveName(c.typed.c_str()), c.saved);
        ASSERT_EQ(openFileChooserScreen(1), 0);
        type(c.typed);
        // The entry shows the typed text as it is, limited to kSaveNameMax characters; the
        // cleaning shows only in the saved name.
        EXPECT_EQ(entryText(5).size(), std::min<size_t>(c.typed.size(), kSaveNameMax));
        clickControl(6);
        EXPECT_NE(top(), kFileChooserScreen) << "Save closes the chooser";
        EXPECT_EQ(rec::nameOf(gSaveHeader.saveName), c.saved);
        EXPECT_EQ(rec::nameOf(gSaveHeader.fileName), c.saved + ".SAV");
        EXPECT_EQ(gSaveHeader.saveNameSet, 1);
        EXPECT_TRUE(fs::exists("SAVES/" + c.saved + ".SAV")) << "the game was saved";
        // Empties the name for the next pass, whose entry is expected to hold its own typed text
        // and nothing left from this one.
        gSaveHeader.saveName[0] = 0;
    }
}

// ---- the menus ---------------------------------------------------------------

TEST_F(MenusViewers, HelpMenuEntriesFollowTheGamesState) {
    struct Case {
        const char* what;
        HelpMenuState s;
        std::vector<int> usable;  // hot areas in state 0
        std::vector<int> lit;     // labels lit (by their hot area)
    };
    // The states build on one another: host and over are copies of client, and overHost is a copy
    // of over. A field changed in client therefore reaches three more rows, and the order of these
    // lines matters.
    HelpMenuState alone;
    HelpMenuState locked = alone;
    locked.locked = true;
    HelpMenuState client;
    client.network = true, client.host = false, client.players = 3;
    HelpMenuState host = client;
    host.host = true;
    HelpMenuState over = client;
    over.over = true;
    HelpMenuState overHost = over;
    overHost.host = true;
    overHost.locked = true;
    HelpMenuState email;
    email.option = true;
    // Read the rows against each other. Locking takes 14, 15, 17 and 24 from the game played
    // alone. A network client gains 12 but loses 17, 18, 19 and 24, and the host gets 19 back. The
    // end of the game changes nothing for a client, and e-mail swaps 17 for 22.
    const Case cases[] = {
        {"alone", alone, {11, 13, 14, 15, 16, 17, 18, 19, 20, 24}, {11, 13, 14, 15, 16, 17, 18, 19, 20, 24}},
        {"locked", locked, {11, 13, 16, 18, 19, 20}, {11, 13, 16, 18, 19, 20}},
        {"network client", client, {11, 12, 13, 14, 15, 16, 20}, {11, 12, 13, 14, 15, 16, 20}},
        {"network host", host, {11, 12, 13, 14, 15, 16, 19, 20}, {11, 12, 13, 14, 15, 16, 19, 20}},
        {"over, a client", over, {11, 12, 13, 14, 15, 16, 20}, {11, 12, 13, 14, 15, 16, 20}},
        {"over, the host locked", overHost, {11, 12, 13, 16, 19, 20}, {11, 12, 13, 16, 19, 20}},
        {"e-mail", email, {11, 13, 14, 15, 16, 18, 19, 20, 22, 24}, {11, 13, 14, 15, 16, 18, 19, 20, 22, 24}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> usable, lit;
        // The ids run upwards and the vectors are compared in order, so the lists in the cases
        // must be ascending too.
        for (int id : {11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 22, 24}) {
            if (helpEntryUsable(id, c.s)) usable.push_back(id);
            if (helpEntryLit(id, c.s)) lit.push_back(id);
        }
        EXPECT_EQ(usable, c.usable);
        EXPECT_EQ(lit, c.lit);
    }
    // An id that belongs to no entry has to be refused, not taken as usable by default.
    EXPECT_FALSE(helpEntryUsable(99, alone));
}

TEST_F(MenusViewers, AHelpMenuNearTheEdgeIsPlacedByLayout31AndKeptInside) {
    ASSERT_EQ(openHelpScreen(636, 470), 0);
    ASSERT_EQ(top(), kHelpMenuScreen);
    xcScreen* menu = xScreenStack.xCurrentScreen();
    ASSERT_NE(menu, nullptr);
    // Asked for at 636, 470, the menu would run off the display. It is moved so that its right and
    // lower edges end 8 pixels inside: at 632 and 472 on a 640 by 480 display.
    EXPECT_EQ(xScreenStack.originX + menu->width, 640 - 8);
    EXPECT_EQ(xScreenStack.originY + menu->height, 480 - 8);
    EXPECT_EQ(textOf(1), xTextTable.xGetText(356, 0));
    EXPECT_EQ(textOf(23), xTextTable.xGetText(356, 11));
    // In this menu the label of a hot area has the number ten below it: 12 goes with label 2, 16
    // with label 6 and 20 with label 10.
    EXPECT_EQ(stateOf(12), 2) << "chat";
    EXPECT_EQ(colourOf(2), kMenuColourDisabled);
    testenv::keepScreenshot("help_menu_32");
}

// Quit is there in every game, a campaign's too, and the labels of usable
// entries read apart from those that are not: their ink is clearly the
// brighter on the menu's black.
TEST_F(MenusViewers, QuitIsUsableInACampaignAndUsableEntriesReadApart) {
    g.campaignFlag = 1;
    ASSERT_EQ(openHelpScreen(-1, -1), 0);
    EXPECT_EQ(stateOf(20), 0) << "quit";
    EXPECT_EQ(colourOf(10), kMenuColourEnabled);
    EXPECT_EQ(stateOf(12), 2) << "chat";
    EXPECT_EQ(colourOf(2), kMenuColourDisabled);
    // A weighted sum, with green counting most and blue least, as the eye sees them. The check
    // below stays in whole numbers: 2a >= 3b means a is at least one and a half times b, so a
    // disabled ink of 400 needs an enabled one of 600.
    auto brightness = [](int index) {
        uint8_t r = 0, gr = 0, b = 0;
        xPalette.xGetColour(index, &r, &gr, &b);
        return 3 * r + 4 * gr + 2 * b;
    };
    EXPECT_GE(2 * brightness(colourOf(10)), 3 * brightness(colourOf(2)))
        << "a usable entry at least half as bright again as one that is not";
}

TEST_F(MenusViewers, AQuickClickLeavesTheMenuOpenAndADragAfterTwoTicksRunsTheEntry) {
    ASSERT_EQ(openHelpScreen(320, 240), 0);
    pump();  // the refresh's own events first
    int x = 0, y = 0;
    centreOf(16, x, y);  // About
    release(x, y);  // the opening press's release
    EXPECT_EQ(top(), kHelpMenuScreen);
    release(x, y);  // a second release over the entry runs it
    EXPECT_EQ(top(), kAboutScreen);
    xScreenStack.xClosePopup();

    // Opened at the same point as before, so x and y still lie on the About entry and need not be
    // looked up again.
    ASSERT_EQ(openHelpScreen(320, 240), 0);
    // Once two ticks have passed, the first release is taken as the end of a drag and runs the
    // entry. Above, with no tick between, the first release left the menu open.
    tick();
    tick();
    moveTo(x, y);
    EXPECT_EQ(colourOf(6), 15) << "the entry under the pointer is lit";
    release(x, y);
    EXPECT_EQ(top(), kAboutScreen) << "the about box opened in the menu's place";
    xScreenStack.xClosePopup();
    // One close leads straight back to the main menu, which shows that the help menu did not stay
    // on the stack under the about box.
    EXPECT_EQ(top(), kMainMenuPage);
}

TEST_F(MenusViewers, AGreyedEntryOnlyClosesTheMenu) {
    ASSERT_EQ(openHelpScreen(320, 240), 0);
    pump();  // the refresh's own events first
    int x = 0, y = 0;
    // The opening press's release, over an entry, only arms it.
    centreOf(16, x, y);
    release(x, y);
    EXPECT_EQ(top(), kHelpMenuScreen);
    centreOf(12, x, y);  // chat: grey outside a network game
    click(x, y);
    EXPECT_EQ(top(), kMainMenuPage);
    // A key closes it as well.
    ASSERT_EQ(openGameMenuScreen(320, 240), 0);
    post(xEV_KEY, 65, 0, 0);
    pump();
    EXPECT_EQ(top(), kMainMenuPage);
}

TEST_F(MenusViewers, GameMenuEntriesNeedTheirTextsAndACampaign) {
    setScenarioName("TESTSCEN");
    ASSERT_EQ(openGameMenuScreen(-1, -1), 0);
    EXPECT_EQ(stateOf(7), 0) << "the description";
    EXPECT_EQ(stateOf(12), 2) << "no INTRO.TXT";
    EXPECT_EQ(colourOf(6), kMenuColourDisabled);
    for (int id : {11, 14}) EXPECT_EQ(stateOf(id), 2) << id;
    EXPECT_EQ(stateOf(16), 0) << "player control";
    xScreenStack.xClosePopup();

    // The reports and the item list are always there, and each entry opens
    // the screen its key opens.
    struct Entry {
        int hotArea, label, layout;
    } const entries[] = {{8, 2, kArmyTypesReportLayout}, {9, 3, kHeroTypesReportLayout}, {10, 4, kItemListLayout}};
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.hotArea);
        ASSERT_EQ(openGameMenuScreen(-1, -1), 0);
        EXPECT_EQ(stateOf(e.hotArea), 0);
        EXPECT_NE(colourOf(e.label), 20);
        runGameMenuEntry(e.hotArea);
        EXPECT_EQ(top(), e.layout);
        while (top() != kMainMenuPage && xScreenStack.depth > 0) xScreenStack.xClosePopup();
    }

    // The two things missing above are now supplied: the text frees entry 12, the campaign flag 11
    // and 14. The menu is opened anew after both are set.
    testenv::writeFile("SCENARIO/TESTSCEN/INTRO.TXT", "Once upon a time.");
    g.campaignFlag = 1;
    ASSERT_EQ(openGameMenuScreen(-1, -1), 0);
    EXPECT_EQ(stateOf(12), 0);
    EXPECT_EQ(stateOf(11), 0);
    EXPECT_EQ(stateOf(14), 0);
    testenv::keepScreenshot("game_menu_88");
    runGameMenuEntry(12);
    EXPECT_EQ(top(), kTextViewerScreen);
    EXPECT_EQ(textOf(1), xTextTable.xGetText(32, 0));
}

TEST_F(MenusViewers, ClosingTheFirstTurnsIntroductionResumesTheTurnAtStageFive) {
    std::vector<std::string> calls;
    // The log points at a vector local to this test, so it has to be set back to null before the
    // test returns, or later turn calls would write to a dead object.
    gTurnCalls.log = &calls;
    setScenarioName("TESTSCEN");
    testenv::writeFile("SCENARIO/TESTSCEN/INTRO.TXT", "Once upon a time.");
    g.Side[0].present = g.Side[0].playing = 1;
    g.Side[0].control = kControlHuman;
    g.currentSide = 0;
    gTurnOrder.currentSide = 0;
    gTurnOrder.turn = 1;
    // The flag is also the expected count of offerTurnTimeLimitChange: opened with 0, closing the
    // viewer makes no such call; opened with 1, it makes exactly one. The other two calls must be
    // absent in both passes.
    for (int resume : {0, 1}) {
        SCOPED_TRACE(resume);
        calls.clear();
        ASSERT_TRUE(openIntroTextViewer(resume));
        ASSERT_EQ(top(), kTextViewerScreen);
        xInput.xKey(27);  // Escape is the close button's key
        pump();
        EXPECT_NE(top(), kTextViewerScreen);
        // Stage 5 on: no new turn's bookkeeping, no introduction again.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "offerTurnTimeLimitChange"), resume);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "beginHeroLevelScan"), 0);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "hasIntroText"), 0);
    }
    gTurnCalls.log = nullptr;
}

// ---- the viewers -------------------------------------------------------------

TEST_F(MenusViewers, TheTextViewersPageButtonsFollowThePages) {
    testenv::writeFile("ONE.TXT", "A text of one page.");
    testenv::writeFile("TWO.TXT", "The first page. ~PAGE~ The second page.");
    ASSERT_EQ(openTextViewerScreen("One", "ONE.TXT", 0, nullptr), 0);
    EXPECT_EQ(textOf(2), "Page 1 of 1");
    EXPECT_EQ(stateOf(5), 2);
    EXPECT_EQ(stateOf(6), 2);
    xScreenStack.xClosePopup();

    // A missing file is no error to the caller: the viewer still opens and returns 0, with both
    // page buttons greyed.
    ASSERT_EQ(openTextViewerScreen("Missing", "NONE.TXT", 0, nullptr), 0);
    EXPECT_EQ(stateOf(5), 2);
    EXPECT_EQ(stateOf(6), 2);
    xScreenStack.xClosePopup();

    ASSERT_EQ(openTextViewerScreen("Two", "TWO.TXT", 0, nullptr), 0);
    EXPECT_EQ(textOf(2), "Page 1 of 2");
    EXPECT_EQ(stateOf(5), 2);
    EXPECT_EQ(stateOf(6), 0);
    clickControl(6);
    EXPECT_EQ(textOf(2), "Page 2 of 2");
    EXPECT_EQ(stateOf(5), 0);
    EXPECT_EQ(stateOf(6), 2);
    clickControl(5);
    EXPECT_EQ(textOf(2), "Page 1 of 2");
}

// A plain function has nowhere of its own to keep a count, so it lives here and must be set to 0
// before a test relies on it.
int gClosedCalls = 0;
void countClosed() { ++gClosedCalls; }

TEST_F(MenusViewers, ThePictureViewerShowsEachPagesPictureAndItsRadiosOnlyForOtherTexts) {
    ASSERT_TRUE(setCampaignName("TESTCAMP"));
    // The two pictures are easy to tell apart: page 0 has upright stripes of colours 100 to 107,
    // page 1 level bands of 60 to 67. The plus signs turn the two lambdas into function pointers,
    // which gives both arms of the choice one type.
    for (int page = 0; page < 2; ++page)
        pictureFor(900 + page, "CAMPAIGN/TESTCAMP/CAMPN" + std::to_string(page), 128, 160,
                   page == 0 ? +[](int x, int) { return 100 + x / 16; } : +[](int, int y) { return 60 + y / 20; });
    testenv::writeFile("CAMPAIGN/TESTCAMP/CAMPN.TXT", "The story begins. ~PAGE~ And goes on.");
    testenv::writeFile("CAMPAIGN/TESTCAMP/CHAP1.TXT", "No pictures of its own.");
    // Pages count from 0 here, so page 1 of CAMPN.TXT, shown to the player as page 2, takes
    // CAMPN1. A text without pictures of its own gets CAMPAIGN whatever its page.
    EXPECT_STREQ(pictureTextPicture("CAMPN.TXT", kFolderCampaign, 1), "CAMPN1");
    EXPECT_STREQ(pictureTextPicture("CHAP1.TXT", kFolderCampaign, 0), "CAMPAIGN");
    EXPECT_STREQ(pictureTextPicture("CHAP1.TXT", kFolderCampaign, 3), "CAMPAIGN");

    gClosedCalls = 0;
    // The campaign's own text greys the level radios whichever case its name is written in.
    for (const char* name : {"campn.txt", "CAMPN.TXT"}) {
        ASSERT_EQ(openPictureTextScreen("Test campaign", name, kFolderCampaign, countClosed), 0);
        for (int id : {9, 10, 11}) EXPECT_EQ(stateOf(id), 2) << name << " " << id;
        xScreenStack.xClosePopup();
    }
    ASSERT_EQ(openPictureTextScreen("Test campaign", "CAMPN.TXT", kFolderCampaign, countClosed), 0);
    testenv::keepScreenshot("picture_text_campn0");
    clickControl(4);
    EXPECT_EQ(textOf(5), "Page 2 of 2");
    testenv::keepScreenshot("picture_text_campn1");
    clickControl(2);
    // Exactly one call: the two viewers closed through xClosePopup above did not count, and only
    // the close by control 2 did.
    EXPECT_EQ(gClosedCalls, 1);

    gCampaignDifficulty = 2;
    ASSERT_EQ(openPictureTextScreen("Chapter 1", "CHAP1.TXT", kFolderCampaign, nullptr), 0);
    for (int id : {9, 10, 11}) EXPECT_EQ(stateOf(id), 0) << id;
    EXPECT_EQ(pictureTextLevelChoice(), 2);
    clickControl(9);
    EXPECT_EQ(pictureTextLevelChoice(), 0);
    EXPECT_EQ(int(gCampaignDifficulty), 2) << "only the working copy changes";
}

TEST_F(MenusViewers, TheScenarioDescriptionShowsTheFileAndTheCounts) {
    setScenarioName("TESTSCEN");
    ScenarioHeader h{};
    rec::setName(h.name, "Test Fens");
    rec::setName(h.secondName, "A second line");
    rec::setName(h.description, "What the scenario is about.");
    testenv::writeFile("SCENARIO/TESTSCEN/SCENARIO.DAT", std::string(reinterpret_cast<const char*>(&h), sizeof h));
    g.nCity = 7, g.nRuin = 3, g.nSite = 2;
    // Sides 0, 3 and 8 are present, and 8 is the neutral one, so the screen must show 2. The
    // counts come from g, while the names come from the scenario's file.
    g.Side[0].present = g.Side[3].present = g.Side[8].present = 1;
    ASSERT_EQ(openScenarioInfoScreen(), 0);
    EXPECT_EQ(textOf(3), "Test Fens");
    EXPECT_EQ(textOf(10), "A second line");
    EXPECT_EQ(textOf(11), "7");
    EXPECT_EQ(textOf(12), "2") << "the neutral side is not counted";
    EXPECT_EQ(textOf(13), "3");
    EXPECT_EQ(textOf(14), "2");
}

TEST_F(MenusViewers, TheAboutBoxShowsTheVersionAndWholeMegabytes) {
    ASSERT_EQ(openAboutScreen(), 0);
    EXPECT_EQ(textOf(2), "Version 1.02");
    EXPECT_EQ(textOf(8), "128 MB used of 512 MB");
    EXPECT_EQ(textOf(9), "64 MB used of 1024 MB");
    EXPECT_EQ(textOf(11), "Player 1 of 1");
    testenv::keepScreenshot("about_89");
}

TEST(MemoryStatus, FiguresComeFromProcAndTheAddressLimit) {
    // 2097152 kB are 2048 MB, and the 1048576 kB available leave 1024 MB in use; the 10 kB of
    // MemFree play no part. SwapFree is larger than SwapTotal on purpose, to see it held to the
    // total.
    const std::string meminfo =
        "MemTotal:        2097152 kB\nMemFree:          10 kB\nMemAvailable:    1048576 kB\n"
        "SwapTotal:       1048576 kB\nSwapFree:        4194304 kB\n";
    // VmSize, 524288 kB or 512 MB, is the figure for memory in use; the higher VmPeak must not be
    // taken for it.
    const std::string status = "Name:\tthn3\nVmPeak:\t  900000 kB\nVmSize:\t  524288 kB\n";
    plat::MemoryStatus m = plat::parseMemoryStatus(meminfo, status, 0);
    EXPECT_EQ(plat::wholeMegabytes(m.physicalTotal), 2048);
    EXPECT_EQ(plat::wholeMegabytes(m.physicalTotal - m.physicalFree), 1024);
    EXPECT_EQ(m.swapFree, m.swapTotal) << "free held to the total";
    EXPECT_EQ(plat::wholeMegabytes(m.virtualTotal), 3072) << "no limit: memory and swap";
    EXPECT_EQ(plat::wholeMegabytes(m.virtualTotal - m.virtualFree), 512);
    // A limit of 256 MB replaces memory plus swap as the total. With 512 MB in use the free part
    // has to stop at 0, since an unsigned difference would wrap to a huge number.
    m = plat::parseMemoryStatus(meminfo, status, uint64_t(256) << 20);
    EXPECT_EQ(plat::wholeMegabytes(m.virtualTotal), 256);
    EXPECT_EQ(m.virtualFree, 0u) << "more in use than the limit";
    // Empty texts give totals of 0, and a limit with all bits set counts as no limit; otherwise
    // the virtual total would be enormous.
    m = plat::parseMemoryStatus("", "", ~uint64_t(0));
    EXPECT_EQ(m.physicalTotal, 0u);
    EXPECT_EQ(m.virtualTotal, 0u);
    EXPECT_EQ(plat::wholeMegabytes((uint64_t(3) << 20) - 1), 2) << "the fraction dropped";
}

// ---- the credits ---------------------------------------------------------------

TEST_F(MenusViewers, ACreditsHeadingAtTheTopMovesDownOnlyWhereTheTopLineIsBelowTen) {
    struct Case {
        int height, top, heading;
    };
    // The top line is 10 plus half of what the height has beyond 480: 600 gives 10 + 60 = 70, and
    // 768 gives 10 + 144 = 154. A heading then goes ten further down, except at 480, where it
    // stays on 10.
    for (const Case& c : {Case{480, 10, 10}, Case{600, 70, 80}, Case{768, 154, 164}}) {
        EXPECT_EQ(creditsTopLine(c.height), c.top) << c.height;
        EXPECT_EQ(creditsHeadingLine(creditsTopLine(c.height)), c.heading) << c.height;
    }
}

TEST_F(MenusViewers, TheDarkeningTableNeverBrightensNorGivesTheKey) {
    uint8_t table[256];
    makeDarkenTable(xPalette.colours, table);
    for (int i = 0; i < 256; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(table[i], kFirstProgramColour);
        EXPECT_LE(table[i], kLastProgramColour);
        EXPECT_NE(table[i], kColourKey);
        const uint8_t* from = xPalette.colours[i];
        const uint8_t* to = xPalette.colours[table[i]];
        // The replacement must be one of the palette's existing colours, so the sum of its three
        // parts may exceed the original's by up to 6.
        EXPECT_LE(to[0] + to[1] + to[2], from[0] + from[1] + from[2] + 6);
    }
}

TEST_F(MenusViewers, TheCreditsEndAtTheirEndLineOrAtAKey) {
    testenv::writeFile("DATA/CREDITS.TXT", "#H:Heading\n#T:A title\n#S:A line\n#B:\n#E:\n#T:never shown\n");
    // The steps: 1 to begin, a heading's and two lines' fades (8 + 2 each),
    // then 10 at the end: 41 steps of 100 ms.
    uint32_t start = xGetMs();
    showCredits();
    uint32_t took = xGetMs() - start;
    EXPECT_GE(took, 4100u);
    // The upper bound also catches a title shown after the end line: its ten steps would add 1000
    // ms and bring the time to 5100.
    EXPECT_LT(took, 4500u);
    EXPECT_EQ(top(), kMainMenuPage);

    // A key waiting ends them at the first wait.
    post(xEV_KEY, 32, 0, 0);
    start = xGetMs();
    showCredits();
    EXPECT_LT(xGetMs() - start, 200u);

    // Without the file nothing happens.
    fs::remove("DATA/CREDITS.TXT");
    start = xGetMs();
    showCredits();
    EXPECT_EQ(xGetMs() - start, 0u);
}

std::vector<int> gCreditLines;
// Called for each credit line drawn, with its position. The position is stored first, so the
// screenshots are numbered from 1, and the display's width in the name keeps the sizes apart.
void keepCreditLine(int line) {
    gCreditLines.push_back(line);
    testenv::keepScreenshot("credits_" + std::to_string(xDisplay.width) + "_" + std::to_string(gCreditLines.size()));
}

struct CreditsCase {
    int w, h;
    std::vector<int> lines;  // where each line was drawn
};

class CreditsAtWidth : public MenusViewers, public ::testing::WithParamInterface<CreditsCase> {
protected:
    // The size has to be set in the constructor because SetUp opens the display with it.
    CreditsAtWidth() {
        width_ = GetParam().w;
        height_ = GetParam().h;
    }
};

TEST_P(CreditsAtWidth, LinesGoDownTheDisplayAndATopHeadingMovesDownOnlyBelowLineTen) {
    testenv::writeFile("DATA/CREDITS.TXT",
                       "#H:Thanegar III\n#T:Design and programming\n#S:The thn3 project\n#P:\n#H:Thanks\n#E:\n");
    // The list is a global shared by the runs at all three widths, so lines from an earlier run
    // have to go first.
    gCreditLines.clear();
    setCreditsLineHook(keepCreditLine);
    showCredits();
    // Taken off again so that credits shown by later tests neither add lines nor write
    // screenshots.
    setCreditsLineHook(nullptr);
    EXPECT_EQ(gCreditLines, GetParam().lines);
}

// The steps are alike at every size: 60 from heading to title, then 30 to the line, as in 80, 140,
// 170. The fourth number is the heading after the page break, back where the first one stood. Each
// run is named after its width.
INSTANTIATE_TEST_SUITE_P(Widths, CreditsAtWidth,
                         ::testing::Values(CreditsCase{640, 480, {10, 70, 100, 10}},
                                           CreditsCase{800, 600, {80, 140, 170, 80}},
                                           CreditsCase{1024, 768, {164, 224, 254, 164}}),
                         [](const ::testing::TestParamInfo<CreditsCase>& info) { return std::to_string(info.param.w); });

TEST_F(MenusViewers, CreditsPutTheScreenBackWhenTheyEnd) {
    testenv::writeFile("DATA/CREDITS.TXT", "#H:Thanegar III\n#T:Design\n#S:The thn3 project\n#P:\n#E:\n");
    const std::vector<uint8_t> before = screenCopy();
    showCredits();
    EXPECT_EQ(screenCopy(), before) << "the menu drawn again";
}

}  // namespace
