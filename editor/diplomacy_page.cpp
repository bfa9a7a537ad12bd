#include "editor/diplomacy_page.h"

#include <vector>

#include "editor/boxes.h"
#include "editor/diplomacy_record.h"
#include "editor/ed_record.h"
#include "editor/editor_paths.h"
#include "editor/scenario_hub.h"
#include "editor/screen_common.h"
#include "editor/side_colours.h"
#include "editor/sides_page.h"
#include "engine/core/text_table.h"
#include "engine/platform/files.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/state/record_io.h"

namespace editor {
namespace {

enum : int32_t {
    kDiplomacySave = 2,
    kDiplomacyBack = 3,
    kFirstNumber = 8,
    kFirstSideA = 22,
    kFirstSideB = 36,
    kFirstRelation = 50,
    kFirstChance = 64,
    kFirstRowButton = 78,  // 78..91
};
constexpr int kStateText = 90, kAttitudeText = 91;

DiplomacyTable gTable;

std::string diplomacyFilePath() { return std::string("SCENARIO\\") + currentScenarioName() + "\\DIPLOM.INI"; }

void setSideLabel(int32_t id, int16_t side) {
    if (side < 0 || side >= kSides) {
        xSetCtrlText(id, "");
        return;
    }
    xSetLabelStyle(id, editorSideColour(side), 10, -1);
    xSetCtrlText(id, rec::nameOf(ed.sidesFile[side].name).c_str());
}

void fillDiplomacyScreen() {
    for (int i = 0; i < kDiplomacyRows; ++i) {
        const bool used = i < gTable.count;
        if (i <= gTable.count) xFormatCtrlText(kFirstNumber + i, "%d.", i + 1);
        else xSetCtrlText(kFirstNumber + i, "");
        if (!used) {
            for (int32_t id : {kFirstSideA, kFirstSideB, kFirstRelation, kFirstChance}) xSetCtrlText(id + i, "");
            continue;
        }
        const DiplomIniRecord& r = gTable.records[size_t(i)];
        setSideLabel(kFirstSideA + i, r.sideA);
        setSideLabel(kFirstSideB + i, r.sideB);
        xSetCtrlText(kFirstRelation + i, relationText(r.kind, r.value).c_str());
        xFormatCtrlText(kFirstChance + i, "%d %%", r.percent);
    }
}

void diplomacyScreenRefresh(xcScreen*) {
    for (int i = 0; i < kDiplomacyRows; ++i) xSetCtrlState(kFirstRowButton + i, 0);
    xSetCtrlState(kDiplomacySave, 0);
    xSetCtrlState(kDiplomacyBack, 0);
    xScreenStack.xRedrawDirty();
}

void diplomacyScreenNotify(int32_t code) {
    // Back from the record popup: the rows as it left them.
    if (code == xNOTIFY_UNCOVERED) fillDiplomacyScreen();
    editorScreenNotify(code);
}

uint16_t diplomacyScreenEvent(xcEvent* ev) {
    if (ev->type != xEV_ACTIVATED) {
        editorScreenStep(*ev, true);
        return 0;
    }
    if (ev->id == kDiplomacySave) {
        if (writeDiplomacyFile()) openScenarioHubScreen();
        else reportEditorFileNotWritten(diplomacyFilePath().c_str());
    } else if (ev->id == kDiplomacyBack) {
        openScenarioHubScreen();
    } else if (ev->id >= kFirstRowButton && ev->id < kFirstRowButton + kDiplomacyRows) {
        const int row = ev->id - kFirstRowButton;
        openDiplomacyRecordScreen(gTable, row < gTable.count ? row : gTable.count);
    }
    return 0;
}

}  // namespace

DiplomacyTable& diplomacyTable() { return gTable; }

DiplomacyTable parseDiplomacyFile(const std::string& bytes) {
    DiplomacyTable t;
    tavr::ByteReader in(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    int16_t count = 0;
    if (!in.record(count)) return t;
    count = int16_t(count < 0 ? 0 : count > kDiplomacyRows ? kDiplomacyRows : count);
    while (t.count < count && in.record(t.records[size_t(t.count)])) ++t.count;
    return t;
}

void readDiplomacyFile() {
    std::vector<uint8_t> bytes;
    gTable = plat::readWholeFile(diplomacyFilePath(), bytes)
                 ? parseDiplomacyFile(std::string(bytes.begin(), bytes.end()))
                 : DiplomacyTable{};
    readSidesFile();
}

bool writeDiplomacyFile() {
    rec::RecordWriter w;
    w.count(gTable.count);
    for (int i = 0; i < gTable.count; ++i) w.record(gTable.records[size_t(i)]);
    return plat::writeFileAtomic(diplomacyFilePath(), w.bytes().data(), w.bytes().size());
}

int attitudeBand(int16_t v) {
    if (v < -5) return 0;
    if (v < 0) return 1;
    if (v == 0) return 2;
    if (v <= 5) return 3;
    if (v <= 10) return 4;
    if (v <= 20) return 5;
    return 6;
}

std::string relationText(int16_t kind, int16_t value) {
    if (kind == 0) return value >= 0 && value <= 3 ? xTextTable.xGetText(kStateText, value) : "";
    return xTextTable.xGetText(kAttitudeText, attitudeBand(value));
}

uint16_t openDiplomacyScreen() {
    readDiplomacyFile();
    const uint16_t r = xScreenStack.xOpenScreen(kDiplomacyPage, diplomacyScreenEvent, diplomacyScreenRefresh,
                                                editorScreenCursor, diplomacyScreenNotify, nullptr, -1);
    if (r != 0) return r;
    fillDiplomacyScreen();
    refreshAndRedrawTop();
    return 0;
}

}  // namespace editor
