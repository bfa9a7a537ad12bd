// The scenario check of a network game, and the sending of the scenario to
// the machines that lack it or hold another copy.
//
// When the host chooses a scenario (ChooseScenario, 305) every machine opens
// dialog 112 and reports whether it holds the scenario's folder and the
// folder's check value (ScenarioPresence, 444). When every machine holds the
// host's copy the host goes on to the set-up page (ScenarioReady, 445) or
// cancels (ScenarioTransferCancel, 446). When some do not, the host may
// offer the scenario (ScenarioTransferOffer, 515); each machine that needs
// it accepts (516) or refuses (517: the offer ends everywhere). Once every
// machine that needs it has accepted, the host sends the folder's files as
// ScenarioFileData (518: kind 1 the count, 2 a file's size and name, 3 up
// to 240 bytes, 0 the end), waiting 100 ms after each piece. Standard
// scenarios are never sent.
//
// A receiving machine checks every piece before it keeps it: at most 128
// files of at most 1 MB each (32 MB in all), each a plain name given once,
// no file longer than announced, the count kept. It holds the files in
// memory and writes them into its scenario folder only at the end, when
// every file came whole, SCENARIO.DAT is among them and their check value
// is the host's; then all at once (a failure leaves every old file). A bad
// transfer writes nothing and keeps the old copy; the check that follows
// finds the difference again. Machines that did not accept never write.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kScenarioTransferLayout = 112;
inline constexpr int kScenarioTransferScreen = 117;

inline constexpr int kMaxTransferFiles = 128;
inline constexpr uint32_t kMaxTransferFileBytes = 1u << 20;
inline constexpr size_t kMaxTransferBytes = size_t(32) << 20;
inline constexpr int kTransferPieceBytes = 240;

// The dialog's state: waiting for answers, all hold the host's copy, a
// transfer is needed, a transfer was offered.
enum ScenarioTransferStage : int { kTransferWaiting = 0, kTransferAgreed = 1, kTransferNeeded = 2, kTransferOffered = 3 };

// What the dialog does for the rules (the front end sets it; none: nothing
// shows, and a question is answered by `answer` when set).
struct ScenarioTransferView {
    void (*open)() = nullptr;             // opens dialog 112 (filled)
    void (*refresh)() = nullptr;          // refills it when it is on top
    void (*closeEveryPopup)() = nullptr;  // back to the page below
    // Asks whether to accept the offer; the answer goes to `answerOffer`.
    void (*ask)() = nullptr;
    // A notice shown for two seconds: title, text (may be empty).
    void (*notice)(const char* title, const char* text) = nullptr;
    void (*openSetupPage)() = nullptr;
};
void setScenarioTransferView(const ScenarioTransferView& view);

// The check value of a folder's files: the XOR of every whole 32-bit
// little-endian word of SCENARIO.DAT, MAP.DAT, CITY.DAT, RUIN.DAT,
// SITE.DAT, SIDES.DAT, TERRAIN.DAT, ITEM.DAT, ARMY.INI, CITY.INI, HERO.INI
// and DIPLOM.INI (names without regard to case; a missing file adds
// nothing; MISC.DAT and every other file do not count).
uint32_t scenarioCheckOfFiles(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files);
// The same over the chosen scenario's folder on this machine; `has` tells
// whether its SCENARIO.DAT opens.
uint32_t scenarioFolderCheck(bool* has);
// The chosen scenario's folder ("SCENARIO\<name>\" or "RANDSCEN\<name>\").
std::string scenarioFolder();

// A network ChooseScenario: the state reset, the dialog opened, and this
// machine's ScenarioPresence sent.
void openScenarioTransferScreen();

// Handlers.
void msgScenarioPresence(int player, int has, uint32_t check);
void msgScenarioReady();
void msgScenarioTransferCancel();
void msgScenarioTransferOffer();
void msgScenarioTransferAccept(int player);
void msgScenarioTransferRefuse(int player);
void msgScenarioFileData(int32_t kind, int32_t value, const uint8_t* data);
// The answer of this machine's player to the offer (1 accepts).
void answerOffer(int yes);
// A player left: while the dialog is open it closes and the state resets.
void abortScenarioTransfer(int player);
// Registers 444-446, 515-518 and the player-left step.
void registerScenarioTransferHandlers();

// The host's buttons: go on (2, all agree), cancel (3), offer (30).
void scenarioGoOn();
void scenarioCancel();
void scenarioOffer();

// What the dialog shows.
int scenarioTransferStage();
bool scenarioTransferDialogOpen();
bool scenarioTransferPossible();
bool scenarioIsStandard();
bool scenarioAcceptedHere();
bool scenarioReceiving();
bool scenarioAnswered(int player);
// 28 holds the host's copy, 30 another, 29 lacks it, 0 no answer yet.
int scenarioPresenceFrame(int player);
int scenarioFileIndex();
int scenarioFileCount();
const char* scenarioFileName();
uint32_t scenarioFileSize();
uint32_t scenarioFileReceived();
bool scenarioGoOnEnabled();
bool scenarioCancelEnabled();
bool scenarioOfferEnabled();
// The last receive was written into the folder (tests).
bool scenarioLastWritten();
// Back to no transfer (the main menu's entry, a new run).
void resetScenarioTransfer();
