// A presenter for the rules' tests: it records what the rules ask of the
// presentation (status lines, event kinds, cues, the city screens' calls and
// the name of every call) and shows nothing. Its questions about the screen
// stack answer what a test set, else what the presenter it was installed
// over answers (the screens', in the test programs), else nothing is open. Installed on the running machine by
// `install` and taken off by `uninstall` (or when it goes), so that no test
// leaves it behind.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "game/rules/ruin_search.h"
#include "game/state/city_tool_records.h"
#include "game/state/game_presenter.h"
#include "game/state/machine_context.h"

namespace testenv {

// No call waits for a player: those that return something answer with a fixed value or from a
// field the test sets, so the rules run straight on. Set the answers before running the rule, then
// read the lists.
class RecordingPresenter : public GamePresenter {
public:
    RecordingPresenter() = default;
    // A copy would carry the installed mark too, and its destructor would run uninstall for an
    // installation it never made.
    RecordingPresenter(const RecordingPresenter&) = delete;
    RecordingPresenter& operator=(const RecordingPresenter&) = delete;
    ~RecordingPresenter() override { uninstall(); }

    void install() {
        // A second install would store this object as its own previous_, and topScreenNumber would
        // then call itself without end.
        if (installed_) return;
        previous_ = gMachine.presenter;
        setPresenter(this);
        installed_ = true;
    }
    void uninstall() {
        if (!installed_) return;
        // Puts the earlier presenter back only while this one is still current. If another was
        // installed over it, that one stays in place.
        if (gMachine.presenter == this) setPresenter(previous_);
        installed_ = false;
    }

    // Counts and the latest values of the city calls. The -1 in lastEventKind means that no report
    // has come yet.
    struct CityCalls {
        int refreshed = 0;       // refreshCityScreens
        int eventReports = 0;    // openCityEventScreen
        int lastEventKind = -1;  // 1 pillage, 2 sack
        int lastSoldCount = 0;
        CityEventRecord lastEvent{};
    };
    std::vector<MercenaryOffer> mercenaryOffers;  // openMercenaryOfferScreen
    bool mercenaryOfferOpens = false;

    // Names in the order the rules made the calls, which lets a test check the order across
    // different kinds of call.
    std::vector<std::string> calls;        // every call by name, in order
    std::vector<std::string> statusLines;  // addStatusMessage
    std::vector<int> eventKinds;           // addEventMessage
    std::vector<std::string> eventTexts;   // addEventMessage's text
    std::vector<int> eventValues;          // addEventMessage's value
    std::vector<int> soundCues;            // playSoundCue
    std::vector<int> stoppedCues;          // stopSoundCue
    std::vector<int> campaignResults;      // openCampaignPage
    std::vector<std::string> emailTurns;   // openEmailTurnScreen: "side base"
    CityCalls city;
    // One notice of either sort. timeout holds openNoticeScreen's timeout or openPassingNotice's
    // tenths, so read it together with passing.
    struct Notice {
        std::string title, text;
        int timeout;
        bool passing = false;  // openPassingNotice: nobody waits for it
    };
    std::vector<Notice> notices;                 // openNoticeScreen, openPassingNotice
    std::vector<RuinSearchRecord> ruinSearches;  // openRuinSearchScreen
    bool rewardChoiceOpens = false;   // what openRewardChoiceScreen answers
    bool abilitiesOpen = false;       // what openHeroAbilitiesScreen answers
    // Optional, so that a test can set 0 or false as a real answer, distinct from leaving the
    // question to the previous presenter.
    std::optional<int> top;        // what topScreenNumber answers
    std::optional<bool> mainOpen;  // what mainScreenOpen answers

    // The test's value comes first, then the previous presenter's answer, then 0. With top set to
    // 0, the previous presenter is not asked.
    int topScreenNumber() override {
        if (top) return *top;
        return previous_ ? previous_->topScreenNumber() : 0;
    }
    bool mainScreenOpen() override {
        if (mainOpen) return *mainOpen;
        return previous_ && previous_->mainScreenOpen();
    }
    // Also ends the wait for the players, so waitForPlayersOnTop answers false from here on.
    void closeEveryPopup() override {
        note("closeEveryPopup");
        waitShown = false;
    }
    // The network waits: the wait for the players counts as on top from its
    // opening to the next closeEveryPopup.
    bool waitShown = false;
    // Adds no name to calls; a test sees this one through waitShown.
    bool openWaitForPlayersScreen() override {
        waitShown = true;
        return true;
    }
    bool waitForPlayersOnTop() override { return waitShown; }
    int transferScreens = 0;  // openTransferScreen
    // Counted in transferScreens rather than named in calls, and reported as opened.
    bool openTransferScreen() override {
        ++transferScreens;
        return true;
    }
    void startTurnTimer() override { note("startTurnTimer"); }
    // Reports that no banner opened, so the caller is told there is nothing to wait for.
    bool openTurnBannerScreen() override {
        note("openTurnBannerScreen");
        return false;
    }
    void redrawStatusPanel(bool) override { note("redrawStatusPanel"); }
    void refreshGameOverDialog() override { note("refreshGameOverDialog"); }
    void refreshTurnPanels(bool) override { note("refreshTurnPanels"); }
    void invalidateMainMap() override { note("invalidateMainMap"); }
    void centreMainMap(int, int) override { note("centreMainMap"); }
    void redrawStrategicMap(int, int) override { note("redrawStrategicMap"); }
    void refreshStrategicMap() override { note("refreshStrategicMap"); }
    void revealStrategicArea(int, int, int) override { note("revealStrategicArea"); }
    void loadStrategicPicture(bool) override { note("loadStrategicPicture"); }
    void showSideView(int, bool, bool) override { note("showSideView"); }
    void abortMoveAll(int) override { note("abortMoveAll"); }
    void showActionOnMap(int, int, int) override { note("showActionOnMap"); }
    void clearStatusMessages() override { note("clearStatusMessages"); }
    void clearSideNotices() override { note("clearSideNotices"); }
    // The three lists grow together, so the same index in each belongs to one message. A null text
    // is stored as an empty string, which keeps them in step.
    void addEventMessage(int kind, int, int value, const char* text, int, int) override {
        note("addEventMessage");
        eventKinds.push_back(kind);
        eventValues.push_back(value);
        eventTexts.push_back(text ? text : "");
    }
    void addStatusMessage(const char* text, int) override {
        note("addStatusMessage");
        statusLines.push_back(text ? text : "");
    }
    void playSoundCue(int cue, int) override {
        note("playSoundCue");
        soundCues.push_back(cue);
    }
    void stopSoundCue(int cue) override {
        note("stopSoundCue");
        stoppedCues.push_back(cue);
    }
    void showItemPickedUp(int, int) override { note("showItemPickedUp"); }
    void refreshHeroList(int) override { note("refreshHeroList"); }
    void playMusic(int, int, int) override { note("playMusic"); }
    void stopMusic() override { note("stopMusic"); }
    void fadePictureColours() override { note("fadePictureColours"); }
    // The answer function is neither kept nor called, so whatever the rules do on an answer does
    // not happen here.
    void openQuestionScreen(const char*, const char* const*, int, QuestionAnswerFn, int) override {
        note("openQuestionScreen");
    }
    void leaveAndQuit() override { note("leaveAndQuit"); }
    // Hands stayOpen back unchanged as the result, so the caller's own argument decides what it is
    // told.
    int openNoticeScreen(const char* title, const char* text, int, int, int timeout, int stayOpen) override {
        note("openNoticeScreen");
        notices.push_back({title ? title : "", text ? text : "", timeout});
        return stayOpen;
    }
    void closeNoticeScreen() override { note("closeNoticeScreen"); }
    // Goes into the same list as the ordinary notices, in order, with passing set to tell them
    // apart.
    void openPassingNotice(const char* title, const char* text, int tenths) override {
        note("openPassingNotice");
        notices.push_back({title ? title : "", text ? text : "", tenths, true});
    }
    bool openGameOverScreen() override {
        note("openGameOverScreen");
        return false;
    }
    void askAbandonGame() override { note("askAbandonGame"); }
    // Side 2 with the base name "game" is kept as "2 game". A null name leaves "2 " with the space
    // at the end.
    bool openEmailTurnScreen(int side, const char* baseName) override {
        note("openEmailTurnScreen");
        emailTurns.push_back(std::to_string(side) + " " + (baseName ? baseName : ""));
        return true;
    }
    bool openCampaignPage(int result) override {
        note("openCampaignPage");
        campaignResults.push_back(result);
        return true;
    }
    bool openRewardChoiceScreen(int) override {
        note("openRewardChoiceScreen");
        return rewardChoiceOpens;
    }
    void openQuestScreen() override { note("openQuestScreen"); }
    void refreshDiplomacyScreen() override { note("refreshDiplomacyScreen"); }
    void closeLoadSaveScreen() override { note("closeLoadSaveScreen"); }
    void openFileChooserScreen(int) override { note("openFileChooserScreen"); }
    void openRuinNoticeScreen(int, const char*) override { note("openRuinNoticeScreen"); }
    // A nonzero resume is noted under a longer name, so a test that searches calls for the plain
    // name will not find a resumed screen.
    bool openHeroAbilitiesScreen(int, int resume) override {
        note(resume ? "openHeroAbilitiesScreen resume" : "openHeroAbilitiesScreen");
        return abilitiesOpen;
    }
    void refreshHeroAbilities(int) override { note("refreshHeroAbilities"); }
    // Keeps a copy, so the test can read the record after the caller's own is gone.
    void openRuinSearchScreen(const RuinSearchRecord& r) override {
        note("openRuinSearchScreen");
        ruinSearches.push_back(r);
    }
    void openSageScreen(int, int) override { note("openSageScreen"); }
    void openPickCityScreen() override { note("openPickCityScreen"); }
    void refreshCityScreens(int) override {
        note("refreshCityScreens");
        ++city.refreshed;
    }
    // Only the latest report is kept in full; eventReports tells whether earlier ones were
    // overwritten.
    void openCityEventScreen(const CityEventRecord& r) override {
        note("openCityEventScreen");
        ++city.eventReports;
        city.lastEventKind = r.kind;
        city.lastSoldCount = r.soldCount;
        city.lastEvent = r;
    }
    void refreshVectorOverviewScreen() override { note("refreshVectorOverviewScreen"); }
    void refreshCityInfoScreen(int) override { note("refreshCityInfoScreen"); }
    void resetGameChat() override { note("resetGameChat"); }
    // The offer is recorded whether or not the screen is said to open.
    bool openMercenaryOfferScreen(const MercenaryOffer& offer) override {
        note("openMercenaryOfferScreen");
        mercenaryOffers.push_back(offer);
        return mercenaryOfferOpens;
    }

private:
    void note(const char* name) { calls.push_back(name); }
    // Not owned: it must outlive the time this presenter is installed, since the questions about
    // the screens are passed on to it and uninstall puts it back.
    GamePresenter* previous_ = nullptr;
    bool installed_ = false;
};

}  // namespace testenv
