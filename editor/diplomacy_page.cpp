/*
 * Loads the scenario's diplomacy records into gTable, shows them as numbered rows and writes them
 * back on Save. A row button opens the record popup on gTable itself, and the rows are filled
 * again when the page is uncovered. gShownTable holds the table as last opened or saved, and the
 * difference between the two is the unsaved work.
 */
#include "editor/diplomacy_page.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "editor/boxes.h"
#include "editor/diplomacy_record.h"
#include "editor/ed_record.h"
#include "editor/editor_paths.h"
#include "editor/scenario_hub.h"
#include "editor/screen_common.h"
#include "editor/side_colours.h"
#include "editor/sides_page.h"
#include "editor/unsaved_work.h"
#include "engine/core/text_table.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/state/read_error.h"
#include "game/state/record_io.h"

namespace editor {
namespace {

enum : int32_t {
    // Each column is a run of fourteen ids, and row i adds i to the first of each: row 2 uses 10,
    // 24, 38, 52, 66 and 80. More than fourteen rows would make the columns overlap.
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
// The second line of the notice of a DIPLOM.INI that could not be read whole.
constexpr int kDiplomacyNotReadText = 141;
constexpr int32_t kLeaveKey = 17;  // Ctrl+Q

DiplomacyTable gTable;
// The table as the page opened on it or last saved it.
DiplomacyTable gShownTable;

std::string diplomacyFilePath() { return std::string("SCENARIO\\") + currentScenarioName() + "\\DIPLOM.INI"; }

void setSideLabel(int32_t id, int16_t side) {
    // A side out of range gives an empty label and is kept from indexing the sides file.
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
        // The first free row is numbered too, as the place for a new record: with 3 records the
        // numbers run from 1 to 4.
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
        // Ctrl+Q leaves as Back does.
        if (!editorScreenStep(*ev, true) && ev->type == xEV_KEY && ev->id == kLeaveKey) leavePageAsking();
        return 0;
    }
    if (ev->id == kDiplomacySave) {
        // When the file cannot be written the page stays open with the table intact.
        if (saveDiplomacyPage()) openScenarioHubScreen();
    } else if (ev->id == kDiplomacyBack) {
        leavePageAsking();
    } else if (ev->id >= kFirstRowButton && ev->id < kFirstRowButton + kDiplomacyRows) {
        const int row = ev->id - kFirstRowButton;
        // Any row past the last record opens the first free one, so records stay without gaps:
        // with 3 records, row 9 opens index 3.
        openDiplomacyRecordScreen(gTable, row < gTable.count ? row : gTable.count);
    }
    return 0;
}

}  // namespace

DiplomacyTable& diplomacyTable() { return gTable; }

namespace {

DiplomacyTable tableOf(const std::vector<DiplomIniRecord>& records) {
    DiplomacyTable t;
    for (const DiplomIniRecord& r : records) {
        // Records beyond the page's rows are left out, and a later save writes only what the table
        // holds.
        if (t.count >= kDiplomacyRows) break;
        t.records[size_t(t.count++)] = r;
    }
    return t;
}

// Whether the last read took DIPLOM.INI whole (a missing file is whole and
// empty).
bool gDiplomacyWhole = true;

}  // namespace

// Leaves the page's own table alone. When the read fails, the records it did deliver still make up
// the result; whole may be null.
DiplomacyTable parseDiplomacyFile(const std::string& bytes, bool* whole) {
    rec::RecordReader f;
    f.attach("DIPLOM.INI", std::vector<uint8_t>(bytes.begin(), bytes.end()));
    std::vector<DiplomIniRecord> records;
    const bool ok = readDiplomIniRecords(f, records);
    if (whole) *whole = ok;
    return tableOf(records);
}

bool readDiplomacyFile() {
    // Emptied first, so a missing file gives an empty table that counts as whole.
    gTable = DiplomacyTable{};
    gDiplomacyWhole = true;
    rec::RecordReader f;
    if (f.openIfPresent("DIPLOM.INI", kFolderScenario)) {
        std::vector<DiplomIniRecord> records;
        gDiplomacyWhole = readDiplomIniRecords(f, records);
        gTable = tableOf(records);
    } else if (f.refused()) {
        gDiplomacyWhole = false;  // told as a file cut short is
    }
    // The rows take their side names from this file, so it is read even without a DIPLOM.INI. It
    // has no part in the result.
    readSidesFile();
    return gDiplomacyWhole;
}

bool writeDiplomacyFile() {
    const std::vector<DiplomIniRecord> records(gTable.records.begin(), gTable.records.begin() + gTable.count);
    return writeDiplomIni(records);
}

// Only records within the count are compared, so leftovers behind it do not matter. Sizes are
// compared first, which keeps memcmp within both lists.
bool diplomacyPageHasUnsavedWork() {
    const auto used = [](const DiplomacyTable& t) {
        return std::vector<DiplomIniRecord>(t.records.begin(),
                                            t.records.begin() + std::clamp<int>(t.count, 0, kDiplomacyRows));
    };
    const std::vector<DiplomIniRecord> now = used(gTable), shown = used(gShownTable);
    return now.size() != shown.size() ||
           (!now.empty() && std::memcmp(now.data(), shown.data(), now.size() * sizeof now[0]) != 0);
}

bool saveDiplomacyPage() {
    if (!writeDiplomacyFile()) {
        reportEditorFileNotWritten(diplomacyFilePath().c_str());
        return false;
    }
    // Reached only after a successful write, so a failed save still counts as unsaved work.
    gShownTable = gTable;
    return true;
}

// The result picks the variant of the attitude text. The bands are uneven: -6 gives 0, -5 to -1
// give 1, 0 alone gives 2, 5 gives 3, 6 gives 4, 20 gives 5 and 21 gives 6.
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
    // For kind 0 the value is itself the variant, and outside 0 to 3 the text is empty. For other
    // kinds it is a score: 7 falls in band 4.
    if (kind == 0) return value >= 0 && value <= 3 ? xTextTable.xGetText(kStateText, value) : "";
    return xTextTable.xGetText(kAttitudeText, attitudeBand(value));
}

uint16_t openDiplomacyScreen() {
    // Cleared first so that the reason copied below comes from this read and not an earlier one.
    clearLoadErrorText();
    const bool whole = readDiplomacyFile();
    const std::string reason = loadErrorText();
    const uint16_t r = xScreenStack.xOpenScreen(kDiplomacyPage, diplomacyScreenEvent, diplomacyScreenRefresh,
                                                editorScreenCursor, diplomacyScreenNotify, nullptr, -1);
    if (r != 0) return r;
    gShownTable = gTable;
    fillDiplomacyScreen();
    refreshAndRedrawTop();
    // Shown last, so that the notice comes up over a page already filled.
    if (!whole) showEditorNotice(reason.c_str(), xTextTable.xGetText(kDiplomacyNotReadText, 0), 0, 0);
    return 0;
}

}  // namespace editor
