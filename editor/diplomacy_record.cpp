/*
 * Edits one diplomacy record on a copy. Opening puts the chosen record, or a blank one, into
 * gRecord.work; list and slider events change only that copy, and the caller's table is written by
 * OK or Delete alone, just before the popup closes. After a choice the refresh decides anew
 * whether OK is locked. The table is held by pointer, so it must outlive the popup, and its count
 * must not change while the popup is open.
 */
#include "editor/diplomacy_record.h"

#include <cstring>

#include "editor/boxes.h"
#include "editor/ed_record.h"
#include "editor/screen_common.h"
#include "editor/side_colours.h"
#include "engine/core/text_table.h"
#include "engine/gfx/font_list.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/list_control.h"
#include "engine/ui/screen_stack.h"
#include "game/state/record_io.h"

namespace editor {
namespace {

enum : int32_t {
    kRecordOk = 2,
    kRecordCancel = 3,
    kRecordDelete = 4,
    kChanceLabel = 6,
    kChanceSlider = 7,
    kSideAList = 11,
    kSideBList = 12,
    kRelationList = 13,
    kRelationSlider = 14,
};
constexpr int kRelationLines = 11;
constexpr int kStateText = 90, kAttitudeText = 91, kAbsentSideText = 2, kIncompleteText = 202;
constexpr int32_t kRowFont = 3;
constexpr int16_t kAbsentColour = 23;
// What each line of the relation list stores: kind and value.
constexpr int16_t kLineKind[kRelationLines] = {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1};
constexpr int16_t kLineValue[kRelationLines] = {0, 1, 2, 3, -10, -1, 0, 3, 8, 16, 50};

struct RecordWork {
    DiplomacyTable* table = nullptr;
    int index = 0;
    bool isNew = false;
    DiplomIniRecord work{};
    DiplomIniRecord opened{};  // the record as the popup opened with it
};
RecordWork gRecord;

bool sideFits(int16_t s) { return s >= 0 && s < kSides; }

// The side lists get bare rows, one for each of the kSides sides and none for neutral;
// recordPopupDraw paints their text. A control that is missing or of another type is passed over.
void resetRows(int32_t id) {
    if (auto* rows = dynamic_cast<xcRowList*>(xScreenStack.xFindCtrl(id))) {
        rows->xReset();
        rows->xAddRows(kSides);
    }
}

// The full pass fills the popup's controls, so it runs only once the popup is open. The short pass
// rewrites the percent label alone, so that a slider event does not set the slider again.
void fillRecordPopup(bool full) {
    const DiplomIniRecord& r = gRecord.work;
    if (full) {
        resetRows(kSideAList);
        resetRows(kSideBList);
        xClearList(kRelationList);
        for (int line = 0; line < kRelationLines; ++line)
            xAddListLine(kRelationList, line < 4 ? xTextTable.xGetText(kStateText, line)
                                                 : xTextTable.xGetText(kAttitudeText, line - 4));
        if (xGetSliderPos(kChanceSlider) != r.percent) xSetSliderPos(kChanceSlider, r.percent);
        if (!gRecord.isNew) {
            if (sideFits(r.sideA)) xSetListSel(kSideAList, r.sideA);
            if (sideFits(r.sideB)) xSetListSel(kSideBList, r.sideB);
            const int line = relationLine(r.kind, r.value);
            if (line >= 0) xSetListSel(kRelationList, line);
        }
    }
    xFormatCtrlText(kChanceLabel, "%d %%", r.percent);
}

// Both sides and a relation chosen; a side is never in a relation with
// itself.
bool recordComplete() {
    const DiplomIniRecord& r = gRecord.work;
    return r.kind >= 0 && sideFits(r.sideA) && sideFits(r.sideB) && r.sideA != r.sideB;
}

void recordPopupRefresh(xcScreen*) {
    xEnableSlider(kChanceSlider);
    xSetCtrlState(kRecordDelete, gRecord.isNew ? 2 : 0);
    xSetCtrlState(kRecordOk, recordComplete() ? 0 : 2);
    xSetCtrlState(kRecordCancel, 0);
    xScreenStack.xRedrawDirty();
}

void recordPopupDraw(int32_t id, int32_t x, int32_t y, int32_t line) {
    if ((id != kSideAList && id != kSideBList) || line < 0 || line >= kSides) return;
    const SidesFileRecord& s = ed.sidesFile[line];
    if (s.present) {
        xSetFont(kRowFont, int16_t(editorSideColour(line)), 0, 0, xTEXT_PLAIN);
        xDrawText(x + 4, y + 1, rec::nameOf(s.name).c_str());
    } else {
        xSetFont(kRowFont, kAbsentColour, 0, 0, xTEXT_PLAIN);
        xDrawText(x + 4, y + 1, xTextTable.xGetText(kAbsentSideText, 0));
    }
}

void storeRecord() {
    DiplomacyTable& t = *gRecord.table;
    if (gRecord.isNew) {
        if (t.count >= kDiplomacyRows) return;
        t.records[size_t(t.count)] = gRecord.work;
        ++t.count;
    } else {
        t.records[size_t(gRecord.index)] = gRecord.work;
    }
}

void deleteRecord() {
    DiplomacyTable& t = *gRecord.table;
    if (gRecord.isNew || gRecord.index >= t.count) return;
    // Moving the later records down keeps their order: deleting index 1 of 5 moves records 2, 3
    // and 4 to 1, 2 and 3. The count drops to 4, and the old copy left in slot 4 lies outside the
    // table.
    for (int i = gRecord.index; i + 1 < t.count; ++i) t.records[size_t(i)] = t.records[size_t(i) + 1];
    --t.count;
}

uint16_t recordPopupEvent(xcEvent* ev) {
    DiplomIniRecord& r = gRecord.work;
    switch (ev->type) {
        case xEV_ACTIVATED:
            if (ev->id == kRecordOk && recordComplete()) {
                storeRecord();
                xScreenStack.xClosePopup();
            } else if (ev->id == kRecordOk) {
                // Locked while incomplete; pressed all the same (Yes to the
                // close box's question), it says why.
                showEditorNotice(xTextTable.xGetText(kIncompleteText, 0), nullptr, 0, 0);
            } else if (ev->id == kRecordCancel) {
                xScreenStack.xClosePopup();
            } else if (ev->id == kRecordDelete && !gRecord.isNew) {
                deleteRecord();
                xScreenStack.xClosePopup();
            }
            return 0;
        case xEV_LINE_SELECTED: {
            const int line = xGetListSel(ev->id);
            if (ev->id == kSideAList && sideFits(int16_t(line))) r.sideA = int16_t(line);
            if (ev->id == kSideBList && sideFits(int16_t(line))) r.sideB = int16_t(line);
            if (ev->id == kRelationList && line >= 0 && line < kRelationLines) {
                r.kind = kLineKind[line];
                r.value = kLineValue[line];
            }
            recordPopupRefresh(nullptr);
            return 0;
        }
        case xEV_SLIDER:
            if (ev->id == kChanceSlider) {
                r.percent = xGetSliderPos(kChanceSlider);
                fillRecordPopup(false);
            }
            recordPopupRefresh(nullptr);
            return 0;
        default: editorScreenStep(*ev, false); return 0;
    }
}

}  // namespace

int relationLine(int16_t kind, int16_t value) {
    if (kind < 0) return -1;
    if (kind == 0) return value >= 0 && value <= 3 ? value : -1;
    return 4 + attitudeBand(value);
}

uint16_t openDiplomacyRecordScreen(DiplomacyTable& table, int index) {
    if (index < 0) return 1;
    // An index at or past the count means a new record and is replaced by the count, the slot to
    // be appended: 9 with 3 records becomes 3. With all 14 rows in use nothing opens.
    const bool isNew = index >= table.count;
    if (isNew && table.count >= kDiplomacyRows) return 1;
    gRecord.table = &table;
    gRecord.isNew = isNew;
    gRecord.index = isNew ? table.count : index;
    // The -1 fields of a new record make recordComplete fail, so the popup opens with OK locked.
    gRecord.work = isNew ? DiplomIniRecord{100, -1, -1, -1, 0} : table.records[size_t(index)];
    gRecord.opened = gRecord.work;
    const uint16_t r = xScreenStack.xOpenPopup(kDiplomacyRecordPopup, recordPopupEvent, recordPopupRefresh,
                                               editorScreenCursor, editorScreenNotify, recordPopupDraw, -1, -1, -1, 0);
    if (r != 0) return r;
    fillRecordPopup(true);
    refreshAndRedrawTop();
    return 0;
}

// Compares with the copy taken at opening, not with the table. gRecord is not cleared on closing,
// so the answer has a meaning only while the popup is open.
bool diplomacyRecordHoldsChanges() { return std::memcmp(&gRecord.work, &gRecord.opened, sizeof gRecord.work) != 0; }

}  // namespace editor
