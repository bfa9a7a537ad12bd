// What the rules and the world state ask of the presentation: refresh a
// panel or a map, add a message, play a cue, open a dialog or a notice.
//
// Contract: the rules never call a screen by name; every call upward goes
// through the running machine's presenter (`presenter()`), one method per
// job. The base class is the presenter of a machine without a screen: every
// method does nothing, and a question or a dialog answers as if nothing
// were shown (no screen on top, no dialog opened). game/screens installs
// the program's own presenter at start-up; tests install a recording one.
// A dialog that the rules wait for tells them through its return value
// whether it opened (then it carries the rules on itself when it closes,
// through the message or callback the rules use today) or not (then the
// rules go on at once, as if it had been closed). No method draws from the
// shared dice.
#pragma once
#include <cstdint>

// Screen numbers the rules ask about.
constexpr int kMainGameScreen = 10;
constexpr int kGameOverScreen = 46;
constexpr int kVectorOverviewScreen = 26;
constexpr int kCityInfoScreen = 55;
constexpr int kVectorTargetScreen = 124;

struct RuinSearchRecord;
struct MercenaryOffer;
struct CityEventRecord;
struct BattleRecord;
struct BattleResult;

struct GamePresenter {
    virtual ~GamePresenter() = default;

    // The screen stack.
    // The number of the screen on top (0 none).
    virtual int topScreenNumber() { return 0; }
    // The main game screen is open (anywhere in the stack).
    virtual bool mainScreenOpen() { return false; }
    // Closes every popup over the page.
    virtual void closeEveryPopup() {}

    // The turn clock starts counting the turn's time limit.
    virtual void startTurnTimer() {}

    // Panels of the main screen.
    virtual void redrawStatusPanel(bool full) { (void)full; }
    virtual void refreshGameOverDialog() {}
    virtual void refreshTurnPanels(bool full) { (void)full; }
    // The screen on top takes the game's state again (its controls' states)
    // and is redrawn.
    virtual void refreshTopScreen() {}

    // The main map and the strategic map.
    virtual void invalidateMainMap() {}
    virtual void centreMainMap(int x, int y) { (void)x, (void)y; }
    // Redraws the strategic map in a mode (with its parameter), or in the
    // mode it shows (`refreshStrategicMap`).
    virtual void redrawStrategicMap(int mode, int param) { (void)mode, (void)param; }
    virtual void refreshStrategicMap() {}
    virtual void revealStrategicArea(int x, int y, int radius) { (void)x, (void)y, (void)radius; }
    virtual void loadStrategicPicture(bool hidden) { (void)hidden; }
    // The view of the side about to play: the maps redrawn (afresh when
    // `viewChanged`), and centred on its home city when `centre`.
    virtual void showSideView(int side, bool centre, bool viewChanged) { (void)side, (void)centre, (void)viewChanged; }
    // Ends a destination drag of the map pointer; true when one was under way.
    virtual bool endDestinationDrag() { return false; }
    // The stack panel's move-all stops unless `keep`.
    virtual void abortMoveAll(int keep) { (void)keep; }
    // An action of `side` at (x, y): the main view centres there when the
    // turn's view mode shows that side's actions to this machine's player.
    virtual void showActionOnMap(int side, int x, int y) { (void)side, (void)x, (void)y; }

    // Messages and sound.
    virtual void addEventMessage(int kind, int side, int second, const char* text, int x, int y) {
        (void)kind, (void)side, (void)second, (void)text, (void)x, (void)y;
    }
    virtual void addStatusMessage(const char* text, int tenths) { (void)text, (void)tenths; }
    // The status line's four timed lines, and its eight per-side notices,
    // emptied.
    virtual void clearStatusMessages() {}
    virtual void clearSideNotices() {}
    virtual void playSoundCue(int cue, int argument) { (void)cue, (void)argument; }
    // Stops the lasting sound a cue started (0, 10, or 11: the army sound).
    virtual void stopSoundCue(int cue) { (void)cue; }
    // A hero of the viewed side took an item where its stack stopped: the
    // status line names it.
    virtual void showItemPickedUp(int army, int item) { (void)army, (void)item; }
    // The search dialog of a ruin this machine's search asked for, opened
    // when the host's decided record arrives (before it is applied).
    virtual void openRuinSearchScreen(const RuinSearchRecord& record) { (void)record; }
    // The sage of `ruin` received the searching hero's stack.
    virtual void openSageScreen(int army, int ruin) { (void)army, (void)ruin; }
    // A side sold an item: the hero items screen, when it shows that side's
    // heroes on top, lists again.
    virtual void refreshHeroItemsScreen(int side) { (void)side; }
    virtual void playMusic(int situation, int variant, int force) { (void)situation, (void)variant, (void)force; }
    virtual void stopMusic() {}
    // Fades the figure colours of every loaded keyed picture (a look only;
    // nothing in `g` changes).
    virtual void fadePictureColours() {}

    // A new game's views: laid out by the screen's width (false: they do not
    // fit), the frame pieces of that width read again, the strategic map's
    // pictures, then the main game screen (resume: a saved game).
    virtual bool layoutGameViews() { return true; }
    virtual void reloadScreenSizePictures(int screenWidth) { (void)screenWidth; }
    virtual void loadStrategicMapBitmaps(bool large) { (void)large; }
    virtual void openMainScreen(int resume) { (void)resume; }
    // The start-of-game army purchase: its popup filled again (a placement
    // or a removal arrived), and a pass of it from a side on (the barrier
    // of a network game released).
    virtual void refreshArmyPurchase() {}
    virtual void runArmyPurchase(int fromSide) { (void)fromSide; }

    // Saved games. The saved states of the two map views (44 and 16 bytes):
    // false on a machine without them (the caller keeps the bytes it has).
    // With `centreSide` >= 0 the main view is written centred on that
    // side's home city and then put back.
    virtual bool saveViewStates(uint8_t* mainView, uint8_t* strategicView, int centreSide) {
        (void)mainView, (void)strategicView, (void)centreSide;
        return false;
    }
    virtual void loadViewStates(const uint8_t* mainView, const uint8_t* strategicView) {
        (void)mainView, (void)strategicView;
    }
    // Milliseconds left of the running turn's time limit (deadline - now),
    // and the turn timer restarted with a time left.
    virtual int32_t turnTimeLeftMs() { return 0; }
    virtual void restartTurnTimer(uint32_t msLeft) { (void)msLeft; }
    // The same game loaded again on one machine: the maps and the status
    // panel redrawn, the event messages cleared.
    virtual void redrawLoadedGame() {}
    // A saved game was loaded: the chat of the game played before it is
    // forgotten.
    virtual void resetGameChat() {}
    // The load/save screen (popup 45): opened, refreshed (the network
    // load's wait changed), closed.
    virtual void openLoadSaveScreen() {}
    virtual void refreshLoadSaveScreen() {}
    virtual void closeLoadSaveScreen() {}
    // The save or load file chooser (kind 0 save, 1 load).
    virtual void openFileChooserScreen(int kind) { (void)kind; }

    // The progress screen of a load.
    virtual void beginProgress(const char* caption) { (void)caption; }
    virtual void setProgress(const char* text, int percent) { (void)text, (void)percent; }
    virtual void closeProgressScreen() {}

    // Dialogs and notices. A question's answer goes to `answer` (1 yes; 0
    // no, only when `callOnNo`); without a screen nothing is asked and
    // nothing answers.
    using QuestionAnswerFn = void (*)(int yes);
    virtual void openQuestionScreen(const char* title, const char* const* lines, int lineCount,
                                    QuestionAnswerFn answer, int callOnNo = 1) {
        (void)title, (void)lines, (void)lineCount, (void)answer, (void)callOnNo;
    }
    // This machine's player leaves the game: the session is left and the
    // program quits, as the quit question's yes does.
    virtual void leaveAndQuit() {}
    // The notice box: a title over a text (null: the title alone). Modal
    // unless `showTime` (tenths shown, running the idle step with
    // `idleFlag`) or `stayOpen` is given; `timeout` (tenths, 0 none) closes
    // a modal one. The answer: the closing event's type, or `stayOpen`;
    // without a screen 0 (nothing shown).
    virtual int openNoticeScreen(const char* title, const char* text, int showTime = 0, int idleFlag = 0,
                                 int timeout = 0, int stayOpen = 0) {
        (void)title, (void)text, (void)showTime, (void)idleFlag, (void)timeout;
        return stayOpen;
    }
    // Closes a notice opened with `stayOpen`.
    virtual void closeNoticeScreen() {}
    // A notice over whatever is open that the caller does not wait for:
    // closed by its OK (or a key, or a click outside) or after `tenths`.
    virtual void openPassingNotice(const char* title, const char* text, int tenths) {
        (void)title, (void)text, (void)tenths;
    }
    virtual void openRuinNoticeScreen(int ruin, const char* text) { (void)ruin, (void)text; }
    // The hero abilities of a hero army; `resume` 1: opened from the turn's
    // start, which goes on at stage 60 when it closes. True when it opened.
    virtual bool openHeroAbilitiesScreen(int army, int resume) {
        (void)army, (void)resume;
        return false;
    }
    // The abilities screen, when on top showing the army, shows its points
    // and list again.
    virtual void refreshHeroAbilities(int army) { (void)army; }
    virtual void openPickCityScreen() {}

    // Quests and relations. The reward choice of a human side whose quest
    // succeeded: true when it opened (it clears the quest after the choice).
    virtual bool openRewardChoiceScreen(int side) {
        (void)side;
        return false;
    }
    // The side's quest (after SetQuest, and command 31); a hero asks for one
    // (command 25).
    virtual void openQuestScreen() {}
    virtual void openQuestRequestScreen(int heroArmy) { (void)heroArmy; }
    // The diplomacy dialog, when open, shows the table again.
    virtual void refreshDiplomacyScreen() {}

    // A city's screens.
    virtual void refreshCityScreens(int city) { (void)city; }
    // The city's production changed (`bought`: a purchase): its screens
    // show it again.
    virtual void cityProductionChanged(int city, bool bought) { (void)city, (void)bought; }
    virtual void openCityEventScreen(const CityEventRecord& record) { (void)record; }
    // The vectoring overview, when on top, shows the lines again; the city
    // information, when on top showing the city, its level and prices.
    virtual void refreshVectorOverviewScreen() {}
    virtual void refreshCityInfoScreen(int city) { (void)city; }

    // After a battle.
    // The battle screen for the attacker's side: true when it opened (it
    // runs the battle's finish when it closes); false, the finish runs at once.
    virtual bool openBattleScreen(int side) {
        (void)side;
        return false;
    }
    // The capture screen of a human conqueror: true when it opened (it sends
    // BattleDone when it closes); false, the city is kept and BattleDone sent.
    virtual bool openVictoryScreen(const BattleRecord& record, const BattleResult& result) {
        (void)record, (void)result;
        return false;
    }
    virtual void refreshAfterSquareChange(int x, int y, int winner) { (void)x, (void)y, (void)winner; }
    virtual void refreshAfterCityChange(int city) { (void)city; }
    virtual void closeStackScreenIfChanged(int side) { (void)side; }
    // The hero list is shown again when it shows this army's hero (closed
    // when the hero is gone).
    virtual void refreshHeroList(int army) { (void)army; }

    // The dialogs of a side's turn start and of the turn loop. Each returns
    // true when it opened a screen that goes on with the turn's start when it
    // closes; false, the caller goes on at once.
    virtual bool openHintScreen(int titleVariant, const char* file, int flagByte, int bit) {
        (void)titleVariant, (void)file, (void)flagByte, (void)bit;
        return false;
    }
    // The banner naming the side about to play (it starts the side's turn
    // when it closes).
    virtual bool openTurnBannerScreen() { return false; }
    virtual bool openIntroTextScreen(int mode) {
        (void)mode;
        return false;
    }
    virtual bool openSurrenderOfferScreen() { return false; }
    virtual bool openHireHeroScreen() { return false; }
    virtual bool openMercenaryOfferScreen(const MercenaryOffer& offer) {
        (void)offer;
        return false;
    }
    virtual bool openHeroLevelScreen() { return false; }
    virtual bool openItemOfferScreen() { return false; }
    virtual bool openHandOverScreen() { return false; }
    virtual bool openGoldReceivedScreen() { return false; }
    virtual bool openArmyLossScreen() { return false; }
    // The turn banner, when it is on top, takes the barrier's release.
    virtual void refreshTurnBanner() {}
    // The medal notice for the army (false: not shown, the notice waits).
    virtual bool openMedalScreen(int army) {
        (void)army;
        return false;
    }
    virtual bool openCityScreen(int x, int y, int mode) {
        (void)x, (void)y, (void)mode;
        return false;
    }
    virtual bool openWaitForPlayersScreen() { return false; }
    // The wait for the players, when it is on top, shows the new marks.
    virtual void refreshWaitForPlayers() {}
    virtual bool waitForPlayersOnTop() { return false; }
    // The wait for the host's answer to a stack move (from 5 s after the
    // request; `deadlineMs` on the system clock gives the move up).
    virtual bool openMoveWaitScreen(uint32_t deadlineMs) {
        (void)deadlineMs;
        return false;
    }
    virtual void closeMoveWaitScreen() {}
    // The popup that tells everybody a machine's tables are being repaired
    // (state_check.h: the targets), and its progress.
    virtual bool openTransferScreen() { return false; }
    virtual void refreshTransferScreen() {}
    virtual bool openSideEliminatedScreen(int side) {
        (void)side;
        return false;
    }
    // The game-over dialog (its texts and ranking from the game-end rules);
    // its button calls `closeGameOver`.
    virtual bool openGameOverScreen() { return false; }
    // The roster of sides when no human side is left (a local game): true
    // when it opened; it goes on with the turn loop, or leaves, itself.
    virtual bool openGameOverRosterScreen() { return false; }
    // The turn time-limit dialog; it resumes the turn's start at stage 400
    // when it closes.
    virtual bool openTurnTimeLimitScreen() { return false; }
    // The dialog of an e-mail hand-over naming the next player and the turn
    // file `baseName` (its button enters the main menu): true when it opened.
    virtual bool openEmailTurnScreen(int side, const char* baseName) {
        (void)side, (void)baseName;
        return false;
    }
    // Asks whether to abandon the game (a yes returns to the main menu).
    virtual void askAbandonGame() {}
    virtual bool openCampaignPage(int result) {
        (void)result;
        return false;
    }
};

// The running machine's presenter: the one installed on it, else the base
// class.
GamePresenter& presenter();
// Installs a presenter on the running machine (null: the base class again).
// The caller keeps it alive while it is installed.
void setPresenter(GamePresenter* p);
