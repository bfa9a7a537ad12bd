/*
 * Compares the seated machines' copies of the chosen scenario by check value, and when they differ
 * lets the host send its folder to those that need it. Opening the screen reports this machine's
 * copy; once the reports are in, the stage becomes agreed or needed, an offer moves it to offered,
 * and the last awaited acceptance starts the sending. Receivers keep the files in memory and write
 * them at the closing piece if the check value equals the host's, then the machines report again.
 * The state hangs on gMachine and is reached through st(); the view callbacks are shared and may
 * be empty.
 */
#include "game/frontend/scenario_transfer.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "engine/core/debug_log.h"
#include "engine/core/file.h"
#include "engine/core/le.h"
#include "engine/core/text_table.h"
#include "engine/core/timer.h"
#include "engine/platform/files.h"
#include "engine/pump.h"
#include "game/frontend/main_menu.h"
#include "game/frontend/net_join.h"
#include "game/rules/dispatch.h"
#include "game/rules/message_senders.h"
#include "game/rules/session_events.h"
#include "game/state/command_line.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"
#include "game/state/scenario_header.h"

namespace {

constexpr int kPlayers = 8;
constexpr int kFrameSame = 28, kFrameMissing = 29, kFrameOther = 30;
constexpr int kTextRefused = 46, kTextNetworkGame = 461, kTextWaiting = 37;
constexpr int kRefuseVariant = 4;

// The files the check value reads, in its order.
constexpr const char* kCheckedFiles[] = {"SCENARIO.DAT", "MAP.DAT",  "CITY.DAT", "RUIN.DAT",
                                         "SITE.DAT",     "SIDES.DAT", "TERRAIN.DAT", "ITEM.DAT",
                                         "ARMY.INI",     "CITY.INI", "HERO.INI", "DIPLOM.INI"};

bool sameName(const std::string& a, const char* b) {
    if (a.size() != std::strlen(b)) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Takes whole 32-bit words; bytes past the last one do not count. For n = 10 the words at 0 and 4
// are read and the loop ends at 8, as 8 + 4 > 10.
uint32_t xorWords(const uint8_t* bytes, size_t n) {
    uint32_t v = 0;
    for (size_t i = 0; i + 4 <= n; i += 4) v ^= tavr::getU32(bytes + i);
    return v;
}

}  // namespace

// Declared outside the unnamed namespace because gMachine holds a pointer to it. Index 0 of the
// arrays is the host. A reset assigns a fresh value to the same object, so references from st()
// stay valid but then read cleared fields.
struct ScenarioTransferState {
    uint8_t has[kPlayers] = {};
    uint8_t answered[kPlayers] = {};
    uint32_t check[kPlayers] = {};
    uint8_t needs[kPlayers] = {};
    uint8_t accepted[kPlayers] = {};
    int stage = kTransferWaiting;
    bool possible = false;   // the host may offer
    bool standard = false;
    bool acceptedHere = false;
    bool receiving = false;  // this machine keeps the pieces
    bool firstFile = false;
    bool dialogOpen = false;
    bool sending = false;    // the host's sending is under way
    int fileCount = 0;
    // Files finished so far: 0 during the first file, and equal to fileCount after the closing
    // piece of a full transfer.
    int fileIndex = 0;
    std::string fileName;
    uint32_t fileSize = 0;
    uint32_t received = 0;
    // What a receiving machine holds until the end.
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    size_t bytes = 0;
    bool broken = false;     // a piece did not hold: nothing is written
    uint32_t hostCheck = 0;  // the host's check value when the offer came
    // Survives resetState, so scenarioLastWritten can still answer after the transfer has ended.
    bool lastWritten = false;
};

namespace {

ScenarioTransferView gView;

ScenarioTransferState& st() {
    // Made on first use, so the getters work before the screen was ever opened.
    if (!gMachine.scenarioTransfer) gMachine.scenarioTransfer = std::make_shared<ScenarioTransferState>();
    return *gMachine.scenarioTransfer;
}

// At least 1, so loops over the seats take in the host, and at most 8, the arrays' length.
int seated() { return std::clamp(playerCount(), 1, kPlayers); }

void refreshView() {
    if (gView.refresh) gView.refresh();
}
void closeEveryPopup() {
    if (gView.closeEveryPopup) gView.closeEveryPopup();
}

// Back to no transfer, the dialog's flag kept.
void resetState() {
    // Read out first: st() returns the very object the next step overwrites.
    const bool open = st().dialogOpen;
    const bool written = st().lastWritten;
    st() = ScenarioTransferState{};
    st().dialogOpen = open;
    st().lastWritten = written;
}

void sendPresence() {
    bool has = false;
    const uint32_t check = scenarioFolderCheck(&has);
    // Without a SCENARIO.DAT the check value goes out as zero, even if other files of the folder
    // gave one.
    sendScenarioPresence(has ? 1 : 0, int32_t(has ? check : 0));
}

// For p = 0 this comes down to whether the host has the scenario at all.
bool holdsHostCopy(const ScenarioTransferState& s, int p) { return s.has[p] && s.check[p] == s.check[0]; }

// A piece that does not hold: the receive is given up (logged once).
void breakReceive(const char* why) {
    ScenarioTransferState& s = st();
    if (!s.broken) xLog(0, "scenario transfer: %s; nothing is written\n", why);
    // broken stays set until the next opening piece or a reset, so later pieces are counted but
    // not kept; the files held so far are dropped at once.
    s.broken = true;
    s.files.clear();
    s.bytes = 0;
}

// The files a receive kept are written into the folder, when they make the
// host's scenario.
void writeReceivedFiles() {
    ScenarioTransferState& s = st();
    if (s.broken) return;
    bool header = false;
    for (const auto& f : s.files) header = header || sameName(f.first, "SCENARIO.DAT");
    if (!header) {
        breakReceive("the files hold no SCENARIO.DAT");
        return;
    }
    // The value is worked out in memory from what arrived, by the same rule as for a folder, so a
    // mismatch is found before the disk is touched.
    const uint32_t check = scenarioCheckOfFiles(s.files);
    if (check != s.hostCheck) {
        xLog(0, "scenario transfer: the files' check value %08X is not the host's %08X; nothing is written\n",
             unsigned(check), unsigned(s.hostCheck));
        return;
    }
    const std::string folder = scenarioFolder();
    if (folder.empty()) return;
    // Nothing is written through a symbolic link, which may lead outside
    // the game folder: the folder, or a file of it, that is one is named.
    for (const auto& f : s.files)
        if (const std::string link = plat::linkOnPath(folder + f.first); !link.empty()) {
            std::fprintf(stderr,
                         "thn3: scenario transfer: %s is a link, which may lead outside the game folder; nothing is "
                         "written\n",
                         link.c_str());
            xLog(0, "scenario transfer: %s is a link; nothing is written\n", link.c_str());
            return;
        }
    const std::string parent = folder.substr(0, folder.find('\\') + 1);
    if (!plat::isDirectory(parent)) plat::makeDir(parent);
    if (!plat::isDirectory(folder)) plat::makeDir(folder);
    std::vector<plat::FileBytes> out;
    for (const auto& f : s.files) out.push_back({folder + f.first, f.second.data(), f.second.size()});
    size_t failed = 0;
    // The files go in one call, and a failure leaves the old copy in place; failed tells which
    // file stopped it, and the folder is named instead when that index is out of range.
    if (!plat::writeFilesAtomic(out, &failed)) {
        xLog(0, "scenario transfer: %s could not be written; the old copy stays\n",
             failed < out.size() ? out[failed].winPath.c_str() : folder.c_str());
        return;
    }
    s.lastWritten = true;
    xLog(0, "scenario transfer: %d files written into %s\n", int(s.files.size()), folder.c_str());
}

// An entry of the host's folder that is not sent, named on the standard
// error and in the log.
void notSent(const std::string& path, const char* why) {
    std::fprintf(stderr, "thn3: scenario transfer: %s %s; not sent\n", path.c_str(), why);
    xLog(0, "scenario transfer: %s %s; not sent\n", path.c_str(), why);
}

// The host sends its folder's files, waiting 100 ms (the idle step
// running) after each piece; it stops at once when the dialog closed. Only
// files are sent, each read whole before the first piece goes: a symbolic
// link may lead out of the game folder (or nowhere), and a FIFO or a device
// is no file; each is named on the host and not sent. A file that cannot
// then be read whole cancels the transfer.
void sendScenarioFiles() {
    ScenarioTransferState& s = st();
    const std::string folder = scenarioFolder();
    std::vector<plat::DirEntry> entries;
    for (const plat::DirEntry& e : plat::findFiles(folder + "*.*", true)) {
        if (e.isLink) notSent(folder + e.name, "is a link, which may lead outside the game folder");
        else if (e.isFile) entries.push_back(e);
        else if (!e.isDir) notSent(folder + e.name, "is not a file (a FIFO or a device)");
    }
    // An empty folder name counts as not fitting, so whatever the search found is not sent. The
    // limits are the ones the receiving side checks, so a folder passing here is not turned down
    // there for its size or count.
    bool fits = !folder.empty() && int(entries.size()) <= kMaxTransferFiles;
    size_t total = 0;
    for (const plat::DirEntry& e : entries) {
        fits = fits && e.size <= kMaxTransferFileBytes && isFolderName(e.name.c_str()) && e.name.size() < 64;
        total += size_t(e.size);
    }
    if (!fits || total > kMaxTransferBytes) {
        xLog(0, "scenario transfer: %s is too large to send\n", folder.c_str());
        sendScenarioTransferCancel();
        return;
    }
    std::vector<std::vector<uint8_t>> contents(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        if (!plat::readWholeFile(folder + entries[i].name, contents[i], kMaxTransferFileBytes)) {
            notSent(folder + entries[i].name, "cannot be read");
            sendScenarioTransferCancel();
            return;
        }
    s.sending = true;
    // The wait lets messages be handled, so a cancel or a leaving player can reset the state
    // meanwhile; st() is read afresh afterwards, and its cleared dialogOpen ends the sending.
    auto pause = [] {
        xTimer.xWait(1, 0, 1);
        return st().dialogOpen && !xQuitPending();
    };
    // Kind 1 opens with the count, 2 gives a file's name and size, 3 carries bytes, 0 closes. The
    // receiver needs this order.
    sendScenarioFileData(1, int32_t(entries.size()), nullptr);
    bool going = pause();
    for (size_t i = 0; going && i < entries.size(); ++i) {
        const std::vector<uint8_t>& bytes = contents[i];
        // The size is that of the bytes read, not of the directory entry, so it agrees with the
        // pieces that follow. An empty file sends this piece alone.
        sendScenarioFileData(2, int32_t(bytes.size()), entries[i].name.c_str());
        going = pause();
        for (size_t at = 0; going && at < bytes.size(); at += kTransferPieceBytes) {
            // The last piece is the remainder: a file two and a half pieces long goes as two full
            // pieces and one half.
            const size_t n = std::min(bytes.size() - at, size_t(kTransferPieceBytes));
            sendScenarioFileData(3, int32_t(n), bytes.data() + at);
            going = pause();
        }
    }
    st().sending = false;
    if (!going) {
        xLog(0, "scenario transfer: the sending stopped\n");
        return;
    }
    // Reached only when each pause said go on. A stopped sending gets no closing piece, and
    // receivers write at that piece alone.
    sendScenarioFileData(0, 0, nullptr);
    xTimer.xWait(1, 0, 1);
}

}  // namespace

void setScenarioTransferView(const ScenarioTransferView& view) { gView = view; }

uint32_t scenarioCheckOfFiles(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files) {
    uint32_t v = 0;
    // Files are taken by name, so the order of `files` does not matter, and an absent one adds
    // nothing. If a name is repeated, the first counts.
    for (const char* name : kCheckedFiles)
        for (const auto& f : files)
            if (sameName(f.first, name)) {
                v ^= xorWords(f.second.data(), f.second.size());
                break;
            }
    return v;
}

std::string scenarioFolder() {
    const char* name = scenarioName();
    // An empty result stands for no usable name. Otherwise the path ends in a separator, as in
    // SCENARIO\Alpha\, so a file name can be appended directly.
    if (!name || !*name || !isPlainName(name)) return {};
    return std::string(g.randomScenario ? "RANDSCEN\\" : "SCENARIO\\") + name + "\\";
}

uint32_t scenarioFolderCheck(bool* has) {
    if (has) *has = false;
    const std::string folder = scenarioFolder();
    if (folder.empty()) return 0;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    for (const char* name : kCheckedFiles) {
        std::vector<uint8_t> bytes;
        // A file that cannot be read whole within the size limit is passed over and adds nothing;
        // has depends on SCENARIO.DAT alone.
        if (!plat::readWholeFile(folder + name, bytes, kMaxTransferFileBytes)) continue;
        if (has && sameName(name, "SCENARIO.DAT")) *has = true;
        files.emplace_back(name, std::move(bytes));
    }
    return scenarioCheckOfFiles(files);
}

void openScenarioTransferScreen() {
    st() = ScenarioTransferState{};
    ScenarioTransferState& s = st();
    s.standard = isStandardScenario(scenarioName());
    // Set before sendPresence, since msgScenarioPresence refuses reports while the dialog is
    // closed.
    s.dialogOpen = true;
    if (gView.open) gView.open();
    sendPresence();
}

void msgScenarioPresence(int player, int has, uint32_t check) {
    ScenarioTransferState& s = st();
    if (!s.dialogOpen || player < 0 || player >= seated() || (has != 0 && has != 1)) {
        xLog(0, "scenario check: a report of player %d refused\n", player);
        return;
    }
    s.has[player] = uint8_t(has);
    s.check[player] = has ? check : 0;
    s.answered[player] = 1;
    // No verdict until every seat has answered. A later report from the same player runs the
    // comparison again.
    for (int p = 0; p < seated(); ++p)
        if (!s.answered[p]) {
            refreshView();
            return;
        }
    bool same = true;
    for (int p = 0; p < seated(); ++p) {
        // With the host at value A, player 1 at A and player 2 without a copy, needs becomes 0, 0,
        // 1 and the stage is needed. If the host itself has none, needs[0] is set too and possible
        // stays false.
        s.needs[p] = uint8_t(!holdsHostCopy(s, p));
        same = same && !s.needs[p];
    }
    if (same) {
        s.stage = kTransferAgreed;
    } else {
        s.stage = kTransferNeeded;
        if (ownPlayer() == 0) s.possible = s.has[0] != 0;
    }
    refreshView();
}

void msgScenarioReady() {
    if (!st().dialogOpen) return;
    // The state is cleared before the popups close and the setup page opens, so those callbacks
    // see no transfer under way.
    st() = ScenarioTransferState{};
    closeEveryPopup();
    if (gView.openSetupPage) gView.openSetupPage();
}

void msgScenarioTransferCancel() {
    if (!st().dialogOpen) return;
    st() = ScenarioTransferState{};
    closeEveryPopup();
}

void msgScenarioTransferOffer() {
    ScenarioTransferState& s = st();
    if (!s.dialogOpen || s.stage != kTransferNeeded) return;
    // The stage changes first: answerOffer, which may be called below, acts only in the offered
    // stage.
    s.stage = kTransferOffered;
    s.hostCheck = s.check[0];
    refreshView();
    const int me = ownPlayer();
    if (me == 0 || me < 0 || me >= kPlayers || !s.needs[me]) return;
    // What ships with the game is never replaced from another machine,
    // whatever its host sends: this machine refuses the offer unasked.
    if (s.standard) {
        xLog(0, "scenario transfer: an offer of the standard scenario %s refused\n", scenarioName());
        answerOffer(0);
        return;
    }
    if (gView.ask) gView.ask();
}

void answerOffer(int yes) {
    ScenarioTransferState& s = st();
    if (!s.dialogOpen || s.stage != kTransferOffered) return;
    // Stored before the answer goes out, because the opening piece reads it to decide whether this
    // machine keeps the files.
    s.acceptedHere = yes != 0;
    refreshView();
    if (yes) sendScenarioTransferAccept();
    else sendScenarioTransferRefuse();
}

void msgScenarioTransferAccept(int player) {
    ScenarioTransferState& s = st();
    if (!s.dialogOpen || s.stage != kTransferOffered || player < 1 || player >= seated() || !s.needs[player]) return;
    s.accepted[player] = 1;
    refreshView();
    // The sending waits with the idle step running, so another acceptance may come in before it
    // returns; the sending flag keeps it from starting twice.
    if (ownPlayer() != 0 || s.sending) return;
    // Machines whose copy matches the host's are not asked and not waited for.
    for (int p = 1; p < seated(); ++p)
        if (s.needs[p] && !s.accepted[p]) return;
    sendScenarioFiles();
}

void msgScenarioTransferRefuse(int player) {
    ScenarioTransferState& s = st();
    if (!s.dialogOpen || player < 0 || player >= seated()) return;
    xLog(0, "scenario transfer: player %d refused\n", player);
    const std::string title = xTextTable.xGetText(kTextRefused, kRefuseVariant);
    if (gView.notice) gView.notice(title.c_str(), "");
    // One refusal ends the check on a machine that gets it, at whatever stage; the host alone then
    // shows a second notice.
    st() = ScenarioTransferState{};
    closeEveryPopup();
    if (ownPlayer() == 0 && gView.notice) {
        const std::string host = xTextTable.xGetText(kTextNetworkGame, 0);
        const std::string text = xTextTable.xGetText(kTextWaiting, 0);
        gView.notice(host.c_str(), text.c_str());
    }
}

// Runs on machines that keep nothing as well, so that their progress figures move; receiving
// decides whether bytes are stored. Pieces outside the offered stage are dropped.
void msgScenarioFileData(int32_t kind, int32_t value, const uint8_t* data) {
    ScenarioTransferState& s = st();
    if (!s.dialogOpen || s.stage != kTransferOffered || !data) return;
    switch (kind) {
        case 1:
            if (value < 0 || value > kMaxTransferFiles) {
                xLog(0, "scenario transfer: a count of %d files refused\n", int(value));
                s.broken = true;
                break;
            }
            s.fileCount = value;
            s.fileIndex = 0;
            s.received = s.fileSize = 0;
            s.fileName.clear();
            s.firstFile = true;
            s.files.clear();
            s.bytes = 0;
            s.broken = false;
            s.receiving = s.acceptedHere && !s.standard;
            break;
        case 2: {
            // A name closes the file before it. Of two files, fileIndex is 0 during the first, 1
            // during the second and 2 after the closing piece.
            if (!s.firstFile) {
                if (s.received != s.fileSize) breakReceive("a file came short");
                ++s.fileIndex;
            }
            s.firstFile = false;
            const char* text = reinterpret_cast<const char*>(data);
            // Bounded, as the name may fill the piece without a terminating zero.
            const size_t n = strnlen(text, kTransferPieceBytes);
            std::string name(text, n);
            // A name Windows would shorten ("MAP.DAT.", "SCENARIO.DAT ") is
            // refused with the rest: it is not the file it names.
            if (n >= 64 || !isFolderName(name.c_str())) {
                breakReceive("a file name that does not stay as written in its folder");
                name.clear();
            }
            s.fileName = name;
            s.received = 0;
            // Left at 0 if the size is refused, so the pieces of that file fail the size test as
            // well.
            s.fileSize = 0;
            if (value < 0 || uint32_t(value) > kMaxTransferFileBytes) {
                breakReceive("a file larger than 1 MB");
                break;
            }
            s.fileSize = uint32_t(value);
            if (s.fileIndex >= s.fileCount) breakReceive("more files than announced");
            if (!s.receiving || s.broken) break;
            for (const auto& f : s.files)
                if (sameName(f.first, name.c_str())) breakReceive("a file name given twice");
            // bytes holds what has arrived; adding the announced size stops the total before any
            // of this file is stored.
            if (s.bytes + s.fileSize > kMaxTransferBytes) breakReceive("more than 32 MB in all");
            if (s.broken) break;
            s.files.emplace_back(name, std::vector<uint8_t>());
            s.files.back().second.reserve(s.fileSize);
            break;
        }
        case 3:
            // received never exceeds fileSize, which is at most 1 MB, so the sum cannot wrap. With
            // 990 of 1000 bytes in, a piece of 10 still fits the file and one of 11 is refused.
            if (s.firstFile || value < 1 || value > kTransferPieceBytes || s.received + uint32_t(value) > s.fileSize) {
                breakReceive("a piece past its file's size");
                break;
            }
            s.received += uint32_t(value);
            if (s.receiving && !s.broken && !s.files.empty()) {
                s.files.back().second.insert(s.files.back().second.end(), data, data + value);
                s.bytes += size_t(value);
            }
            break;
        case 0: {
            if (!s.firstFile) {
                if (s.received != s.fileSize) breakReceive("the last file came short");
                ++s.fileIndex;
            }
            if (s.fileIndex != s.fileCount) breakReceive("fewer files than announced");
            // Written before the reset, which drops the files and the host's value. The new
            // reports then decide whether the copies agree.
            if (s.receiving) writeReceivedFiles();
            const bool written = s.lastWritten;
            resetState();
            st().lastWritten = written;
            refreshView();
            sendPresence();
            return;
        }
        default:
            xLog(0, "scenario transfer: a piece of kind %d refused\n", int(kind));
            return;
    }
    refreshView();
}

void abortScenarioTransfer(int player) {
    (void)player;
    if (!st().dialogOpen) return;
    xLog(0, "scenario check: a player left, the check ends\n");
    st() = ScenarioTransferState{};
    closeEveryPopup();
    // A start the command line made (nobody at the keys to choose again) is
    // made again by the host with the players left: the check opens anew,
    // or, left alone, the set-up of a game on one machine.
    if (ownPlayer() == 0 && gCommandLine.given && gCommandLine.autoStart) {
        xLog(0, "scenario check: the command line's start is made again\n");
        sendMenuStateAndStart();
    }
}

void scenarioGoOn() {
    if (scenarioGoOnEnabled()) sendScenarioReady();
}

void scenarioCancel() {
    if (scenarioCancelEnabled()) sendScenarioTransferCancel();
}

void scenarioOffer() {
    if (!scenarioOfferEnabled()) return;
    ScenarioTransferState& s = st();
    // Machines short of disk space that lack the scenario are named, and
    // nothing is sent.
    std::string low;
    // Players are shown counted from 1: indices 1 and 3 short of space give 2 and 4. A machine
    // that has a differing copy is not tested.
    for (int p = 1; p < seated(); ++p)
        if (!s.has[p] && netJoinLowDisk(p)) low += std::to_string(p + 1) + "   ";
    if (!low.empty()) {
        const std::string title = xTextTable.xGetText(45, 0);
        const std::string text = std::string(xTextTable.xGetText(45, 1)) + " " + low;
        if (gView.notice) gView.notice(title.c_str(), text.c_str());
        return;
    }
    sendScenarioTransferOffer();
}

namespace {
void presenceHandler(const GameMessage& m) {
    // has is a signed 16-bit value at 0 and the check value 32 bits at 4; 0xFFFF turns into -1 and
    // is refused by the 0-or-1 test.
    msgScenarioPresence(m.sender, int16_t(tavr::getU16(m.payload)), tavr::getU32(m.payload + 4));
}
void acceptHandler(const GameMessage& m) { msgScenarioTransferAccept(m.sender); }
void refuseHandler(const GameMessage& m) { msgScenarioTransferRefuse(m.sender); }
void fileDataHandler(const GameMessage& m) {
    // kind lies at 0, value at 4, and the name or bytes begin at 8.
    msgScenarioFileData(int32_t(tavr::getU32(m.payload)), int32_t(tavr::getU32(m.payload + 4)), m.payload + 8);
}
}  // namespace

void registerScenarioTransferHandlers() {
    setMessageHandler(444, presenceHandler);
    on<445, msgScenarioReady>();
    on<446, msgScenarioTransferCancel>();
    on<515, msgScenarioTransferOffer>();
    setMessageHandler(516, acceptHandler);
    setMessageHandler(517, refuseHandler);
    setMessageHandler(518, fileDataHandler);
    // The flag keeps the hook to a single entry when registration runs more than once.
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        addPlayerLeftHook(abortScenarioTransfer);
    }
}

int scenarioTransferStage() { return st().stage; }
bool scenarioTransferDialogOpen() { return st().dialogOpen; }
bool scenarioTransferPossible() { return st().possible; }
bool scenarioIsStandard() { return st().standard; }
bool scenarioAcceptedHere() { return st().acceptedHere; }
bool scenarioReceiving() { return st().receiving; }
bool scenarioAnswered(int player) { return player >= 0 && player < kPlayers && st().answered[player]; }

int scenarioPresenceFrame(int player) {
    const ScenarioTransferState& s = st();
    if (player < 0 || player >= kPlayers || !s.answered[player]) return 0;
    if (!s.has[player]) return kFrameMissing;
    // A copy is shown as the same only when the host has answered too; until then it gets
    // kFrameOther.
    return s.answered[0] && s.check[player] == s.check[0] ? kFrameSame : kFrameOther;
}

int scenarioFileIndex() { return st().fileIndex; }
int scenarioFileCount() { return st().fileCount; }
const char* scenarioFileName() { return st().fileName.c_str(); }
uint32_t scenarioFileSize() { return st().fileSize; }
uint32_t scenarioFileReceived() { return st().received; }

bool scenarioGoOnEnabled() { return ownPlayer() == 0 && st().dialogOpen && st().stage == kTransferAgreed; }
// Also while the scenario is being sent: the sending stops after the piece
// under way.
bool scenarioCancelEnabled() { return ownPlayer() == 0 && st().dialogOpen; }
// possible is set on the host alone, when it has the scenario. A standard scenario is not offered,
// which matches the receivers' own refusal.
bool scenarioOfferEnabled() {
    const ScenarioTransferState& s = st();
    return ownPlayer() == 0 && s.dialogOpen && s.possible && s.stage == kTransferNeeded && !s.standard;
}

bool scenarioLastWritten() { return st().lastWritten; }

// Unlike resetState, this clears dialogOpen and lastWritten too.
void resetScenarioTransfer() { st() = ScenarioTransferState{}; }
