/*
 * Runs three list popups of the editor, for a catalogue entry, an effect and a scenario item, and
 * builds the item rows and slots that go with them. An open function first opens its popup, then
 * stores the request in that popup's file-scope struct and fills the list, so a popup that fails
 * to open leaves the earlier request alone. It returns at once; the answer comes later from the
 * event handler, which closes the popup and then writes through the caller's pointers or calls the
 * callback. List line numbers index the stored rows directly, so rows and lines must be built in
 * the same order.
 */
#include "editor/choosers.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <strings.h>

#include "editor/editor_paths.h"
#include "editor/effect_text.h"
#include "editor/item_chooser.h"
#include "editor/screen_common.h"
#include "engine/core/text_table.h"
#include "engine/platform/files.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/list_control.h"
#include "engine/ui/screen_stack.h"
#include "game/state/data_dir.h"
#include "game/state/item_files.h"
#include "game/state/record_io.h"
#include "game/state/text_format.h"

namespace editor {

namespace {

// The effect and item popups share the first three ids; the last two are used by the item popup.
enum : int32_t { kChooserOk = 2, kChooserCancel = 3, kChooserList = 4, kItemPercentLabel = 7, kItemPercent = 8 };

// The first `from` rows keep their places, and rows whose texts differ at most in case keep their
// earlier order.
template <class T, class Text>
void sortByText(std::vector<T>& rows, size_t from, Text text) {
    // Without this test, a `from` beyond the end would form an iterator past the end of the
    // vector.
    if (rows.size() <= from) return;
    std::stable_sort(rows.begin() + long(from), rows.end(),
                     [&](const T& a, const T& b) { return strcasecmp(text(a).c_str(), text(b).c_str()) < 0; });
}

// The values of an opcode's parameter: first and last, none when last < first.
std::pair<int, int> parameterRange(int opcode) {
    // Both ends count: {0, 4} makes five rows, and {0, 0} still makes one row, with operand 0.
    switch (opcode) {
        case 0: case 9: case 13: case 15: case 16: case 19: case 25: case 31: case 35:
        case 44: case 45: case 46: case 47: case 48: case 49: case 50: case 51: case 57:
            return {0, 0};
        case 1: case 2: case 3: case 4: case 5: case 6: case 8: case 12: case 23: case 24: case 26: case 27:
        case 28: case 33: case 34: case 37: case 38: case 39: case 40: case 41: case 42: case 43: case 52:
            return {1, 5};
        case 7: case 10: case 11: case 17: case 29: case 53: return {1, 10};
        case 14: case 18: case 32: case 54: return {1, 3};
        case 21: return {1, 4};
        case 30: return {1, 8};
        case 36: return {0, 4};
        // A loop from 1 to 0 never runs, so an opcode not listed here adds no row.
        default: return {1, 0};
    }
}

// The spell files' base names, as the folder search gives them.
std::vector<std::string> spellNames() {
    std::vector<std::string> names;
    // The result is used as a prefix that the search pattern is appended to; null means no folder
    // and so no spells.
    const char* folder = resolveEditorPath(kFolderSpell, "X.SPL");
    if (!folder) return names;
    const std::string pattern = std::string(folder) + "*.SPL";
    for (const plat::DirEntry& e : plat::findFiles(pattern)) {
        // Four characters are the extension, so a usable name has at least five.
        if (e.isDir || e.name.size() < 5) continue;
        const std::string base = e.name.substr(0, e.name.size() - 4);
        // The name must leave room for its terminator in the effect record. A longer one is left
        // out, since a cut name would no longer match its file.
        if (base.size() < sizeof(EffectRecord::name)) names.push_back(base);
    }
    return names;
}

// ---- Popup 13.
enum : int32_t { kCatalogueOk = 1, kCatalogueList = 2 };
constexpr int kNoneText = 15;

// The pointers belong to the caller and are used when a line is confirmed, long after
// openCatalogueChoice has returned. The catalogue, the choice and the name buffer must therefore
// outlive the popup.
struct CatalogueChoice {
    const CatalogueEntry* entries = nullptr;
    int count = 0;
    bool allowNone = false;
    int16_t* choice = nullptr;
    char* name = nullptr;
    int pending = -1;  // no line selected yet
} gCatalogue;

void catalogueRefresh(xcScreen*) {
    xSetCtrlState(kCatalogueOk, 0);
    xScreenStack.xRedrawDirty();
}

// Works on a copy of the request, so the answer does not depend on what happens to gCatalogue
// while the popup closes.
void confirmCatalogue() {
    const CatalogueChoice c = gCatalogue;
    xScreenStack.xClosePopup();
    // With no line picked the popup still closes, and the caller's choice and name stay as they
    // were.
    if (c.pending < 0 || !c.choice || !c.name) return;
    if (c.pending >= c.count) {
        *c.choice = -1;
        c.name[0] = 0;
    } else {
        *c.choice = int16_t(c.pending);
        // The bound is the size of the catalogue's own field, so the caller's name buffer must be
        // at least that large.
        tavr::copyField(c.name, sizeof c.entries[0].fileName, rec::nameOf(c.entries[c.pending].fileName).c_str());
    }
}

// Selecting a line just remembers it; the caller's values change on OK or when a line is
// activated.
uint16_t catalogueEvent(xcEvent* ev) {
    switch (ev->type) {
        case xEV_LINE_SELECTED:
            // The "none" line extends the valid range by one, and only when it was offered.
            if (ev->id == kCatalogueList && ev->value >= 0 && ev->value < gCatalogue.count + (gCatalogue.allowNone ? 1 : 0))
                gCatalogue.pending = ev->value;
            return 0;
        case xEV_ACTIVATED:
            if (ev->id == kCatalogueOk) confirmCatalogue();
            return 0;
        case xEV_LINE_ACTIVATED:
            if (ev->id == kCatalogueList) {
                if (ev->value >= 0 && ev->value < gCatalogue.count + (gCatalogue.allowNone ? 1 : 0))
                    gCatalogue.pending = ev->value;
                confirmCatalogue();
            }
            return 0;
        case xEV_LEFT_OUTSIDE:
        case xEV_RIGHT_OUTSIDE:
            // The id carries the mouse button's state, so a press outside closes the popup without
            // an answer and a release does nothing.
            if (ev->id) xScreenStack.xClosePopup();
            return 0;
        default: editorScreenStep(*ev, false); return 0;
    }
}

// ---- Popup 6.
constexpr int32_t kEffectTitle = 1;
constexpr int kEffectTitleText = 200;

// rows[k] is the effect behind list line k.
struct EffectChooser {
    std::vector<EffectRow> rows;
    EffectChosenFn callback = nullptr;
} gEffect;

void effectRefresh(xcScreen*) {
    // OK depends on the selection, which is why effectEvent refreshes the popup each time a line
    // is selected.
    xSetCtrlState(kChooserOk, xGetListSel(kChooserList) >= 0 ? 0 : 2);
    xSetCtrlState(kChooserCancel, 0);
    xScreenStack.xRedrawDirty();
}

void effectNotify(int32_t code) {
    if (code == 4) gEffect.rows.clear();
    editorScreenNotify(code);
}

// The selection, callback and effect are taken before the popup closes, because effectNotify
// empties the rows on code 4. Closing before the call also lets the callback open this chooser
// again without disturbing the answer. The callback gets null on Cancel or when no line is
// selected; otherwise its pointer is to a local and must not be kept after it returns.
void closeEffect(bool chosen) {
    const int line = xGetListSel(kChooserList);
    const EffectChosenFn callback = gEffect.callback;
    EffectRecord effect{};
    const bool any = chosen && line >= 0 && line < int(gEffect.rows.size());
    if (any) effect = gEffect.rows[size_t(line)].effect;
    xScreenStack.xClosePopup();
    if (callback) callback(any ? &effect : nullptr);
}

uint16_t effectEvent(xcEvent* ev) {
    switch (ev->type) {
        case xEV_ACTIVATED:
            if (ev->id == kChooserOk) closeEffect(true);
            else if (ev->id == kChooserCancel) closeEffect(false);
            return 0;
        case xEV_LINE_ACTIVATED:
            if (ev->id == kChooserList) closeEffect(true);
            return 0;
        case xEV_LINE_SELECTED: refreshAndRedrawTop(); return 0;
        default: editorScreenStep(*ev, false); return 0;
    }
}

// ---- Popup 20.
struct ItemChooser {
    // entries[k] is the item behind list line k; `percent` is the slider's value, not the chance
    // listed for that item.
    std::vector<ScenarioItemEntry> entries;
    ItemChosenFn callback = nullptr;
    int percent = 0;
} gItemChoice;

void itemRefresh(xcScreen*) {
    xEnableSlider(kItemPercent);
    xSetCtrlState(kChooserOk, 0);
    xSetCtrlState(kChooserCancel, 0);
    xScreenStack.xRedrawDirty();
}

void itemNotify(int32_t code) {
    if (code == 4) gItemChoice.entries.clear();
    editorScreenNotify(code);
}

// Follows the same order as closeEffect. The callback tells three answers apart: null for a cancel
// or no selection, an empty name for the "-" row, and otherwise a file name. The name's text lives
// only until the callback returns.
void closeItems(bool chosen) {
    const int line = xGetListSel(kChooserList);
    const ItemChosenFn callback = gItemChoice.callback;
    const bool any = chosen && line >= 0 && line < int(gItemChoice.entries.size());
    const std::string name = any ? gItemChoice.entries[size_t(line)].fileName : std::string();
    const int percent = any ? gItemChoice.percent : 0;
    xScreenStack.xClosePopup();
    if (callback) callback(any ? name.c_str() : nullptr, percent);
}

uint16_t itemEvent(xcEvent* ev) {
    switch (ev->type) {
        case xEV_ACTIVATED:
            if (ev->id == kChooserOk) closeItems(true);
            else if (ev->id == kChooserCancel) closeItems(false);
            return 0;
        case xEV_LINE_ACTIVATED:
            if (ev->id == kChooserList) closeItems(true);
            return 0;
        case xEV_SLIDER:
            if (ev->id == kItemPercent) {
                // closeItems reports this stored value, so it has to follow every move of the
                // slider along with the label.
                gItemChoice.percent = ev->value;
                xFormatCtrlText(kItemPercentLabel, "%d %%", gItemChoice.percent);
                refreshAndRedrawTop();
            }
            return 0;
        default: editorScreenStep(*ev, false); return 0;
    }
}

}  // namespace

// The last two arguments are ignored. Returns 1 for unusable arguments, the screen stack's status
// if the popup did not open, and 0 once it is up.
uint16_t openCatalogueChoice(const CatalogueEntry* catalogue, int count, bool allowNone, int16_t* choice,
                             char* nameBuffer, int, int) {
    if (!catalogue || count < 0 || !choice || !nameBuffer) return 1;
    const uint16_t r = xScreenStack.xOpenPopup(kCatalogueChoicePopup, catalogueEvent, catalogueRefresh,
                                               editorScreenCursor, editorScreenNotify, nullptr, -1, -1, -1, 0);
    if (r != 0) return r;
    gCatalogue = CatalogueChoice{catalogue, count, allowNone, choice, nameBuffer, -1};
    xClearList(kCatalogueList);
    xLetListLinesRunToTheRow(kCatalogueList);
    for (int i = 0; i < count; ++i) xAddListLine(kCatalogueList, rec::nameOf(catalogue[i].description).c_str());
    if (allowNone) xAddListLine(kCatalogueList, xTextTable.xGetText(kNoneText, 0));
    if (*choice >= 0 && *choice < count) xSetListSel(kCatalogueList, *choice);
    else if (*choice < 0 && allowNone) xSetListSel(kCatalogueList, count);
    refreshAndRedrawTop();
    return 0;
}

// Gives the first line of the type's .TXT file. The result is a static buffer that the next call
// overwrites, so a caller that needs it longer must copy it. An empty or non-plain name, or a file
// that does not open, gives an empty string.
const char* readTypeDescription(const char* name, int folderKind) {
    static char line[128];
    line[0] = 0;
    if (!name || !name[0] || !isPlainName(name)) return line;
    rec::RecordReader f;
    if (!f.openIfPresent((std::string(name) + ".TXT").c_str(), folderKind)) return line;
    // One byte is held back for the terminator: of a 300-byte file, 127 bytes are read.
    const size_t n = std::min<size_t>(f.remaining(), sizeof line - 1);
    if (!f.bytes(line, n)) return line;
    line[n] = 0;
    for (size_t i = 0; i < n; ++i)
        if (line[i] == '\r' || line[i] == '\n' || line[i] == 0) {
            line[i] = 0;
            break;
        }
    return line;
}

// The whole description: the list shows it as its row's width allows.
std::string effectRowText(const EffectRecord& effect) {
    std::string text;
    describeEffect(effect, true, text);
    return text;
}

// Opcode 20 takes a spell name and gets a row for each spell file; other opcodes get a row for
// each value in their range. Opcodes 14 and 36 together make 3 + 5 = 8 rows, if the limit allows.
std::vector<EffectRow> effectChooserRows(const std::vector<int16_t>& opcodes) {
    std::vector<EffectRow> rows;
    auto add = [&rows](const EffectRecord& e) {
        // The limit applies before sorting, so the rows dropped are those of the last opcodes
        // asked for, not the last in the alphabet.
        if (rows.size() < size_t(kEffectRows)) rows.push_back({effectRowText(e), e});
    };
    for (int16_t op : opcodes) {
        if (op == 20) {
            for (const std::string& spell : spellNames()) {
                EffectRecord e{};
                e.opcode = op;
                rec::setName(e.name, spell.c_str());
                add(e);
            }
            continue;
        }
        const auto [first, last] = parameterRange(op);
        for (int v = first; v <= last; ++v) {
            EffectRecord e{};
            e.opcode = op;
            e.operand1 = int16_t(v);
            add(e);
        }
    }
    sortByText(rows, 0, [](const EffectRow& r) { return r.text; });
    return rows;
}

uint16_t openEffectChooserScreen(const std::vector<int16_t>& opcodes, EffectChosenFn callback,
                                 const EffectRecord* current, EffectChoice what) {
    if (opcodes.empty()) return 1;
    const uint16_t r = xScreenStack.xOpenPopup(kEffectChooserPopup, effectEvent, effectRefresh, editorScreenCursor,
                                               effectNotify, nullptr, -1, -1, -1, 0);
    if (r != 0) return r;
    xSetCtrlText(kEffectTitle, xTextTable.xGetText(kEffectTitleText, int(what)));
    gEffect.callback = callback;
    gEffect.rows = effectChooserRows(opcodes);
    xClearList(kChooserList);
    xLetListLinesRunToTheRow(kChooserList);
    // The current effect is found again by its shown text, not by its fields. Null stands for a
    // zeroed record, which selects the row reading like opcode 0 if there is one.
    const std::string currentText = effectRowText(current ? *current : EffectRecord{});
    for (const EffectRow& row : gEffect.rows) xAddListLine(kChooserList, row.text.c_str());
    for (size_t k = 0; k < gEffect.rows.size(); ++k)
        if (gEffect.rows[k].text == currentText) xSetListSel(kChooserList, int32_t(k));
    refreshAndRedrawTop();
    return 0;
}

// An item named in more than one list of ITEM.DAT appears once for each mention. If the file
// cannot be opened or read, the result holds at most the "-" row.
std::vector<ScenarioItemEntry> scenarioItemEntries(bool withNone) {
    std::vector<ScenarioItemEntry> out;
    if (withNone) out.push_back({"", "-", 0});
    rec::RecordReader f;
    ItemListFile list{};
    if (!f.openIfPresent("ITEM.DAT", kFolderScenario) || !readItemListFile(f, list)) return out;
    auto add = [&out](const char (&name)[9], int percent) {
        // Termination is checked before the name is used as a string, because these fixed fields
        // come straight from a file.
        if (!name[0] || !rec::nameTerminated(name) || !isPlainName(name)) return;
        ItemRecord item{};
        const std::string file = rec::nameOf(name);
        std::string shown = file;
        // An item whose own file cannot be read is still offered, under its file name.
        if (readItemFile(name, item)) shown = rec::nameOf(item.name);
        out.push_back({file, shown, percent});
    };
    for (const auto& n : list.always) add(n, 100);
    // With a percent of 30 these items are listed at 30; at 0 or below they are left out
    // altogether.
    if (list.percent > 0)
        for (const auto& n : list.chance) add(n, list.percent);
    for (const auto& n : list.special) add(n, 100);
    sortByText(out, 1, [](const ScenarioItemEntry& e) { return e.shown; });
    return out;
}

uint16_t openScenarioItemChooser(int percent, ItemChosenFn callback, const char* preselected, bool withNone) {
    const uint16_t r = xScreenStack.xOpenPopup(kScenarioItemChooserPopup, itemEvent, itemRefresh, editorScreenCursor,
                                               itemNotify, nullptr, -1, -1, -1, 0);
    if (r != 0) return r;
    gItemChoice.callback = callback;
    // Stored at once, so that OK without touching the slider returns the percent the caller
    // passed.
    gItemChoice.percent = percent;
    gItemChoice.entries = scenarioItemEntries(withNone);
    xClearList(kChooserList);
    xLetListLinesRunToTheRow(kChooserList);
    // Items of one name show their file too, as wherever the editor names
    // an item; a row holds what fits between the list's text margin and its
    // frame.
    const ItemShownNames names;
    const auto* list = dynamic_cast<const xcListBox*>(xScreenStack.xFindCtrl(kChooserList));
    // If the list control is not found, the room is so large that it sets no practical limit.
    const int room = list ? list->width - 10 : 1 << 20;
    const int32_t font = list ? list->fontId : 0;
    for (size_t k = 0; k < gItemChoice.entries.size(); ++k) {
        const ScenarioItemEntry& e = gItemChoice.entries[k];
        // A chance is shown only below 100, and never on the "-" row.
        const std::string percent =
            e.percent < 100 && !e.fileName.empty() ? formatTextFields(" (%d %%)", {e.percent}) : std::string();
        const std::string line = itemLine("", e.shown, e.fileName.empty() ? std::string() : names.fileShown(e.fileName),
                                          percent, room, font);
        xAddListLine(kChooserList, line.c_str());
    }
    for (size_t k = 0; k < gItemChoice.entries.size(); ++k)
        if (preselected && strcasecmp(gItemChoice.entries[k].fileName.c_str(), preselected) == 0) {
            xSetListSel(kChooserList, int32_t(k));
            break;
        }
    xSetSliderPos(kItemPercent, percent);
    xFormatCtrlText(kItemPercentLabel, "%d %%", percent);
    refreshAndRedrawTop();
    return 0;
}

// An empty slot starts the chooser at 100, a filled one at its own chance.
int chanceToOfferFor(const EdItem& slot) { return slot.item.shortName[0] ? slot.chance : 100; }

// `k` counts from 0 and the row from 1, so slot 0 reads "1. -" when empty. The name comes from the
// shown names, then the slot's stored name, then the file name. Unlike the chooser's rows, the
// chance is shown even at 100.
std::string itemSlotRow(int k, const EdItem& slot, const ItemShownNames& names, int room, int32_t font) {
    if (!slot.item.shortName[0]) return formatTextNumber("%d. -", k + 1);
    const std::string file = rec::nameOf(slot.item.shortName);
    std::string name = names.name(file);
    if (name.empty()) name = rec::nameOf(slot.item.name);
    if (name.empty()) name = file;
    return itemLine(formatTextNumber("%d. ", k + 1), name, names.fileShown(file),
                    formatTextNumber(" (%d %%)", slot.chance), room, font);
}

// Takes the answers closeItems gives: null leaves the slot alone, an empty name clears it, and a
// file name fills it.
void pickScenarioItem(EdItem& slot, const char* fileName, int percent) {
    if (!fileName) return;
    if (!fileName[0]) {
        slot = EdItem{};
        return;
    }
    if (!isPlainName(fileName)) return;
    // The file name goes in first because the read below takes it from the slot.
    rec::setName(slot.item.shortName, fileName);
    slot.chance = int16_t(percent);
    ItemRecord read{};
    if (readItemFile(slot.item.shortName, read)) rec::copyName(slot.item.name, read.name);
}

}  // namespace editor
