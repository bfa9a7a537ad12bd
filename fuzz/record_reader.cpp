// The record library and the record checks on arbitrary bytes: the input as
// a data file of counted, named records; as a map header; as edits over a
// stored g; as a saved turn order, which is then played on; as a name
// handed to the resolver; as a text 490 format.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/map_cell.h"
#include "game/state/map_file.h"
#include "game/state/record_io.h"
#include "game/rules/turn_order.h"

namespace {

#pragma pack(push, 1)
struct PlaceRecord {
    char name[16];
    char text[128];
    uint8_t rest[48];
};
#pragma pack(pop)

void readPlaces(const uint8_t* data, size_t size) {
    rec::RecordReader f;
    f.attach("FUZZ.DAT", std::vector<uint8_t>(data, data + size));
    int16_t n;
    if (!f.count(n, kRuins)) return;
    if (n < 0 || n > kRuins) __builtin_trap();
    for (int i = 0; i < n; ++i) {
        PlaceRecord r;
        if (!f.record(r) || !f.name(r.name)) return;
        if (rec::nameOf(r.name).size() >= sizeof r.name) __builtin_trap();
    }
}

// A header MAP.DAT's reader takes describes cells inside the cell area.
void checkMapHeader(const uint8_t* data, size_t size) {
    rec::RecordReader f;
    f.attach("MAP.DAT", std::vector<uint8_t>(data, data + size));
    MapHeader h;
    if (!readMapHeader(f, h)) return;
    if (!mapHeaderFits(h)) __builtin_trap();
    int corners[4] = {cellIndex(h, 0, 0), cellIndex(h, h.width - 1, 0), cellIndex(h, 0, h.height - 1),
                      cellIndex(h, h.width - 1, h.height - 1)};
    for (int c : corners)
        if (c < 0 || c >= kMapCellArea) __builtin_trap();
    if (cellIndex(h, h.width, 0) != -1 || cellIndex(h, 0, h.height) != -1) __builtin_trap();
}

void loadEditedRecord(const uint8_t* data, size_t size) {
    static std::vector<uint8_t> block(kGameRecordSize);
    static GameRecord target;
    // Each edit: a 24-bit offset and a byte, undone afterwards so the next
    // input starts from a zeroed record again.
    std::vector<size_t> edited;
    for (size_t i = 0; i + 4 <= size; i += 4) {
        size_t at = (size_t(data[i]) | size_t(data[i + 1]) << 8 | size_t(data[i + 2]) << 16) % kGameRecordSize;
        block[at] = data[i + 3];
        edited.push_back(at);
    }
    // Sometimes one byte short.
    tavr::ByteReader in(block.data(), size % 4 == 1 ? block.size() - 1 : block.size());
    if (readGameRecord(in, target) && findBadCount(target)) __builtin_trap();
    for (size_t at : edited) block[at] = 0;
}

// A saved turn order: a record that loads must fit, and stay fitting while
// the sides of an empty game take their turns.
void loadTurnOrder(const uint8_t* data, size_t size) {
    rec::RecordReader f;
    f.attach("SAVE", std::vector<uint8_t>(data, data + std::min<size_t>(size, sizeof(TurnOrderRecord))));
    resetTurnOrder();
    if (!TurnOrder::load(f)) return;
    if (!gTurnOrder.indicesFit()) __builtin_trap();
    for (int i = 0; i < 10; ++i) {
        TurnOrder::advance();
        if (!gTurnOrder.indicesFit()) __builtin_trap();
    }
    TurnOrder::eliminateSides();
    if (!gTurnOrder.indicesFit()) __builtin_trap();
}

void resolveName(const uint8_t* data, size_t size) {
    // A name ends at its first zero, as the names of records do.
    std::string name(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
    const char* p = resolveGamePath(kFolderArmy, name.c_str());
    bool plain = isPlainName(name.c_str());
    if (plain != (p != nullptr)) __builtin_trap();
    if (setScenarioName(name.c_str())) {
        if (!name.empty() && (!plain || name.size() > 11)) __builtin_trap();
        const char* s = resolveGamePath(kFolderScenario, "MAP.DAT");
        if (s && std::string(s).find("..") != std::string::npos) __builtin_trap();
    }
    fillReadErrorFormat(name.c_str(), 23, name.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    readPlaces(data, size);
    checkMapHeader(data, size);
    loadEditedRecord(data, size);
    loadTurnOrder(data, size);
    resolveName(data, size);
    return 0;
}
