// A scenario's files as a peer sends them: player 1 of two has accepted the
// host's offer and takes any run of ScenarioFileData pieces. Whatever they
// hold, nothing is written outside the scenario's own folder, no file
// there is larger than 1 MB, and files are written only when SCENARIO.DAT
// (in any case) is among them.
//
// Input: the host's check value (4 bytes), then chunks of [kind]
// [value, 4 bytes little-endian][length][length bytes, at most 240].
// Runs in a scratch folder of its own.
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/core/debug_log.h"
#include "engine/core/le.h"
#include "engine/net/net_session.h"
#include "game/frontend/scenario_transfer.h"
#include "game/frontend/setup_messages.h"
#include "game/rules/dispatch.h"
#include "game/state/data_dir.h"
#include "game/state/machine_context.h"

namespace fs = std::filesystem;

namespace {

void acceptOffer() { answerOffer(1); }

// The scratch folder, removed when the program ends.
struct Scratch {
    fs::path dir;
    ~Scratch() {
        std::error_code ec;
        if (!dir.empty()) fs::remove_all(dir, ec);
    }
};
Scratch gScratch;

// Everything in the scratch folder lies in SCENARIO/FUZZ, each file at most
// 1 MB, and a written folder holds SCENARIO.DAT in some case.
void checkFolder() {
    for (const auto& e : fs::recursive_directory_iterator(fs::current_path())) {
        const fs::path rel = fs::relative(e.path(), fs::current_path());
        const std::string s = rel.generic_string();
        if (s != "SCENARIO" && s != "SCENARIO/FUZZ" && s.rfind("SCENARIO/FUZZ/", 0) != 0) __builtin_trap();
        if (e.is_regular_file() && e.file_size() > kMaxTransferFileBytes) __builtin_trap();
        if (e.is_directory() && s.rfind("SCENARIO/FUZZ/", 0) == 0) __builtin_trap();
    }
    // The game finds its files whatever their case, and so may the sender
    // name them.
    if (!fs::exists("SCENARIO/FUZZ") || fs::is_empty("SCENARIO/FUZZ")) return;
    bool scenarioFile = false;
    for (const auto& e : fs::directory_iterator("SCENARIO/FUZZ")) {
        std::string name = e.path().filename().string();
        for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
        scenarioFile |= name == "SCENARIO.DAT";
    }
    if (!scenarioFile) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = false;
    if (!ready) {
        ready = true;
        xSetLogLevel(-1);
        char dir[] = "/tmp/thn3-fuzz-scenario-XXXXXX";
        if (!mkdtemp(dir)) std::abort();
        gScratch.dir = dir;
        fs::current_path(dir);
        registerMessageHandlers();
        registerSetupHandlers();
    }
    fs::remove_all("SCENARIO");
    xNetSession.xReset();
    xNetSession.xStartSolo();
    xNetSession.receive = dispatchGameMessage;
    xNetSession.solo = 0;
    xNetSession.playerCount = 2;
    xNetSession.ownIndex = 1;
    gMachine.relay = RelayState{};
    gMachine.relay.enabled = false;
    ScenarioTransferView view;
    view.ask = acceptOffer;
    setScenarioTransferView(view);
    setScenarioName("FUZZ");
    resetScenarioTransfer();

    const uint32_t hostCheck = size >= 4 ? tavr::getU32(data) : 0;
    openScenarioTransferScreen();
    msgScenarioPresence(0, 1, hostCheck);
    msgScenarioPresence(1, 0, 0);
    msgScenarioTransferOffer();
    size_t pos = size >= 4 ? 4 : size;
    while (pos + 6 <= size) {
        const int kind = data[pos] > 4 ? -1 : data[pos];
        const int32_t value = int32_t(tavr::getU32(data + pos + 1));
        size_t n = data[pos + 5];
        pos += 6;
        if (n > size - pos) n = size - pos;
        uint8_t piece[240] = {};
        std::memcpy(piece, data + pos, n < sizeof piece ? n : sizeof piece);
        pos += n;
        msgScenarioFileData(kind, value, piece);
    }
    msgScenarioFileData(0, 0, reinterpret_cast<const uint8_t*>("\0\0\0\0"));
    checkFolder();
    setScenarioTransferView(ScenarioTransferView{});
    return 0;
}
