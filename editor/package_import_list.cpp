// Popup 28: the packages of the working folder, "<file>   (<scenario>)"
// (a long scenario name cut to the row's room),
// sorted by scenario name; the check boxes set what an installation may
// replace without asking.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "editor/packages.h"
#include "editor/screen_common.h"
#include "engine/gfx/font_list.h"
#include "engine/platform/files.h"
#include "engine/ui/list_control.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen_stack.h"
#include "game/screens/screen_common.h"
#include "game/state/data_dir.h"
#include "game/state/record_io.h"

namespace editor {
namespace {

enum : int32_t {
    kImportOk = 2,
    kImportCancel = 3,
    kImportLines = 4,
    kReplaceScenario = 6,
    kReplaceItems = 7,
    kReplaceArmies = 8,
    kReplaceHeroes = 9,
    kReplaceSites = 11,
    kReplaceSpells = 12,
};

// The list's font and the room of its rows' text: list 4 is 364 wide and
// draws its rows 6 pixels in from its frame.
constexpr int32_t kImportFont = 3;
constexpr int kImportRowRoom = 364 - 8;

struct PackageRow {
    char file[40];
    char folder[9];
    char name[32];
};
static_assert(sizeof(PackageRow) == 81);

std::vector<PackageRow> gRows;

struct CheckBox {
    int32_t id;
    bool PackageImportSettings::*setting;
};
constexpr CheckBox kBoxes[] = {
    {kReplaceScenario, &PackageImportSettings::replaceScenario}, {kReplaceItems, &PackageImportSettings::replaceItems},
    {kReplaceArmies, &PackageImportSettings::replaceArmies},     {kReplaceHeroes, &PackageImportSettings::replaceHeroes},
    {kReplaceSites, &PackageImportSettings::replaceSites},       {kReplaceSpells, &PackageImportSettings::replaceSpells},
};

// A package's row from its header; false when it is no package.
bool rowOf(const std::string& file, PackageRow& row) {
    if (file.size() >= sizeof row.file || !isPlainName(file.c_str())) return false;
    PackageHeader h{};
    if (!readPackageHeaderFile(file, h)) return false;
    const std::string folder = rec::nameOf(h.folder);
    row = PackageRow{};
    rec::setName(row.file, file.c_str());
    rec::setName(row.folder, folder.c_str());
    rec::setName(row.name, rec::nameOf(h.name).c_str());
    return true;
}

// "<file>   (<scenario>)" as it fits the list's rows: a long scenario name
// is cut and closed by "...", so the parenthesis always shows.
std::string rowLine(const PackageRow& r) {
    const auto width = [](const char* t) { return xGetTextWidth(t, kImportFont); };
    const std::string head = std::string(r.file) + "   (";
    const int room = kImportRowRoom - width(head.c_str()) - width(")");
    return head + fitTextToWidth(r.name, room, width) + ")";
}

void fillPackageImportScreen() {
    gRows.clear();
    for (const plat::DirEntry& e : plat::findFiles("*.t3s")) {
        PackageRow row;
        if (!e.isDir && rowOf(e.name, row)) gRows.push_back(row);
    }
    // A stable insertion sort by scenario name, without regard to case.
    for (size_t i = 1; i < gRows.size(); ++i)
        for (size_t j = i; j > 0 && strcasecmp(gRows[j - 1].name, gRows[j].name) > 0; --j) std::swap(gRows[j - 1], gRows[j]);
    xClearList(kImportLines);
    // Rows longer than the list's 32 characters: a file of 39, the blanks
    // and parentheses, a name of 31.
    if (auto* list = dynamic_cast<xcListBox*>(xScreenStack.xFindCtrl(kImportLines)))
        list->xSetLineLength(xcListBox::kMaxLineLength);
    for (const PackageRow& r : gRows) xAddListLine(kImportLines, rowLine(r).c_str());
    for (const CheckBox& b : kBoxes) xSetCtrlCheck(b.id, packageImportSettings().*(b.setting) ? 1 : 0);
}

void importChosen() {
    const int line = xGetListSel(kImportLines);
    if (line < 0 || line >= int(gRows.size())) return;
    const std::string file = gRows[size_t(line)].file;
    xScreenStack.xClosePopup();
    readScenarioPackage(file.c_str());
}

uint16_t packageImportScreenEvent(xcEvent* ev) {
    switch (ev->type) {
        case xEV_ACTIVATED:
            if (ev->id == kImportOk) importChosen();
            if (ev->id == kImportCancel) xScreenStack.xClosePopup();
            return 0;
        case xEV_LINE_ACTIVATED: importChosen(); return 0;
        case xEV_LINE_SELECTED: refreshAndRedrawTop(); return 0;
        case xEV_CHECK_TOGGLED:
            for (const CheckBox& b : kBoxes)
                if (ev->id == b.id) packageImportSettings().*(b.setting) = xGetCtrlCheck(b.id) != 0;
            return 0;
        default: editorScreenStep(*ev, false); return 0;
    }
}

void packageImportScreenRefresh(xcScreen*) {
    xSetCtrlState(kImportOk, xGetListSel(kImportLines) >= 0 ? 0 : 2);
    xSetCtrlState(kImportCancel, 0);
    for (const CheckBox& b : kBoxes) xSetCtrlState(b.id, 0);
    xScreenStack.xRedrawDirty();
}

void packageImportScreenNotify(int32_t code) {
    if (code == xNOTIFY_CLOSED) {
        gRows.clear();
        gRows.shrink_to_fit();
        return;
    }
    editorScreenNotify(code);
}

}  // namespace

uint16_t openPackageImportScreen() {
    packageImportSettings() = PackageImportSettings{};
    const uint16_t r =
        xScreenStack.xOpenPopup(kPackageImportPopup, packageImportScreenEvent, packageImportScreenRefresh,
                                editorScreenCursor, packageImportScreenNotify, nullptr, -1, -1, -1, 0);
    if (r != 0) return r;
    fillPackageImportScreen();
    refreshAndRedrawTop();
    return 0;
}

}  // namespace editor
