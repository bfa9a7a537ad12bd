// The campaign's steps between scenarios on the kit's files, with the
// screens, videos and the start of a scenario recorded by a stand-in: a
// table of events and the steps each one takes (every text's close runs the
// next step), the files that stop a campaign, and the choice dialog's
// worlds, difficulty and double click.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/shell_queue.h"
#include "engine/gfx/display.h"
#include "engine/gfx/font_list.h"
#include "engine/gfx/palette.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "engine/ui/list_control.h"
#include "engine/ui/screen_stack.h"
#include "game/frontend/campaign.h"
#include "game/frontend/campaign_picker.h"
#include "game/screens/notice.h"
#include "game/screens/text_viewers.h"
#include "game/state/campaign_state.h"
#include "game/state/data_dir.h"
#include "game/state/game_options.h"
#include "game/state/game_record.h"
#include "game/state/record_io.h"
#include "game/state/scenario_header.h"
#include "tests/integration/kit_game_screens.h"
#include "tests/integration/screen_input.h"
#include "tests/integration/tick_steps.h"
#include "tests/support/keep_screenshot.h"
#include "tests/support/test_env.h"

namespace {

using screentest::KitGameScreens;

// Records what the steps ask for; a text "opens" when it is asked for.
struct RecordingPort : CampaignPort {
    // One line per call, in the order of the calls, so that a test compares a whole sequence of
    // steps at once.
    std::vector<std::string> log;
    bool openUpgrade = true;
    bool showText(const std::string& title, const std::string& file, bool withPicture) override {
        log.push_back((withPicture ? "picture " : "text ") + file + " \"" + title + "\"");
        // True tells the steps that a viewer is open, so they stop and wait for its close. In the
        // tests runCampaignStep plays the part of that close.
        return true;
    }
    void playVideo(const std::string& name, int flags) override {
        log.push_back("video " + name + " " + std::to_string(flags));
    }
    void playMusic(int situation) override { log.push_back("music " + std::to_string(situation)); }
    void stopMusic() override { log.push_back("music off"); }
    bool openArmyUpgrade(const CampaignReward& reward) override {
        log.push_back("upgrade " + std::to_string(reward.count));
        return openUpgrade;
    }
    bool openCarriedHeroes() override {
        // The number is read when the screen is asked for, so the log shows the state at that step
        // and not at the end.
        log.push_back("heroes " + std::to_string(gCampaignState.carriedCount));
        return true;
    }
    void openPage() override { log.push_back("page"); }
    void openMainMenu() override { log.push_back("menu"); }
    // Only the title is kept; the wording of the message is not compared.
    void notice(const std::string& title, const std::string&) override { log.push_back("notice " + title); }
    void startScenario() override {
        // Writes down the scenario, its index and the preset as they stand at the start, which
        // shows that the steps had set all three by then.
        log.push_back("start " + std::string(scenarioName()) + " " + std::to_string(g.campaignScenario) + " preset " +
                      std::to_string(g.difficultyPreset));
    }
};

// One row of a campaign in short form. A name left out is empty, which means that the step for it
// is passed over.
struct Scenario {
    const char* folder;
    const char* videoBefore = "";
    const char* videoAfter = "";
    const char* textBefore = "";
    const char* textAfter = "";
};

// Fixture that sends the campaign's screens, videos and music to the recording port, so the steps
// run without opening anything. A test writes its campaign's files, sends an event and compares
// taken() after each step.
class CampaignSteps : public KitGameScreens {
protected:
    void SetUp() override {
        KitScreens::SetUp();
        openKitGame(640, 480);
        // A failed ASSERT inside openKitGame returns only from that function, so the failure has
        // to be asked for here before going on.
        if (HasFatalFailure()) return;
        linkWhatIsMissing(samplesDir());
        registerGamePaths();
        setCampaignPort(&port);
    }
    void TearDown() override {
        // The port is a member of this fixture, so the pointer to it is withdrawn before the
        // fixture goes.
        setCampaignPort(nullptr);
        KitGameScreens::TearDown();
    }

    // CAMPAIGN/TEST/ with its CAMPAIGN.DAT and the texts named (each a
    // line), made the running campaign.
    static void writeCampaign(const std::vector<Scenario>& scenarios, int16_t count = -1) {
        CampaignFile f{};
        rec::setName(f.folder, "TEST");
        rec::setName(f.title, "Test Run");
        rec::setName(f.worldType, "Realm");
        // A count of 0 or more overrides the length of the list; the default of -1 takes the count
        // from it.
        f.scenarioCount = count >= 0 ? count : int16_t(scenarios.size());
        for (size_t i = 0; i < scenarios.size(); ++i) {
            const Scenario& s = scenarios[i];
            rec::setName(f.scenario[i], s.folder);
            rec::setName(f.videoBefore[i], s.videoBefore);
            rec::setName(f.videoAfter[i], s.videoAfter);
            rec::setName(f.textBefore[i], s.textBefore);
            rec::setName(f.textAfter[i], s.textAfter);
            // Writes a file only for the texts that are named. Other texts, such as the one shown
            // after a defeat, must be written by the test that needs them.
            for (const char* t : {s.textBefore, s.textAfter})
                if (t[0]) testenv::writeFile(std::string("CAMPAIGN/TEST/") + t + ".txt", "Words.");
        }
        writeFileOf(f);
        testenv::writeFile("CAMPAIGN/TEST/CAMPN.TXT", "The start.");
        // Chosen last, when the campaign's files are all in place.
        ASSERT_TRUE(setCampaignName("TEST"));
    }
    static void writeFileOf(const CampaignFile& f) {
        // The file is the record's bytes as they lie in memory, so a test can read it back into a
        // CampaignFile, change a field and write it again.
        testenv::writeFile("CAMPAIGN/TEST/CAMPAIGN.DAT", std::string(reinterpret_cast<const char*>(&f), sizeof f));
    }
    static void writeOptions(int index, uint8_t byte1) {
        GameOptions o{};
        // All other options are zero, so the preset found at the start can come only from this
        // byte.
        o.byte[1] = byte1;
        testenv::writeFile("CAMPAIGN/TEST/" + campaignOptionsName(index),
                           std::string(reinterpret_cast<const char*>(&o), sizeof o));
    }
    // The steps run so far; the log is emptied.
    std::vector<std::string> taken() {
        std::vector<std::string> out;
        // The swap leaves the port's log empty, so the next call returns only the steps taken
        // since this one.
        out.swap(port.log);
        return out;
    }
    static void runningAt(int index, const char* scenario) {
        // Sets the state of a campaign already in progress, so that a won or lost event can be
        // sent without playing through the start.
        g.campaignFlag = 1;
        g.campaignScenario = int16_t(index);
        setScenarioName(scenario);
    }

    RecordingPort port;
};

using Steps = std::vector<std::string>;

TEST_F(CampaignSteps, AStartShowsTheIntroductionThenTheFirstScenariosVideoAndTextThenStartsIt) {
    writeCampaign({{"LASTKEEP", "INTRO0", "", "CH0", ""}, {"FRAY"}});
    writeOptions(0, 0x40);  // bits 5-6 = 2: preset 6
    // A leftover from an earlier game, set so that the check for 0 below proves it was cleared.
    gCampaignState.carriedCount = 2;
    // Runs up to the first text that opens and stops there. Each runCampaignStep after it stands
    // for closing the viewer and goes on to the next stop.
    openCampaignScreen(kCampaignStart);
    EXPECT_EQ(taken(), (Steps{"page", "music 0", "picture CAMPN.TXT \"Test Run\""}));
    EXPECT_EQ(g.campaignFlag, 0) << "nothing is set while the introduction shows";
    runCampaignStep();
    // The chapter number is the scenario's index plus one, so index 0 is Chapter 1.
    EXPECT_EQ(taken(), (Steps{"music off", "video INTRO0 181", "music 0", "text CH0.txt \"Chapter 1\""}));
    EXPECT_EQ(g.campaignFlag, 1);
    EXPECT_EQ(gCampaignState.carriedCount, 0) << "a new campaign carries nothing";
    EXPECT_STREQ(g.campaignName, "TEST");
    runCampaignStep();
    EXPECT_EQ(taken(), (Steps{"start LASTKEEP 0 preset 6"}));
}

TEST_F(CampaignSteps, EachEventTakesItsSteps) {
    struct Case {
        const char* what;
        std::vector<Scenario> scenarios;
        int event, index;
        // The first entry is what the event itself causes; each later one is what a single
        // runCampaignStep adds.
        std::vector<Steps> steps;  // what each step shows, a viewer's close between two
    };
    // Winning a scenario before the last shows its after-text, then the heroes, and only then the
    // video and text of the next scenario. Winning the last leads to the menu. Where a text is
    // missing or unnamed no viewer opens, so the steps run on to the following stop without a
    // close.
    const Case cases[] = {
        {"the last scenario won, with its after-text",
         {{"LASTKEEP"}, {"FRAY", "", "WONV", "", "END"}},
         kCampaignWon, 1,
         {{"music off", "video WONV 149", "page", "text END.txt \"Victory\""}, {"menu"}}},
        {"the last scenario won, without one",
         {{"LASTKEEP"}, {"FRAY", "", "WONV"}},
         kCampaignWon, 1,
         {{"music off", "video WONV 149", "menu"}}},
        {"a scenario before the last won, no reward",
         {{"LASTKEEP", "", "", "", "W0"}, {"FRAY", "V1", "", "CH1"}},
         kCampaignWon, 0,
         {{"page", "music 0", "text W0.txt \"Victory\""},
          {"heroes 0"},
          {"music off", "video V1 181", "music 0", "text CH1.txt \"Chapter 2\""},
          {"start FRAY 1 preset 0"}}},
        {"scenario 3 lost",
         {{"LASTKEEP"}, {"FRAY"}, {"FRAY"}, {"LASTKEEP", "", "", "CH3"}},
         kCampaignLost, 3,
         {{"page", "music 0", "text LOSS3.txt \"Defeat\""}, {"text CH3.txt \"Chapter 4\""}, {"start LASTKEEP 3 preset 4"}}},
        {"a loaded game goes on; empty names start at once",
         {{"LASTKEEP"}, {"FRAY"}},
         kCampaignContinue, 1,
         {{"page", "start FRAY 1 preset 0"}}},
        {"a named text that is missing starts at once",
         {{"LASTKEEP"}, {"FRAY"}},
         kCampaignLost, 1,
         {{"page", "music 0", "start FRAY 1 preset 0"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeCampaign(c.scenarios);
        // Present in every case, but named for index 3. The last row loses scenario 1, finds no
        // text of its own and so starts at once.
        testenv::writeFile("CAMPAIGN/TEST/LOSS3.TXT", "Again.");
        // The 2-bit field in bits 5 and 6 picks the preset: 0x60 shifted right by 5 is 3, which
        // gives preset 4. The options belong to index 3, and the other starts in the table report
        // preset 0.
        writeOptions(3, 0x60);  // 3: preset 4
        runningAt(c.index, c.scenarios[size_t(c.index)].folder);
        openCampaignScreen(c.event);
        for (size_t s = 0; s < c.steps.size(); ++s) {
            // Skipped for the first entry, whose steps openCampaignScreen has already run.
            if (s) runCampaignStep();
            EXPECT_EQ(taken(), c.steps[s]) << "step " << s;
        }
        // Texts left over from one case would turn up in the next and undo the rows that depend on
        // a missing file.
        std::filesystem::remove_all("CAMPAIGN/TEST");
    }
}

TEST_F(CampaignSteps, AWonScenariosRewardOpensTheUpgradeBeforeTheHeroes) {
    writeCampaign({{"LASTKEEP"}, {"FRAY"}});
    CampaignReward r{};
    r.count = 1;
    // This pair is accepted. The second half of the test puts 9 in its first place, which is
    // refused, and the steps then go from the music straight to the heroes.
    r.pair[0] = {2, 3};
    testenv::writeFile("CAMPAIGN/TEST/REWARD0.DAT", std::string(reinterpret_cast<const char*>(&r), sizeof r));
    runningAt(0, "LASTKEEP");
    openCampaignScreen(kCampaignWon);
    EXPECT_EQ(taken(), (Steps{"page", "music 0", "upgrade 1"}));
    runCampaignStep();
    EXPECT_EQ(taken(), (Steps{"heroes 0"}));
    // The move to the next scenario has happened by the time the heroes are shown, before its
    // video or text.
    EXPECT_EQ(g.campaignScenario, 1);
    EXPECT_STREQ(scenarioName(), "FRAY");

    // A reward the game refuses skips the upgrade.
    r.pair[0] = {9, 3};
    testenv::writeFile("CAMPAIGN/TEST/REWARD0.DAT", std::string(reinterpret_cast<const char*>(&r), sizeof r));
    // The first half moved the campaign on to scenario 1, so it is put back to 0 before the same
    // victory is sent again.
    runningAt(0, "LASTKEEP");
    openCampaignScreen(kCampaignWon);
    EXPECT_EQ(taken(), (Steps{"page", "music 0", "heroes 0"}));
}

TEST_F(CampaignSteps, AFileThatCannotBeUsedGivesTheNoticeAndTheMenuWithNothingChanged) {
    struct Case {
        const char* what;
        // Damages one thing in a file that is otherwise good, so that a refusal can be due to
        // nothing else.
        void (*spoil)(CampaignFile&);
    };
    const Case cases[] = {
        {"a count of 0", [](CampaignFile& f) { f.scenarioCount = 0; }},
        {"an unended name", [](CampaignFile& f) { std::memset(f.textBefore[0], 'X', 9); }},
        {"a scenario of the count missing", [](CampaignFile& f) { f.scenario[1][0] = 0; }},
        {"a scenario folder that leaves its folder", [](CampaignFile& f) { rec::setName(f.scenario[0], ".."); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeCampaign({{"LASTKEEP"}, {"FRAY"}});
        CampaignFile f{};
        std::string bytes = testenv::readFile("CAMPAIGN/TEST/CAMPAIGN.DAT");
        // The file was written just above as one whole CampaignFile, so there are enough bytes to
        // copy.
        std::memcpy(&f, bytes.data(), sizeof f);
        c.spoil(f);
        writeFileOf(f);
        g.campaignFlag = 0;
        g.campaignScenario = 0;
        // Starting, winning and going on must all refuse the file, and each must leave the flag
        // and the index as they were.
        for (int event : {int(kCampaignStart), int(kCampaignWon), int(kCampaignContinue)}) {
            openCampaignScreen(event);
            EXPECT_EQ(taken(), (Steps{"notice Campaign", "menu"})) << "event " << event;
            EXPECT_EQ(g.campaignFlag, 0);
            EXPECT_EQ(g.campaignScenario, 0);
        }
    }
    std::filesystem::remove("CAMPAIGN/TEST/CAMPAIGN.DAT");
    openCampaignScreen(kCampaignLost);
    EXPECT_EQ(taken(), (Steps{"notice Campaign", "menu"})) << "no file at all";
    // The refusal ended the run, so a late close of a viewer must not set off steps from a
    // campaign that was given up.
    runCampaignStep();
    EXPECT_EQ(taken(), Steps{}) << "a step asked for after the machine stopped does nothing";
}

TEST_F(CampaignSteps, TheMainMenuEndsTheCampaign) {
    writeCampaign({{"LASTKEEP"}});
    // Set by hand, as if a campaign were running when the player came back to the menu.
    g.campaignFlag = 1;
    ASSERT_EQ(openMainMenuScreen(), 0);
    EXPECT_EQ(g.campaignFlag, 0) << "a game begun from the menu is no campaign's";
    EXPECT_STREQ(campaignName(), "");
}

// The campaign's texts open on its page below the page's heading, which
// stays whole in view, at each size: the introduction in the picture viewer
// and a scenario's text in the paged viewer.
TEST_F(CampaignSteps, TheTextsOpenBelowThePagesHeading) {
    for (const auto& [w, h] : {std::pair{640, 480}, std::pair{800, 600}, std::pair{1024, 768}}) {
        SCOPED_TRACE(w);
        // The display's size is fixed when the kit opens. SetUp has already opened 640 by 480; for
        // the other sizes the fixture is taken down and built again by hand, with the port set
        // anew because TearDown withdrew it.
        if (w != 640) {
            TearDown();
            KitScreens::SetUp();
            openKitGame(w, h);
            if (HasFatalFailure()) return;
            linkWhatIsMissing(samplesDir());
            registerGamePaths();
            setCampaignPort(&port);
        }
        writeCampaign({{"SPECK", "", "", "BEFORE"}});
        if (HasFatalFailure()) return;
        // A plain CampaignPort and not the recording one, so that the page and the viewers really
        // open and can be measured.
        CampaignPort game;
        game.openPage();
        ASSERT_EQ(xScreenStack.base.layoutId, kCampaignPage);
        xScreenStack.xRedrawDirty();
        const auto* heading = dynamic_cast<const xcLabel*>(xScreenStack.xFindCtrl(1));
        ASSERT_NE(heading, nullptr);
        ASSERT_STREQ(heading->text, "Test Run");
        // The heading's ink: every pixel of its colours in the band it stands in.
        std::vector<std::pair<int, int>> ink;
        // The ink is noted before a viewer opens. Afterwards the same pixels must still have the
        // heading's colour, which shows a covered letter even where the popup's frame only touches
        // the band.
        for (int y = heading->y1; y < heading->y1 + 50; ++y)
            for (int x = 0; x < w; ++x) {
                // Rows are a pitch apart, not a display width apart, so the offset is y times the
                // pitch plus x.
                const uint8_t p = xDisplay.xPixels()[size_t(y) * size_t(xDisplay.pitch) + size_t(x)];
                if (p == heading->colour) ink.push_back({x, y});
            }
        // With no ink found, the check for covered pixels would pass without testing anything.
        ASSERT_GT(ink.size(), 20u) << "no heading drawn";
        for (bool withPicture : {true, false}) {
            SCOPED_TRACE(withPicture ? "picture viewer" : "text viewer");
            ASSERT_TRUE(game.showText("The start", withPicture ? "CAMPN.TXT" : "BEFORE.txt", withPicture));
            xScreenStack.xRedrawDirty();
            ASSERT_EQ(xScreenStack.depth, 1);
            const xcPopupScreen& popup = xScreenStack.popups[0];
            EXPECT_LE(popup.y + popup.height, h) << "the viewer is whole on the display";
            // Counts the pixels that changed: each comparison adds 1 when the heading's colour is
            // gone from its place.
            int covered = 0;
            for (const auto& [x, y] : ink)
                covered += xDisplay.xPixels()[size_t(y) * size_t(xDisplay.pitch) + size_t(x)] != heading->colour;
            EXPECT_EQ(covered, 0) << "the viewer at y " << popup.y << " covers the heading";
            testenv::keepScreenshot(std::string("campaign_") + (withPicture ? "intro" : "text") + "_" +
                                    std::to_string(w));
            xScreenStack.xClosePopup();
            xScreenStack.xRedrawDirty();
        }
    }
}

// ---- the choice dialog ------------------------------------------------------------------

class CampaignPicker : public CampaignSteps {};

TEST_F(CampaignPicker, TheDifficultyIsBackToNormalAtEveryOpening) {
    ASSERT_EQ(openCampaignPickerScreen(), 0);
    EXPECT_TRUE(xGetCtrlCheck(14));
    xSetRadioOn(15);
    // The radio button and the difficulty are held apart, so both are changed here and both must
    // be back to normal after the dialog opens again.
    gCampaignDifficulty = 2;
    xScreenStack.xClosePopup();
    ASSERT_EQ(openCampaignPickerScreen(), 0);
    EXPECT_EQ(gCampaignDifficulty, 1);
    EXPECT_TRUE(xGetCtrlCheck(14));
    EXPECT_FALSE(xGetCtrlCheck(15));
}

TEST_F(CampaignPicker, CampaignsFollowTheirWorldAndADoubleClickChooses) {
    // Another world with a campaign of its own.
    WorldHeader h{};
    rec::setName(h.id, "Isles");
    rec::setName(h.displayName, "Isles");
    testenv::writeFile("WORLD/ISLES.DAT", std::string(reinterpret_cast<const char*>(&h), sizeof h));
    writeCampaign({{"LASTKEEP"}});
    // Five letters and four zero bytes make the nine bytes of a whole name. The case differs from
    // the world's own "Isles", and the two must still be matched.
    testenv::writeFile("CAMPAIGN/TEST/WORLD.DAT", std::string("ISLES") + std::string(4, '\0'));
    // writeCampaign has chosen TEST. The choice is emptied so that the name checked at the end can
    // come only from the double click.
    setCampaignName("");

    auto titles = [](int line) {
        std::vector<std::string> out;
        for (const CampaignChoiceLine& l : listCampaignsForWorld(line)) out.push_back(l.title);
        return out;
    };
    EXPECT_EQ(titles(0), (std::vector<std::string>{"The Last Keep"})) << "TRIAL has no WORLD.DAT";
    int isles = -1;
    ASSERT_EQ(openCampaignPickerScreen(), 0);
    auto* worlds = dynamic_cast<xcListCtrl*>(xScreenStack.xFindCtrl(2));
    ASSERT_NE(worlds, nullptr);
    // The place of the added world in the list is looked up by its name and not assumed.
    for (int i = 0; i < worlds->count; ++i)
        if (xGetListText(2, i) == std::string("Isles")) isles = i;
    ASSERT_GE(isles, 0);
    EXPECT_EQ(titles(isles), (std::vector<std::string>{"Test Run"}));

    // The preselected default world lists TRIAL; a double click on it
    // starts it.
    auto* campaigns = dynamic_cast<xcListCtrl*>(xScreenStack.xFindCtrl(3));
    ASSERT_NE(campaigns, nullptr);
    ASSERT_EQ(campaigns->count, 1);
    xSetListSel(3, 0);
    // The line is selected first, then the event that a double click would cause is posted and
    // pumped through the queue.
    screeninput::post(xEV_LINE_ACTIVATED, 3, 0, 0);
    screeninput::pump();
    EXPECT_STREQ(campaignName(), "TRIAL");
    EXPECT_EQ(campaignEventNow(), kCampaignStart);
    EXPECT_EQ(taken(), (Steps{"page", "music 0", "picture CAMPN.TXT \"The Last Keep\""}));
}

// A WORLD.DAT too short to name a world (a few bytes, or none) leaves its
// campaign out of every world's list, and the dialog says which file and
// why as it opens; a whole one places the campaign again.
TEST_F(CampaignPicker, ACampaignWhoseWorldFileIsShortIsLeftOutWithTheReason) {
    writeCampaign({{"LASTKEEP"}});
    setCampaignName("");
    const std::string reason = "The file CAMPAIGN\\TEST\\WORLD.DAT is too short.";
    // Three bytes and no bytes at all: a file that exists but is empty counts as too short, which
    // is not the same as having no WORLD.DAT.
    for (const std::string& bytes : {std::string("Isl"), std::string()}) {
        testenv::writeFile("CAMPAIGN/TEST/WORLD.DAT", bytes);
        std::vector<std::string> refused;
        const std::vector<CampaignChoiceLine> lines = listCampaignsForWorld(0, &refused);
        ASSERT_EQ(lines.size(), 1u) << bytes.size() << " bytes";
        EXPECT_EQ(lines[0].folder, "TRIAL");
        EXPECT_EQ(refused, std::vector<std::string>{reason}) << bytes.size() << " bytes";
    }

    int shown = -1;
    // Opening the dialog waits inside the notice, so the test acts from the timer. The first step
    // does nothing, the second notes which screen is up and the third presses OK, without which
    // the opening would not return. The second step writes to a local, so the steps must be
    // finished before this test ends.
    ticksteps::armSteps({[] {}, [&] { shown = xScreenStack.xGetScreenId(); }, [] {
                             xcEvent ev;
                             ev.xSet(xEV_ACTIVATED, kNoticeOkButton, 0, -1, -1, -1, -1);
                             ev.xPost();
                         }});
    ASSERT_EQ(openCampaignPickerScreen(), 0);
    xShellKillTimer(1);
    EXPECT_TRUE(ticksteps::stepsDone());
    EXPECT_EQ(shown, kNoticeScreen);
    EXPECT_STREQ(lastNoticeTitle(), "Campaign");
    EXPECT_EQ(std::string(lastNoticeText()), reason);
    // Once OK is pressed the notice is gone and the dialog below it is the screen on top.
    EXPECT_NE(xScreenStack.xGetScreenId(), kNoticeScreen);
    // The dialog stays, without the campaign.
    auto* campaigns = dynamic_cast<xcListCtrl*>(xScreenStack.xFindCtrl(3));
    ASSERT_NE(campaigns, nullptr);
    EXPECT_EQ(campaigns->count, 1);

    // Nine bytes again, now naming the default world, so both TRIAL and TEST are listed and
    // nothing is refused.
    testenv::writeFile("CAMPAIGN/TEST/WORLD.DAT", std::string("Realm") + std::string(4, '\0'));
    std::vector<std::string> refused;
    EXPECT_EQ(listCampaignsForWorld(0, &refused).size(), 2u);
    EXPECT_TRUE(refused.empty());
}

// The kit's world file of the default world (its identifier and name both
// "Realm") is the list's first line already: every world is listed once, the
// default line is preselected and lists the campaigns without WORLD.DAT.
// The difficulty's radio buttons read on or off at a glance: the middle of
// the chosen one's box is dark where the others' is light (the 3-D mark of
// the face colour drawn on the face colour read neither way).
// The difficulty radios' captions are written as the other radio labels
// are, plain in their colour; a locked one (the introduction's, once the
// campaign runs) in a dimmer colour than a usable one.
TEST_F(CampaignPicker, TheDifficultyCaptionsArePlainAndALockedOneIsDim) {
    // The colours a radio's caption shows in, on the popup's black ground.
    auto captionColours = [](int32_t id) {
        // A set, so the result says which colours occur and not how often. A shadow or an outline
        // on the letters would show up as a second entry.
        std::set<int> colours;
        auto* c = dynamic_cast<xcCheckBox*>(xScreenStack.xFindCtrl(id));
        EXPECT_NE(c, nullptr) << id;
        if (!c) return colours;
        // The caption begins to the right of the box, which is as wide as the control is high,
        // with 2 pixels between. The screen's origin is added because the control's position is
        // local to the popup.
        const int32_t x0 = xScreenStack.originX + c->xLeft() + c->height + 2,
                      y0 = xScreenStack.originY + c->xTop() - 2;
        // The 10 extra pixels take in ink that runs past the measured end of the text.
        const int32_t w = xGetTextWidth(c->caption, c->fontId) + 10;
        for (int32_t y = y0; y < y0 + c->height + 4; ++y)
            for (int32_t x = x0; x < x0 + w; ++x) {
                const uint8_t p = xDisplay.xPixels()[size_t(y) * size_t(xDisplay.pitch) + size_t(x)];
                // Colour 10 is the ground behind the caption and is left out.
                if (p != 10) colours.insert(p);
            }
        return colours;
    };
    auto brightness = [](int colour) {
        return xPalette.colours[colour][0] + xPalette.colours[colour][1] + xPalette.colours[colour][2];
    };
    ASSERT_EQ(openCampaignPickerScreen(), 0);
    xScreenStack.xRedrawDirty();
    for (int32_t id = 13; id <= 15; ++id) {
        auto* c = dynamic_cast<xcCheckBox*>(xScreenStack.xFindCtrl(id));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(captionColours(id), (std::set<int>{c->textColour})) << "radio " << id << " " << c->caption;
    }
    xScreenStack.xClosePopup();
    // The introduction's radios: usable before play for another text, locked
    // for the introduction itself.
    writeCampaign({{"SPECK"}});
    // The same viewer is opened with two files: with the introduction's name the radios are
    // locked, with another name they are usable.
    for (const char* file : {"OTHER.TXT", "CAMPN.TXT"}) {
        SCOPED_TRACE(file);
        testenv::writeFile(std::string("CAMPAIGN/TEST/") + file, "Words.");
        ASSERT_EQ(openPictureTextScreen("Title", file, kFolderCampaign, nullptr), 0);
        xScreenStack.xRedrawDirty();
        for (int32_t id = 9; id <= 11; ++id) {
            auto* c = dynamic_cast<xcCheckBox*>(xScreenStack.xFindCtrl(id));
            ASSERT_NE(c, nullptr);
            const std::set<int> shown = captionColours(id);
            // Exactly one colour is required before it is read, since taking the first entry of an
            // empty set would be invalid.
            ASSERT_EQ(shown.size(), 1u) << "radio " << id << ": one plain colour";
            if (c->state == xSTATE_DISABLED) {
                // A locked caption must be darker by more than a quarter: if the usual colour adds
                // up to 120, the locked one has to stay below 90.
                EXPECT_LT(brightness(*shown.begin()), brightness(c->textColour) * 3 / 4) << "radio " << id;
            }
            else
                EXPECT_EQ(*shown.begin(), c->textColour) << "radio " << id;
        }
        testenv::keepScreenshot(std::string("campaign_levels_") + file);
        xScreenStack.xClosePopup();
    }
}

TEST_F(CampaignPicker, TheChosenDifficultyReadsOnAndTheOthersOff) {
    ASSERT_EQ(openCampaignPickerScreen(), 0);
    xScreenStack.xRedrawDirty();
    auto middle = [](int32_t id) {
        auto* c = dynamic_cast<xcControl*>(xScreenStack.xFindCtrl(id));
        EXPECT_NE(c, nullptr) << id;
        if (!c) return 0;
        // The box's inner four by four pixels, as the palette shows them.
        const int32_t s = c->height, x = xScreenStack.originX + c->xLeft() + s / 2 - 2,
                      y = xScreenStack.originY + c->xTop() + s / 2 - 2;
        int sum = 0;
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i) {
                const uint8_t p = xDisplay.xPixels()[size_t(y + j) * size_t(xDisplay.pitch) + size_t(x + i)];
                sum += xPalette.colours[p][0] + xPalette.colours[p][1] + xPalette.colours[p][2];
            }
        // The average over 16 pixels of the three colour parts added together. Each part goes up
        // to 63, which gives the top value of 189.
        return sum / 16;  // 0..189 (6-bit colours)
    };
    // Each radio is switched on in turn and compared with the two others, so the result does not
    // depend on which one was chosen at the opening. The gap asked for is almost half of the whole
    // range.
    for (int32_t on : {14, 13, 15}) {
        xSetRadioOn(on);
        xScreenStack.xRedrawDirty();
        for (int32_t id = 13; id <= 15; ++id)
            if (id != on) {
                EXPECT_GE(middle(id) - middle(on), 90) << "radio " << on << " on, " << id << " off";
            }
    }
    testenv::keepScreenshot("campaign_choice_radios_640");
}

TEST_F(CampaignPicker, EachWorldIsListedOnce) {
    WorldHeader realm{}, isles{};
    // Spelled in capitals where the default world's line reads "Realm". Both mean the same world,
    // and it must not get a second line.
    rec::setName(realm.id, "REALM");
    rec::setName(realm.displayName, "Realm");
    rec::setName(isles.id, "Isles");
    rec::setName(isles.displayName, "Isles");
    testenv::writeFile("WORLD/REALM.DAT", std::string(reinterpret_cast<const char*>(&realm), sizeof realm));
    testenv::writeFile("WORLD/ISLES.DAT", std::string(reinterpret_cast<const char*>(&isles), sizeof isles));
    ASSERT_EQ(openCampaignPickerScreen(), 0);
    auto* worlds = dynamic_cast<xcListCtrl*>(xScreenStack.xFindCtrl(2));
    ASSERT_NE(worlds, nullptr);
    std::vector<std::string> lines;
    for (int i = 0; i < worlds->count; ++i) lines.push_back(xGetListText(2, i));
    // The first line stays where it is, because the default world has to come first. The rest are
    // sorted so that the check does not depend on the order in which the files are found.
    std::sort(lines.begin() + 1, lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"Realm", "Isles"}));
    EXPECT_EQ(xGetListSel(2), 0) << "the default world preselected";
    auto* campaigns = dynamic_cast<xcListCtrl*>(xScreenStack.xFindCtrl(3));
    ASSERT_NE(campaigns, nullptr);
    EXPECT_EQ(campaigns->count, 1) << "TRIAL, which has no WORLD.DAT";
    testenv::keepScreenshot("campaign_choice_640");
}

}  // namespace
