#include "game/frontend/shields.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/core/file.h"
#include "engine/core/text_table.h"
#include "engine/gfx/bmap.h"
#include "engine/gfx/image_frame.h"
#include "engine/ui/ctrl_services.h"
#include "engine/ui/screen.h"
#include "engine/ui/screen_stack.h"
#include "game/frontend/setup_page.h"
#include "game/rules/message_senders.h"
#include "game/screens/screen_common.h"
#include "game/screens/screen_cursor.h"
#include "game/state/data_dir.h"
#include "game/state/game_record.h"
#include "game/state/record_io.h"
#include "game/state/side_picture.h"

namespace {

enum : int32_t {
    kPreview = 3,
    kNameLabel = 4,
    kFirstSlider = 8,   // 8..10, one per layer
    kFirstCell = 17,    // images 17..25: layer (id - 17) / 3, row (id - 17) % 3
    kFirstButton = 26,  // buttons 26..34 over the cells
    kOk = 36,
    kCancel = 37,
};
constexpr int kLayers = 3, kRows = 3, kMaxEntries = 1024;
constexpr int kShieldHeaderSize = 50;
// The cell's back, the mark of an entry without a picture and the mark of
// the chosen entry (31 x 36 each).
constexpr int kFrameCell = 233, kFrameEmptyCell = 26, kFrameChosen = 103;
constexpr int kEmblemWidth = 31, kEmblemHeight = 36;

struct ShieldWork {
    int side = -1;
    ShieldLayer layer[kLayers];
};
std::unique_ptr<ShieldWork> gWork;

bool emptyName(const std::string& n) { return n.empty() || strcasecmp(n.c_str(), "EMPTY") == 0; }

void readShieldFiles(ShieldWork& w) {
    std::vector<std::string> files;
    for (const char* f = xFindFirst("SHIELD\\*.SHI"); f; f = xFindNext()) files.push_back(f);
    xFindClose();
    const SideRecord& side = g.Side[w.side];
    for (int l = 1; l < kLayers; ++l) w.layer[l].entries.push_back({"", ""});
    for (const std::string& f : files) {
        uint8_t header[kShieldHeaderSize] = {};
        xcFile file;
        if (!file.xOpen(("SHIELD\\" + f).c_str(), xFILE_READ, 0)) continue;
        if (file.xRead(header, sizeof header) != sizeof header) continue;
        const int layer = header[0];
        if (layer < 0 || layer >= kLayers || w.layer[layer].entries.size() >= size_t(kMaxEntries)) continue;
        char picture[kShieldHeaderSize] = {};
        std::memcpy(picture, header + 1, kShieldHeaderSize - 2);
        std::string name = f.substr(0, f.find('.'));
        if (name.size() > 8) name.resize(8);
        w.layer[layer].entries.push_back({name, std::string(1, "boc"[layer]) + picture});
    }
    for (int l = 0; l < kLayers; ++l) {
        ShieldLayer& L = w.layer[l];
        const std::string own = rec::nameOf(side.shield[l]);
        for (size_t i = 0; i < L.entries.size(); ++i) {
            const std::string& n = L.entries[i].name;
            const bool match = n.empty() ? l > 0 && emptyName(own) : strcasecmp(n.c_str(), own.c_str()) == 0;
            if (match) {
                L.chosen = L.first = int(i);
                break;
            }
        }
        L.first = std::max(0, std::min(L.first, int(L.entries.size()) - kRows));
    }
}

void setSliders() {
    for (int l = 0; l < kLayers; ++l) {
        const ShieldLayer& L = gWork->layer[l];
        const int count = int(L.entries.size());
        xSetSliderRange(kFirstSlider + l, 0, std::max(1, count - kRows));
        if (count > kRows) xEnableSlider(kFirstSlider + l);
        else xDisableSlider(kFirstSlider + l);
    }
}

void fillShields() {
    const SideRecord& s = g.Side[gWork->side];
    xSetCtrlText(kNameLabel, rec::nameOf(s.name).c_str());
    xSetLabelStyle(kNameLabel, s.const238, 10, -1);
    for (int l = 0; l < kLayers; ++l)
        if (xGetSliderPos(kFirstSlider + l) != gWork->layer[l].first) xSetSliderPos(kFirstSlider + l, gWork->layer[l].first);
}

void shieldsRefresh(xcScreen*) {
    for (int id = kFirstButton; id < kFirstButton + kLayers * kRows; ++id) xSetCtrlState(id, 0);
    xSetCtrlState(kOk, 0);
    xSetCtrlState(kCancel, 0);
    // The cells lie on their buttons: drawn again after them.
    for (int id = kFirstCell; id < kFirstCell + kLayers * kRows; ++id) xInvalidateCtrl(id);
    xInvalidateCtrl(kPreview);
    xScreenStack.xRedrawDirty();
}

void redrawLayer(int layer) {
    for (int r = 0; r < kRows; ++r) xInvalidateCtrl(kFirstCell + layer * kRows + r);
    xInvalidateCtrl(kPreview);
}

// Draws an entry's emblem, keyed; false when it has no picture or the
// picture cannot be read.
bool drawEmblem(const ShieldEntry& e, int32_t x, int32_t y) {
    if (emptyName(e.name) || e.picture.empty()) return false;
    xcBmap b;
    b.xSet(0, e.picture.c_str(), kFolderShield, 1, 0, 0, 0);
    if (b.xIsBlank() || b.xLoad() != 0) return false;
    xTransScr(&b, 1, 1, kEmblemWidth, kEmblemHeight, x, y);
    b.xUnload();
    return true;
}

void shieldsDraw(int32_t id, int32_t x, int32_t y, int32_t) {
    if (!gWork) return;
    if (id == kPreview) {
        for (int l = 0; l < kLayers; ++l) {
            const ShieldLayer& L = gWork->layer[l];
            if (L.chosen >= 0 && L.chosen < int(L.entries.size())) drawEmblem(L.entries[size_t(L.chosen)], x, y);
        }
        return;
    }
    if (id < kFirstCell || id >= kFirstCell + kLayers * kRows) return;
    const int layer = (id - kFirstCell) / kRows, row = (id - kFirstCell) % kRows;
    const ShieldLayer& L = gWork->layer[layer];
    const int entry = L.first + row;
    if (entry >= int(L.entries.size())) return;
    xDrawImageFrame(kFrameCell, x, y);
    if (!drawEmblem(L.entries[size_t(entry)], x, y)) xDrawImageFrame(kFrameEmptyCell, x, y);
    if (entry == L.chosen) xDrawImageFrame(kFrameChosen, x, y);
}

void chooseCell(int32_t id) {
    const int layer = (id - kFirstButton) / kRows, row = (id - kFirstButton) % kRows;
    ShieldLayer& L = gWork->layer[layer];
    const int entry = L.first + row;
    if (entry >= int(L.entries.size()) || entry == L.chosen) return;
    L.chosen = entry;
    shieldsRefresh(nullptr);
}

const char* chosenName(int layer) {
    const ShieldLayer& L = gWork->layer[layer];
    return L.chosen >= 0 && L.chosen < int(L.entries.size()) ? L.entries[size_t(L.chosen)].name.c_str() : "";
}

uint16_t shieldsEvent(xcEvent* ev) {
    if (!gWork) return 0;
    switch (ev->type) {
        case xEV_ACTIVATED:
            if (ev->id >= kFirstButton && ev->id < kFirstButton + kLayers * kRows) {
                chooseCell(ev->id);
            } else if (ev->id == kOk) {
                const int side = gWork->side;
                const std::string n0 = chosenName(0), n1 = chosenName(1), n2 = chosenName(2);
                xScreenStack.xClosePopup();
                sendSetSideShields(side, n0.c_str(), n1.c_str(), n2.c_str());
            } else if (ev->id == kCancel) {
                xScreenStack.xClosePopup();
            }
            return 0;
        case xEV_SLIDER:
            if (ev->id >= kFirstSlider && ev->id < kFirstSlider + kLayers) {
                const int layer = ev->id - kFirstSlider, v = xGetSliderPos(ev->id);
                ShieldLayer& L = gWork->layer[layer];
                if (v != L.first && v < int(L.entries.size())) {
                    L.first = v;
                    redrawLayer(layer);
                    xScreenStack.xRedrawDirty();
                }
            }
            return 0;
        case xEV_KEY:
        case xEV_HELP:
            commonScreenEvent(*ev, kScreenshotStep | kHelpStep);
            return 0;
        default:
            return 0;
    }
}

void shieldsNotify(int32_t code) {
    if (code == xNOTIFY_LOADED) xScreenStack.xDrawPopupFrame();
    else if (code == xNOTIFY_CLOSED) gWork.reset();
    else if (code == xNOTIFY_UNCOVERED) shieldsRefresh(nullptr);
}

}  // namespace

int openShieldsScreen(int side) {
    if (side < 0 || side >= kSides) return 1;
    auto work = std::make_unique<ShieldWork>();
    work->side = side;
    readShieldFiles(*work);
    gWork = std::move(work);
    const uint16_t r = openScreenPopup(kShieldsDialog, shieldsEvent, shieldsRefresh, screenCursor, shieldsNotify,
                                       shieldsDraw);
    if (r != 0) {
        gWork.reset();
        return r;
    }
    setSliders();
    fillShields();
    shieldsRefresh(nullptr);
    xScreenStack.xRedrawDirty();
    return 0;
}

const ShieldLayer& shieldLayer(int layer) {
    static const ShieldLayer none;
    return gWork && layer >= 0 && layer < kLayers ? gWork->layer[layer] : none;
}

void msgSetSideShields(int side, const char* layer0, const char* layer1, const char* layer2) {
    if (side < 0 || side >= kSides) return;
    rec::setName(g.Side[side].shield[0], layer0 ? layer0 : "");
    rec::setName(g.Side[side].shield[1], layer1 ? layer1 : "");
    rec::setName(g.Side[side].shield[2], layer2 ? layer2 : "");
    buildSidePicture(side);
    refreshSetupPage(false);
}
