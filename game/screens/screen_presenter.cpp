/*
 * Carries out what the game's rules ask of the presentation, by handing each request to a function
 * of a screen, the status panels or the sounds, or to the two map views. Many calls are plain
 * forwarding; those with logic of their own mostly keep the main map and the strategic map in
 * step, check a number before it is used as an index into the game record, or turn a screen's
 * behaviour into the yes or no that the rules expect. The presenter object keeps no state: the
 * views, the screen stack and the record hold it all, and only the campaign page's opener is kept
 * here.
 */
#include "game/screens/diplomacy_dialogs.h"
#include "game/screens/screen_presenter.h"

#include <cstring>
#include <vector>

#include "engine/core/le.h"
#include "game/screens/army_purchase.h"
#include "game/screens/chat.h"
#include "engine/core/timer.h"
#include "engine/gfx/graphics.h"
#include "engine/ui/screen_stack.h"
#include "game/map/map_view.h"
#include "game/map/strategic_map_view.h"
#include "game/map/strategic_pictures.h"
#include "game/screens/battle_screen.h"
#include "game/screens/boxes.h"
#include "game/screens/capture_screen.h"
#include "game/screens/city_screen.h"
#include "game/screens/city_screens.h"
#include "game/screens/army_screens.h"
#include "game/screens/email_turn_screen.h"
#include "game/screens/file_chooser.h"
#include "game/screens/game_dialogs.h"
#include "game/screens/city_info_screen.h"
#include "game/screens/mercenary_screen.h"
#include "game/screens/vector_screens.h"
#include "game/screens/game_menus.h"
#include "game/screens/gold_transfer.h"
#include "game/screens/medal_screen.h"
#include "game/screens/turn_banner.h"
#include "game/screens/hero_level_screens.h"
#include "game/screens/hero_list_screen.h"
#include "game/screens/quest_screens.h"
#include "game/screens/hire_hero_screen.h"
#include "game/screens/load_screen.h"
#include "game/screens/game_over.h"
#include "game/screens/game_over_roster.h"
#include "game/screens/surrender_offer.h"
#include "game/screens/turn_time_limit.h"
#include "game/screens/side_eliminated.h"
#include "game/screens/net_waits.h"
#include "game/screens/transfer_screen.h"
#include "game/screens/main_screen.h"
#include "game/screens/map_pointer.h"
#include "game/screens/messages.h"
#include "game/screens/notice.h"
#include "game/screens/picture_fade.h"
#include "game/screens/progress.h"
#include "game/screens/ruin_search_screen.h"
#include "game/screens/item_offer.h"
#include "game/screens/item_screens.h"
#include "game/screens/sage_screen.h"
#include "game/screens/screen_common.h"
#include "game/screens/sound_cues.h"
#include "game/screens/stack_panel.h"
#include "game/screens/status_line.h"
#include "game/screens/status_panel.h"
#include "game/screens/tip_box.h"
#include "game/screens/turn_clock.h"
#include "game/screens/view_layout.h"
#include "game/state/fog.h"
#include "game/screens/stack_screen.h"
#include "game/state/game_presenter.h"
#include "game/state/game_record.h"
#include "game/state/record_io.h"


// Read afresh at each openCampaignPage, so it may be given before or after the presenter is
// installed, and giving null takes it away again.
CampaignPageOpener gCampaignPageOpener = nullptr;
void setCampaignPageOpener(CampaignPageOpener opener) { gCampaignPageOpener = opener; }

namespace {

// How long the name of a picked-up item is asked to stay on the status line, in the tenths that
// addStatusMessage takes.
constexpr int kItemStatusTenths = 20;

// The leading :: on so many calls is needed. Inside the struct a bare name finds the member first,
// so without it openMedalScreen, for one, would call itself without end instead of reaching the
// screen's function. Only targets whose name differs from every member, such as
// refreshDiplomacyDialogs, can go without it.
struct ScreenPresenter final : GamePresenter {
    int topScreenNumber() override { return ::topScreenNumber(); }
    bool mainScreenOpen() override { return ::mainScreenOpen(); }
    // Closes from the top down until the stack is empty. The loop ends only because each
    // xClosePopup lowers the depth, so a close that could be refused would hang here.
    void closeEveryPopup() override {
        while (xScreenStack.depth > 0) xScreenStack.xClosePopup();
    }
    void startTurnTimer() override { ::startTurnTimer(); }

    void redrawStatusPanel(bool full) override { ::redrawStatusPanel(full); }
    void refreshGameOverDialog() override { ::refreshGameOverDialog(); }
    void refreshTurnPanels(bool full) override { ::refreshTurnPanels(full); }
    // The refresh runs first so that the controls it changes are already marked when the dirty
    // ones are redrawn; the other way round they would wait for the next redraw.
    void refreshTopScreen() override {
        xScreenStack.xRefresh();
        xScreenStack.xRedrawDirty();
    }

    void invalidateMainMap() override { mainMapView().invalidate(); }
    // The overview's view box follows the map at once (Next, a selection,
    // a move undone), as it follows a scroll.
    void centreMainMap(int x, int y) override {
        mainMapView().centreOn(x, y);
        // The map is centred whatever screen is on top, but the overview is drawn only when that
        // is the main screen, as it is drawn directly and would otherwise land on the screen that
        // covers it.
        if (::topScreenNumber() == kMainScreenNumber) mainStrategicMap().draw(true, -1, -1);
    }
    // A change made while the main screen is on top (a phrase of the message
    // line acts after its popup has closed) is drawn at once: nothing else
    // repaints the overview until the view moves.
    void redrawStrategicMap(int mode, int param) override {
        mainStrategicMap().redrawMode(mode, param);
        drawStrategicMapIfShown();
    }
    // Hands the map its own mode and parameter back, so the picture is made anew from the present
    // state of the game while the player keeps the kind of map that was chosen.
    void refreshStrategicMap() override {
        StrategicMapView& m = mainStrategicMap();
        m.redrawMode(m.getMode(), m.getModeParam());
        drawStrategicMapIfShown();
    }
    // Shared by the two redraws above. They update the strategic map whatever is on top, and only
    // this last step, putting it on the screen, depends on the main screen being there.
    static void drawStrategicMapIfShown() {
        if (::topScreenNumber() == kMainScreenNumber) mainStrategicMap().draw(true, -1, -1);
    }
    void revealStrategicArea(int x, int y, int radius) override { mainStrategicMap().revealArea(x, y, radius); }
    void loadStrategicPicture(bool hidden) override { mainStrategicMap().loadPicture(hidden); }
    // Turns both maps to a side's view. The strategic map is redrawn for any side number, even one
    // out of range; viewChanged adds the main map's redraw, and centring needs a real side that
    // has a home city.
    void showSideView(int side, bool centre, bool viewChanged) override {
        if (viewChanged) {
            mainMapView().invalidate();
            mainStrategicMap().redrawMode(kStrategicMapRedraw, -1);
        }
        mainStrategicMap().redrawMode(kStrategicMapRedraw, -1);
        if (side < 0 || side >= kSides) return;
        // The home city may be no valid index, so it is tested against the cities in use before
        // g.City is read: with 40 cities, 0 to 39 pass, while -1 or 40 leaves the map where it is.
        const int home = g.Side[side].homeCity;
        if (centre && home >= 0 && home < g.nCity && mainMapView().isSetUp()) {
            // The main map moves and its frame is waited for before the overview is drawn, so that
            // the view box there shows the new place and not the old one.
            mainMapView().centreOn(g.City[home].x, g.City[home].y);
            mainMapView().waitForFrame();
            mainStrategicMap().draw(true, -1, -1);
        }
    }
    // The answer tells the caller whether there was a drag to end, so it must be read from
    // destinationDragActive before the drag is ended.
    bool endDestinationDrag() override {
        if (!destinationDragActive()) return false;
        ::endDestinationDrag();
        return true;
    }
    void abortMoveAll(int keep) override { ::abortMoveAll(keep); }
    void showActionOnMap(int side, int x, int y) override { ::showActionOnMap(side, x, y, false); }

    void addEventMessage(int kind, int side, int second, const char* text, int x, int y) override {
        ::addEventMessage(kind, side, second, text, x, y);
    }
    void addStatusMessage(const char* text, int tenths) override { ::addStatusMessage(text, tenths); }
    void clearStatusMessages() override { ::clearStatusMessages(); }
    void clearSideNotices() override { ::resetSideStatusMessages(); }
    void playSoundCue(int cue, int argument) override { ::playSoundCue(cue, argument); }
    void stopSoundCue(int cue) override { ::stopSoundCue(cue); }
    void playMusic(int situation, int variant, int force) override { ::playMusic(situation, variant, force); }
    void stopMusic() override { ::stopMusic(); }
    void fadePictureColours() override { ::fadePictureColours(); }

    bool layoutGameViews() override { return ::layoutGameViews(); }
    void reloadScreenSizePictures(int screenWidth) override { ::reloadScreenSizePictures(screenWidth); }
    void loadStrategicMapBitmaps(bool large) override { ::loadStrategicMapBitmaps(large); }
    void openMainScreen(int resume) override { ::openMainScreen(resume); }
    void refreshArmyPurchase() override { ::refreshArmyPurchase(); }
    void runArmyPurchase(int fromSide) override { ::runArmyPurchase(fromSide); }

    // Writes the state of both views for a saved game. With a valid centreSide the main view is
    // stored as if centred on that side's home city, while the view on this machine ends up where
    // it was. The caller's buffers must hold MapView::kStateBytes for the main view and 16 bytes
    // for the strategic one.
    bool saveViewStates(uint8_t* mainView, uint8_t* strategicView, int centreSide) override {
        MapView& view = mainMapView();
        uint8_t before[MapView::kStateBytes];
        // Kept because centring below moves the live view, the only one that saveState can
        // describe.
        view.saveState(before);
        // Every index is tested before the next one is used: the side before g.Side, and its home
        // city before g.City. If any test fails, the view is saved just as it stands.
        const bool centre = centreSide >= 0 && centreSide < kSides && g.Side[centreSide].homeCity >= 0 &&
                            g.Side[centreSide].homeCity < g.nCity;
        if (centre) {
            const CityRecord& c = g.City[g.Side[centreSide].homeCity];
            view.centreOn(c.x, c.y);
        }
        view.saveState(mainView);
        // Puts the live view back after the centred state has been written. Moved above that
        // saveState, it would make the centring pointless.
        if (centre) view.loadState(before);
        std::vector<uint8_t> bytes;
        tavr::ByteWriter out(bytes);
        mainStrategicMap().save(out);
        // At most 16 bytes are copied, which keeps within the caller's buffer. A shorter state,
        // say 12 bytes, leaves the last 4 as the caller had them, so a caller that stores all 16
        // should clear them first.
        std::memcpy(strategicView, bytes.data(), bytes.size() < 16 ? bytes.size() : 16);
        return true;
    }
    // The counterpart of saveViewStates: the strategic reader is given the same 16 bytes that the
    // save may fill, along with the present screen width.
    void loadViewStates(const uint8_t* mainView, const uint8_t* strategicView) override {
        mainMapView().loadState(mainView);
        tavr::ByteReader in(strategicView, 16);
        mainStrategicMap().load(in, xScreenWidth());
    }
    // Signed, so a deadline that has passed gives a negative time: with the deadline at 5000 and
    // the clock at 5200 the answer is -200.
    int32_t turnTimeLeftMs() override { return int32_t(getTurnDeadline() - xGetMs()); }
    void restartTurnTimer(uint32_t msLeft) override {
        // Zero does not mean that the time has run out. It means that no remaining time is given,
        // and the timer starts as it does for a new turn; any other value sets the deadline that
        // many milliseconds from now.
        if (msLeft) setTurnDeadlineIn(msLeft);
        else ::startTurnTimer();
    }
    // After a load both maps and the status panel are brought in line with the new record. The
    // event messages are cleared, not redrawn.
    void redrawLoadedGame() override {
        mainMapView().invalidate();
        refreshStrategicMap();
        ::redrawStatusPanel(true);
        ::clearEventMessages();
    }
    void resetGameChat() override { ::resetGameChat(); }

    void openLoadSaveScreen() override { ::openLoadSaveScreen(-1); }
    void refreshLoadSaveScreen() override { ::refreshLoadSaveScreen(); }
    void closeLoadSaveScreen() override { ::closeLoadSaveScreen(); }
    void openFileChooserScreen(int kind) override { ::openFileChooserScreen(kind); }

    void beginProgress(const char* caption) override { ::beginProgress(caption); }
    void setProgress(const char* text, int percent) override { ::setProgress(text, percent); }
    void closeProgressScreen() override { ::closeProgressScreen(); }

    void openQuestionScreen(const char* title, const char* const* lines, int lineCount, QuestionAnswerFn answer,
                            int callOnNo) override {
        ::openQuestionScreen(title, lines, lineCount, answer, callOnNo);
    }
    void leaveAndQuit() override { leaveGameAndQuit(); }
    int openNoticeScreen(const char* title, const char* text, int showTime, int idleFlag, int timeout,
                         int stayOpen) override {
        return ::openNoticeScreen(title, text, showTime, idleFlag, timeout, stayOpen);
    }
    void closeNoticeScreen() override { ::closeNoticeScreen(); }
    void openPassingNotice(const char* title, const char* text, int tenths) override {
        ::openPassingNotice(title, text, tenths);
    }
    void openRuinNoticeScreen(int ruin, const char* text) override { ::openRuinNoticeScreen(ruin, text); }
    bool openHeroAbilitiesScreen(int army, int resume) override { return ::openHeroAbilitiesScreen(army, resume); }
    void refreshHeroAbilities(int army) override { refreshHeroAbilitiesScreen(army); }
    bool openHeroLevelScreen() override { return showHeroLevelScreen(); }
    bool openRewardChoiceScreen(int side) override {
        // The screen takes no side, so a request for any side but the current one is answered
        // false here, and the && keeps the screen from being opened at all.
        return side == g.currentSide && ::openRewardChoiceScreen();
    }
    void openQuestScreen() override { ::openQuestScreen(); }
    void openQuestRequestScreen(int heroArmy) override { ::openQuestRequestScreen(heroArmy); }
    void refreshDiplomacyScreen() override { refreshDiplomacyDialogs(); }
    void openPickCityScreen() override { ::openPickCityScreen(); }

    void refreshCityScreens(int city) override { ::refreshCityScreens(city); }
    void cityProductionChanged(int city, bool bought) override { ::showCityProductionChange(city, bought); }
    void openCityEventScreen(const CityEventRecord& record) override { ::openCityEventScreen(record); }
    void refreshVectorOverviewScreen() override { ::refreshVectorOverviewScreen(); }
    void refreshCityInfoScreen(int city) override { ::refreshCityInfoScreen(city); }
    bool openMercenaryOfferScreen(const MercenaryOffer& offer) override { return openMercenaryOfferDialog(offer); }

    bool openBattleScreen(int side) override { return openBattleDisplay(side); }
    bool openVictoryScreen(const BattleRecord& record, const BattleResult& result) override {
        return ::openVictoryScreen(record, result);
    }
    void refreshAfterSquareChange(int x, int y, int winner) override { runSquareChangeHooks(x, y, winner); }
    // A city that changed hands shows its new owner's mark on the strategic
    // map at once, whatever mode it shows.
    void refreshAfterCityChange(int city) override {
        // The hooks run before the strategic map is redrawn, so the map is drawn last, after
        // whatever they change.
        runCityChangeHooks(city);
        // A city can change hands while the strategic map is not set up, and then only the hooks
        // run.
        if (mainStrategicMap().isSetUp()) refreshStrategicMap();
    }
    void closeStackScreenIfChanged(int side) override { ::closeStackDialogIfChanged(side); }

    // The tip box keeps the once-only rule itself: a tip it does not show
    // keeps its bit clear for a later chance.
    bool openHireHeroScreen() override { return ::openHireHeroDialog(); }
    void refreshHeroList(int army) override { ::refreshHeroListFor(army); }
    // The army that picked the item up is not used, only the item's name is shown. A number
    // outside the item table shows nothing.
    void showItemPickedUp(int, int item) override {
        if (item >= 0 && item < kItems) ::addStatusMessage(rec::nameOf(g.Item[item].name).c_str(), kItemStatusTenths);
    }
    void openRuinSearchScreen(const RuinSearchRecord& record) override { openRuinSearchDialog(record); }
    void openSageScreen(int army, int ruin) override { ::openSageScreen(army, ruin); }
    bool openItemOfferScreen() override { return openItemOfferDialog(); }
    void refreshHeroItemsScreen(int side) override { ::refreshHeroItemsScreen(side); }
    bool openSideEliminatedScreen(int side) override { return openSideEliminatedDialog(side); }
    bool openWaitForPlayersScreen() override { return openPlayersWaitDialog(); }
    void refreshWaitForPlayers() override { refreshPlayersWaitDialog(); }
    bool waitForPlayersOnTop() override { return playersWaitOnTop(); }
    bool openMoveWaitScreen(uint32_t deadlineMs) override { return openMoveWaitDialog(deadlineMs); }
    void closeMoveWaitScreen() override { closeMoveWaitDialog(); }
    bool openTransferScreen() override { return openTransferDialog(); }
    void refreshTransferScreen() override { refreshTransferDialog(); }
    bool openTurnBannerScreen() override { return ::openTurnBannerScreen(); }
    void refreshTurnBanner() override { refreshTurnBannerScreen(); }
    bool openHandOverScreen() override { return openMapRevealedDialog(); }
    bool openGoldReceivedScreen() override { return openGoldReceivedDialog(); }
    bool openArmyLossScreen() override { return openArmyLossDialog(); }
    bool openMedalScreen(int army) override { return ::openMedalScreen(army); }
    bool openCityScreen(int x, int y, int mode) override { return ::openCityScreen(x, y, mode); }
    bool openGameOverScreen() override { return openGameOverDialog(); }
    bool openGameOverRosterScreen() override { return openGameOverRosterDialog(); }
    bool openSurrenderOfferScreen() override { return openSurrenderOfferDialog(); }
    bool openTurnTimeLimitScreen() override { return openTurnTimeLimitDialog(); }
    void askAbandonGame() override { ::askAbandonGame(); }
    // The opener returns nothing, so true means only that one was there and has been called; false
    // tells the rules that no page was opened.
    bool openCampaignPage(int result) override {
        if (!gCampaignPageOpener) return false;
        gCampaignPageOpener(result);
        return true;
    }
    bool openEmailTurnScreen(int side, const char* baseName) override { return openEmailTurnDialog(side, baseName); }

    bool openIntroTextScreen(int mode) override { return openIntroTextViewer(mode); }
    // True even when showTip decides not to show the tip, so the answer does not tell whether a
    // tip is on the screen.
    bool openHintScreen(int titleVariant, const char* file, int flagByte, int bit) override {
        showTip(titleVariant, file, flagByte, bit);
        return true;
    }
};

}  // namespace

// The presenter is a function static: made on the first call and alive until the program ends, so
// the pointer handed over stays good. A second call installs the same object again.
void installScreenPresenter() {
    static ScreenPresenter screens;
    setPresenter(&screens);
}
