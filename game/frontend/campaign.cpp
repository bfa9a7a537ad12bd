/*
 * Runs a campaign between its scenarios as a small state machine: an event (start, continue, won,
 * lost, over) and a step number that `doStep` maps to one action. `openCampaignScreen` sets the
 * event, opens the page and runs the first step; a step that opens a screen stops the loop, and
 * that screen's close calls `runCampaignStep` for the next. The sequence ends when a scenario
 * starts or the main menu opens, which clears `gRun.running`. Effects on screen, sound and game
 * start go through a `CampaignPort`, which can be replaced. The step shares the current scenario
 * index with the rest of the game through `g.campaignScenario`.
 */
#include "game/frontend/campaign.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/debug_log.h"
#include "engine/core/file.h"
#include "engine/core/text_table.h"
#include "engine/gfx/font_list.h"
#include "engine/gfx/primitives.h"
#include "engine/platform/files.h"
#include "engine/tavr.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/label.h"
#include "engine/ui/screen.h"
#include "engine/ui/screen_placement.h"
#include "engine/ui/screen_stack.h"
#include "game/frontend/main_menu.h"
#include "game/frontend/set_screens.h"
#include "game/frontend/setup_page.h"
#include "game/map/army_figure.h"
#include "game/screens/file_chooser.h"
#include "game/screens/main_screen.h"
#include "game/screens/notice.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/screens/screen_presenter.h"
#include "game/screens/sound_cues.h"
#include "game/screens/text_viewers.h"
#include "game/screens/video.h"
#include "game/state/campaign_items.h"
#include "game/state/campaign_state.h"
#include "game/state/data_dir.h"
#include "game/state/game_options.h"
#include "game/state/game_record.h"
#include "game/state/record_io.h"
#include "game/state/scenario_header.h"
#include "game/state/text_format.h"

namespace {

constexpr int kTextCarried = 127, kTextBadCampaign = 128, kTextScenarioTitle = 129, kTextWonTitle = 130,
              kTextLostTitle = 131;
// The page's heading (the campaign's title) and the room kept under it.
constexpr int32_t kPageHeading = 1, kBelowHeadingGap = 4;

// `running` from the campaign page's opening until the machine hands over
// (a scenario starts, the main menu opens): a step asked for outside that
// does nothing.
struct Machine {
    int event = kCampaignStart;
    int step = -1;
    bool running = false;
} gRun;

CampaignPort gGamePort;
// The presenter opens the campaign page through this file.
const bool gOpenerGiven = (setCampaignPageOpener(openCampaignScreen), true);
// A borrowed pointer: whoever sets a port keeps it alive while it is in use. Null means the game's
// own port.
CampaignPort* gPort = nullptr;
CampaignPort& port() { return gPort ? *gPort : gGamePort; }

bool campaignFileExists(const std::string& name) {
    xcFile f;
    return !name.empty() && f.xOpen(name.c_str(), xFILE_READ, kFolderCampaign) != 0;
}

int scenarioIndex() { return g.campaignScenario; }

// Notice 128 and the main menu: the machine stops.
void badCampaign() {
    // Cleared first, so a screen that closes later cannot run another step on a campaign that has
    // been given up.
    gRun.running = false;
    xLog(0, "campaign: CAMPAIGN.DAT of %s cannot be used\n", campaignName());
    port().notice(xTextTable.xGetText(kTextBadCampaign, 0), xTextTable.xGetText(kTextBadCampaign, 1));
    port().openMainMenu();
}

// The file, or the notice and the main menu when it cannot be read or
// has no scenario at `index`.
bool fileOrNotice(CampaignFile& file, int index) {
    // The index is tested here because the callers go on to use it on the file's per-scenario
    // arrays. On false the main menu has already been asked for, so a caller has to stop and not
    // report a skipped step.
    if (readCampaignFile(file) && index >= 0 && index < file.scenarioCount) return true;
    badCampaign();
    return false;
}
bool fileOrNotice(CampaignFile& file) { return fileOrNotice(file, scenarioIndex()); }

// A text of the campaign folder: true when its viewer opened (its close
// runs the next step); false when there is none to show.
bool showNamedText(const std::string& title, const std::string& base, bool withPicture = false) {
    // An empty name, a missing file and a viewer that fails to open all give false, which makes
    // the caller's step count as showing nothing and lets the campaign move on.
    if (base.empty()) return false;
    // A picture text comes with its extension in the name, as CAMPN.TXT does; other names get
    // ".txt" here, so LOSS2 becomes LOSS2.txt.
    const std::string file = base + (withPicture ? "" : ".txt");
    if (!campaignFileExists(file)) {
        xLog(1, "campaign: the text %s is missing\n", file.c_str());
        return false;
    }
    return port().showText(title, file, withPicture);
}

void scenarioVideo(const CampaignFile& file) {
    const std::string video = campaignFileName(file.videoBefore[scenarioIndex()]);
    if (video.empty()) return;
    // The music is silenced for the length of the video and started again after it. With no video
    // named, the function has already returned and the music plays on.
    port().stopMusic();
    port().playVideo(video, kVideoBeforeFlags);
    port().playMusic(0);
}

// The scenario's video and its text; true when the text's viewer waits.
bool scenarioVideoAndText(const CampaignFile& file) {
    scenarioVideo(file);
    // The index counts from 0 and the title from 1, so index 2 is shown as scenario 3.
    const std::string title = formatTextNumber(xTextTable.xGetText(kTextScenarioTitle, 0), scenarioIndex() + 1);
    return showNamedText(title, campaignFileName(file.textBefore[scenarioIndex()]));
}

// Makes the file's scenario at the current index the game's scenario, so `g.campaignScenario` has
// to be set before the call. An empty or refused name gives false and leaves `randomScenario` as
// it was.
bool setScenarioOfIndex(const CampaignFile& file) {
    const std::string name = campaignFileName(file.scenario[scenarioIndex()]);
    if (name.empty() || !setScenarioName(name.c_str())) return false;
    g.randomScenario = 0;
    return true;
}

void startScenario() {
    // From here the game has control; a late call of `runCampaignStep` finds the machine stopped
    // and does nothing.
    gRun.running = false;
    g.hintFlags[0] = 0;
    if (!readScenarioSides()) {
        xLog(0, "campaign: the sides of %s could not be read\n", scenarioName());
        port().notice(xTextTable.xGetText(kTextBadCampaign, 0), xTextTable.xGetText(kTextBadCampaign, 1));
        port().openMainMenu();
        return;
    }
    // The preset stays 0 when the campaign has no options for this scenario; otherwise it is
    // derived from the options just read.
    g.difficultyPreset = 0;
    if (readCampaignOptions(scenarioIndex(), g.Options))
        g.difficultyPreset = int16_t(campaignDifficultyPreset(g.Options.byte[1]));
    xLog(0, "campaign: %s starts scenario %d, %s\n", campaignName(), scenarioIndex(), scenarioName());
    port().startScenario();
}

// The after-text of the current scenario (event 2 and event 5's first
// step), with the scenario's folder listed under the campaign's world.
bool afterText(const CampaignFile& file) {
    const std::string world = campaignFileName(file.worldType);
    // Still the finished scenario's name: this runs at step 0, before step 2 of a win sets the
    // next one. A WORLD.DAT that cannot be written is logged and the text is shown all the same.
    const std::string scenario = scenarioName();
    if (!scenario.empty() && !world.empty()) {
        if (!writeScenarioWorldFile(("SCENARIO\\" + scenario + "\\WORLD.DAT").c_str(), 0, world.c_str()))
            xLog(0, "campaign: WORLD.DAT of %s cannot be written\n", scenario.c_str());
    }
    return showNamedText(xTextTable.xGetText(kTextWonTitle, 0), campaignFileName(file.textAfter[scenarioIndex()]));
}

// One step; true when a screen waits whose close runs the next one.
bool doStep() {
    // The file is read afresh in the steps that need it, as nothing of it is kept while a screen
    // waits. True also covers a machine that has stopped, so the loop in `runCampaignStep` ends in
    // both cases.
    CampaignFile file;
    const int e = gRun.event, s = gRun.step;
    if (e == kCampaignStart && s == 0) {
        // Index 0 and not the current one: until step 1 resets it, `g.campaignScenario` may still
        // hold the value of an earlier game.
        if (!fileOrNotice(file, 0)) return true;
        port().playMusic(0);
        return showNamedText(file.title, "CAMPN.TXT", true);
    }
    if (e == kCampaignStart && s == 1) {
        if (!fileOrNotice(file, 0)) return true;
        // The index is set before `setScenarioOfIndex` and `scenarioVideoAndText`, which both read
        // it from the record. Heroes carried from an earlier campaign go with the cleared
        // `gCampaignState`.
        g.campaignScenario = 0;
        g.campaignFlag = 1;
        rec::setName(g.campaignName, campaignName());
        gCampaignState = CampaignState{};
        gCampaignProgress = gCampaignDifficulty;
        // The comma form stops the machine and answers true in one statement; false would ask for
        // a further step.
        if (!setScenarioOfIndex(file)) return badCampaign(), true;
        return scenarioVideoAndText(file);
    }
    // The last step of the four events that lead into play. Continue has the fewest steps before
    // it, one, and a win the most, four.
    if ((e == kCampaignStart && s == 2) || (e == kCampaignContinue && s == 1) || (e == kCampaignWon && s == 4) ||
        (e == kCampaignLost && s == 2)) {
        startScenario();
        return true;
    }
    if (e == kCampaignContinue && s == 0) {
        if (!fileOrNotice(file)) return true;
        return scenarioVideoAndText(file);
    }
    if ((e == kCampaignOver || e == kCampaignWon) && s == 0) {
        if (!fileOrNotice(file)) return true;
        // The video after a won scenario stops the music, so a win starts it again here.
        if (e == kCampaignWon) port().playMusic(0);
        return afterText(file);
    }
    if (e == kCampaignOver && s == 1) {
        gRun.running = false;
        port().openMainMenu();
        return true;
    }
    if (e == kCampaignWon && s == 1) {
        CampaignReward reward;
        // A reward that cannot be read or is empty is passed over, and the next step follows at
        // once. Otherwise the upgrade screen is expected to run it on closing.
        if (readCampaignReward(scenarioIndex(), reward) && reward.count > 0) return port().openArmyUpgrade(reward);
        return false;
    }
    if (e == kCampaignWon && s == 2) {
        // Checks that the next scenario exists before anything changes. `openCampaignScreen` turns
        // a win of the last scenario into the end of the campaign, so failing here means the file
        // no longer fits.
        if (!fileOrNotice(file, scenarioIndex() + 1)) return true;
        collectCarriedHeroes();
        // From this step on the index names the next scenario: after winning index 0, steps 3 and
        // 4 show and start index 1. The after-text and the reward, steps 0 and 1, had to come
        // earlier because they belong to the old index.
        g.campaignScenario = int16_t(scenarioIndex() + 1);
        if (!setScenarioOfIndex(file)) return badCampaign(), true;
        return port().openCarriedHeroes();
    }
    if ((e == kCampaignWon && s == 3) || (e == kCampaignLost && s == 1)) {
        if (!fileOrNotice(file)) return true;
        // A loss keeps the index, so the same scenario is set again and replayed. A win has
        // already set its scenario in step 2.
        if (e == kCampaignLost && !setScenarioOfIndex(file)) return badCampaign(), true;
        return scenarioVideoAndText(file);
    }
    if (e == kCampaignLost && s == 0) {
        port().playMusic(0);
        char name[16];
        std::snprintf(name, sizeof name, "LOSS%d", scenarioIndex());
        return showNamedText(xTextTable.xGetText(kTextLostTitle, 0), name);
    }
    // An unknown pair answers true, which ends the loop instead of counting on through further
    // unknown steps.
    xLog(0, "campaign: no step %d of event %d\n", s, e);
    return true;
}

void textClosed() { runCampaignStep(); }

uint16_t pageEvent(xcEvent* ev) {
    if (ev->type == xEV_KEY) commonScreenEvent(*ev, kScreenshotStep);
    return 0;
}

void pageRefresh(xcScreen*) { xScreenStack.xRedrawDirty(); }

// ---- popup 50 -------------------------------------------------------------------------

enum : int32_t { kChCount = 2, kChContinue = 6, kChQuit = 7, kChMenu = 8, kChSave = 9, kChFirstName = 10,
                 kChFirstSet = 13, kChFirstFigure = 3 };

// The count is held to 0..kCarriedHeroes because it bounds the use of the `carried` array below.
int carried() { return std::clamp<int>(gCampaignState.carriedCount, 0, kCarriedHeroes); }

void chFill() {
    const int n = carried();
    xSetCtrlText(kChCount, formatTextNumber(xTextTable.xGetText(kTextCarried, n == 1 ? 0 : 1), n).c_str());
    const int side = findCampaignSide();
    // All slots are written, those past the count with empty text, so no old text stays in them.
    for (int k = 0; k < kCarriedHeroes; ++k) {
        std::string name, set;
        if (k < n) {
            const CarriedHero& c = gCampaignState.carried[k];
            name = rec::nameOf(c.name);
            std::string setName;
            if (side >= 0) {
                // The sets of all sides lie in one array, `kHeroSetsPerSide` to a side. The hero's
                // set is clamped to 0..3 to keep the index within the side's own block.
                const HeroSetRecord& h = g.HeroSet[side * kHeroSetsPerSide + std::clamp<int>(c.heroSet, 0, 3)];
                setName = rec::nameOf(c.female ? h.femaleName : h.maleName);
            }
            char line[64];
            // Levels are stored from 0 and shown from 1: a stored 4 reads "(5)".
            std::snprintf(line, sizeof line, "%s (%d)", setName.c_str(), int(c.level) + 1);
            set = line;
        }
        xSetCtrlText(kChFirstName + k, name.c_str());
        xSetCtrlText(kChFirstSet + k, set.c_str());
    }
}

void chRefresh(xcScreen*) {
    for (int32_t id : {kChContinue, kChQuit, kChMenu, kChSave}) xSetCtrlState(id, 0);
    xScreenStack.xRedrawDirty();
}

void chDraw(int32_t kind, int32_t x, int32_t y, int32_t) {
    // The drawing kinds run on from `kChFirstFigure`, 3, so kind 4 is the hero in slot 1. Kinds
    // outside the slots are ignored.
    const int k = kind - kChFirstFigure;
    if (k < 0 || k >= kCarriedHeroes) return;
    const int side = findCampaignSide();
    if (k >= carried() || side < 0) {
        drawArmyFigure(int16_t(x), int16_t(y), kNoFigure, 0, -1);
        return;
    }
    const CarriedHero& c = gCampaignState.carried[k];
    // Figures go in pairs per hero set, male then female, from 16: set 0 male is 16, set 2 female
    // is 16 + 4 + 1 = 21, and the highest is 23.
    const int figure = 16 + 2 * std::clamp<int>(c.heroSet, 0, 3) + (c.female ? 1 : 0);
    drawArmyFigure(int16_t(x), int16_t(y), int16_t(figure), int16_t(side), -1);
}

uint16_t chEvent(xcEvent* ev) {
    if (ev->type == xEV_ACTIVATED) {
        switch (ev->id) {
            case kChContinue:
                // The popup goes first, since the next step may open a text viewer of its own and
                // would otherwise have its screen closed in place of this one.
                xCloseTopPopup();
                runCampaignStep();
                return 0;
            case kChQuit:
                askQuitProgram();
                return 0;
            case kChMenu:
                xCloseTopPopup();
                // Leaves the sequence for good; the campaign's remaining steps are not run.
                gRun.running = false;
                port().openMainMenu();
                return 0;
            case kChSave:
                // The popup is not closed and no step runs, so the player can still press Continue
                // afterwards. The scenario index has already moved on to the next scenario by now.
                openFileChooserScreen(1);
                return 0;
            default:
                return 0;
        }
    }
    commonScreenEvent(*ev, kScreenshotStep | kHelpStep);
    return 0;
}

}  // namespace

// ---- the game's own port ----------------------------------------------------------------

namespace {

// The display line below the page's heading (the campaign's title), with a
// small gap; -1 when the page is not the screen on top.
int32_t belowPageHeading() {
    // The heading can be measured just when the campaign page is the base screen with no popup
    // over it; in other cases -1 goes to the viewer as its position.
    if (xScreenStack.depth != 0 || !xScreenStack.baseLoaded || xScreenStack.base.layoutId != kCampaignPage) return -1;
    const auto* heading = dynamic_cast<const xcLabel*>(xScreenStack.xFindCtrl(kPageHeading));
    if (!heading) return -1;
    // An empty heading is measured by "Ag", so the room of one line is kept. A heading at 20 with
    // a height of 16 gives 20 + 16 + 4 = 40.
    const int32_t h = xGetTextHeight(heading->text[0] ? heading->text : "Ag", heading->fontId);
    return heading->y1 + h + kBelowHeadingGap;
}

}  // namespace

bool CampaignPort::showText(const std::string& title, const std::string& file, bool withPicture) {
    // Each text lies on the page below its heading, which stays readable.
    const int32_t below = belowPageHeading();
    const uint16_t r = withPicture
                           ? openPictureTextScreen(title.c_str(), file.c_str(), kFolderCampaign, textClosed, below)
                           : openTextViewerScreen(title.c_str(), file.c_str(), kFolderCampaign, textClosed, below);
    // `textClosed` is handed to the viewer as its close callback, which is how the next step gets
    // run. When the viewer fails to open, false makes the step loop go on by itself.
    return r == 0;
}

void CampaignPort::playVideo(const std::string& name, int flags) {
    // A missing or bad video is skipped and the campaign goes on.
    if (!::playVideo(name + ".SMK", kFolderCampaign, flags, -1, -1))
        xLog(0, "campaign: video %s.SMK (flags %d) not played\n", name.c_str(), flags);
}

void CampaignPort::playMusic(int situation) { ::playMusic(situation, -1, 0); }
// The leading `::` picks the free function; without it the method would call itself without end.
void CampaignPort::stopMusic() { ::stopMusic(); }
bool CampaignPort::openArmyUpgrade(const CampaignReward& reward) { return openCampaignArmyScreen(reward) == 0; }
bool CampaignPort::openCarriedHeroes() { return openCarriedHeroesScreen() == 0; }

void CampaignPort::openPage() {
    // The stack is emptied before the main screen and the set-up are reset, so the campaign page
    // becomes the base screen that `belowPageHeading` looks for.
    xScreenStack.xCloseAll();
    resetMainScreen();
    closeGameSetup();
    if (xTavr.width == 800) {
        // The offsets centre a 640 by 480 page: (800 - 640) / 2 = 80 and (600 - 480) / 2 = 60, and
        // for the wider mode 192 and 144. Other widths get no offset and no backdrop.
        xSetScreenOffset(80, 60);
        xSetScreenBackdrop(140, 800, 600);
    } else if (xTavr.width == 1024) {
        xSetScreenOffset(192, 144);
        xSetScreenBackdrop(141, 1024, 768);
    }
    const uint16_t r = xScreenStack.xOpenScreen(kCampaignPage, pageEvent, pageRefresh, screenCursor, nullptr, nullptr, -1);
    // Comes before the result is tested, so the placement is ended even when the page could not be
    // opened.
    xEndPlacement();
    if (r != 0) return;
    CampaignFile file;
    if (readCampaignFile(file)) xSetCtrlText(kPageHeading, file.title);
    pageRefresh(nullptr);
}

void CampaignPort::openMainMenu() {
    xScreenStack.xCloseAll();
    openMainMenuScreen();
}

void CampaignPort::notice(const std::string& title, const std::string& text) {
    openNoticeScreen(title.c_str(), text.c_str());
}

void CampaignPort::startScenario() { sendReadyForGame(); }

// Null brings the game's own port back.
void setCampaignPort(CampaignPort* p) { gPort = p; }

// Entry point for all events. The machine stays stopped through the checks and the video, so a
// step asked for meanwhile does nothing, and it is set running just before the page opens and step
// 0 is run.
void openCampaignScreen(int event) {
    gRun.event = event;
    gRun.step = -1;
    gRun.running = false;
    CampaignFile file;
    if (!fileOrNotice(file, event == kCampaignStart ? 0 : scenarioIndex())) return;
    if (event == kCampaignWon || event == kCampaignOver) {
        // A win of the last scenario becomes the end of the campaign: with 3 scenarios, index 2
        // gives 2 + 1 >= 3. Later tests use `gRun.event` for this reason, while `event` keeps what
        // was asked for.
        if (event == kCampaignWon && scenarioIndex() + 1 >= file.scenarioCount) gRun.event = kCampaignOver;
        const std::string video = campaignFileName(file.videoAfter[scenarioIndex()]);
        if (!video.empty()) {
            port().stopMusic();
            port().playVideo(video, kVideoAfterFlags);
        }
        // With no closing text there is nothing to show on the page, so the main menu opens
        // straight away and the machine is never set running.
        if (gRun.event == kCampaignOver && campaignFileName(file.textAfter[scenarioIndex()]).empty()) {
            xLog(0, "campaign: %s is over\n", campaignName());
            port().openMainMenu();
            return;
        }
    }
    xLog(0, "campaign: %s, event %d, scenario %d\n", campaignName(), gRun.event, scenarioIndex());
    gRun.running = true;
    port().openPage();
    runCampaignStep();
}

void runCampaignStep() {
    // Steps that show nothing run the next one at once; each event has at
    // most five.
    for (int guard = 0; guard < 8 && gRun.running; ++guard) {
        // The number goes up before the step runs, which is why an event begins at -1. After a
        // loss at index 1 with no LOSS1.txt, step 0 answers false and step 1 runs in the same
        // call.
        ++gRun.step;
        if (doStep()) return;
    }
}

void resetCampaignSteps() { gRun = Machine{}; }

int campaignEventNow() { return gRun.event; }
int campaignStepNow() { return gRun.step; }

uint16_t openCarriedHeroesScreen() {
    const uint16_t r = openScreenPopup(kCarriedHeroesLayout, chEvent, chRefresh, screenCursor, standardScreenNotify,
                                       chDraw);
    if (r) return r;
    // The texts are filled in once the popup is open, as its controls have to exist by then. A
    // failed opening returns its code, and the win sequence then goes on without the popup.
    chFill();
    chRefresh(nullptr);
    return 0;
}
