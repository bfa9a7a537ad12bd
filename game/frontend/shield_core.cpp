/*
 * Sorts the shield files into three layers, keeps for each layer which entry is chosen and which
 * is shown first, and turns button and slider ids into changes of those two numbers.
 * listShieldFiles has to fill the ShieldChoice before the rest is of use, since slider ranges,
 * slider positions, cells and names are all worked out from it. A cell button changes the chosen
 * entry, a slider changes the first entry shown, and drawing reads both. The caller owns the
 * ShieldChoice; nothing is remembered here between calls.
 */
#include "game/frontend/shield_core.h"

#include <strings.h>

#include <algorithm>

#include "engine/gfx/bmap.h"
#include "engine/gfx/image_frame.h"
#include "engine/ui/ctrl_services.h"
#include "game/state/data_dir.h"

namespace {

constexpr int kRows = 3, kMaxEntries = 1024;
constexpr int kEmblemWidth = 31, kEmblemHeight = 36;

// Draws an entry's emblem, keyed; false when it has no picture or the
// picture cannot be read.
bool drawEmblem(const ShieldEntry& e, int32_t x, int32_t y) {
    // A false answer makes drawShieldControl put the empty frame in the cell; the preview ignores
    // it, so such a layer adds nothing there.
    if (isEmptyShieldName(e.name.c_str()) || e.picture.empty()) return false;
    xcBmap b;
    b.xSet(0, e.picture.c_str(), kFolderShield, 1, 0, 0, 0);
    if (b.xIsBlank() || b.xLoad() != 0) return false;
    xTransScr(&b, 1, 1, kEmblemWidth, kEmblemHeight, x, y);
    b.xUnload();
    return true;
}

}  // namespace

bool isEmptyShieldName(const char* name) { return !name || !*name || strcasecmp(name, "EMPTY") == 0; }

void listShieldFiles(ShieldChoice& c, const std::string (&names)[kShieldLayers]) {
    const std::vector<std::string> files = findShieldFiles();
    // Old entries go first, so a second listing does not double them. Layer 0 gets no empty entry:
    // one of its files is always the choice if it has any.
    for (ShieldLayer& L : c.layer) L = ShieldLayer{};
    for (int l = 1; l < kShieldLayers; ++l) c.layer[l].entries.push_back({"", ""});
    for (const std::string& f : files) {
        ShieldFile file;
        if (readShieldFile(f, file) != ShieldFileRead::Read) continue;
        ShieldLayer& L = c.layer[file.layer];
        if (L.entries.size() >= size_t(kMaxEntries)) continue;
        L.entries.push_back({shieldEntryName(f), shieldPictureName(file)});
    }
    // Where no entry matches the side's name, chosen stays 0, the first of the layer.
    for (int l = 0; l < kShieldLayers; ++l) {
        ShieldLayer& L = c.layer[l];
        const std::string& own = names[l];
        for (size_t i = 0; i < L.entries.size(); ++i) {
            const std::string& n = L.entries[i].name;
            const bool match =
                n.empty() ? l > 0 && isEmptyShieldName(own.c_str()) : strcasecmp(n.c_str(), own.c_str()) == 0;
            if (match) {
                L.chosen = L.first = int(i);
                break;
            }
        }
        // Pulls the view back so that the rows are filled: with 5 entries and the last (4) chosen,
        // first becomes 2 and the choice shows in the third row. With 2 entries the limit is -1,
        // raised to 0.
        L.first = std::max(0, std::min(L.first, int(L.entries.size()) - kRows));
    }
}

void setShieldSliders(const ShieldChoice& c) {
    for (int l = 0; l < kShieldLayers; ++l) {
        const int count = int(c.layer[l].entries.size());
        // The top is the last start that still fills three rows: 8 entries give 0..5. With 3 or
        // fewer the range is 0..1 and the slider is disabled.
        xSetSliderRange(kShieldFirstSlider + l, 0, std::max(1, count - kRows));
        if (count > kRows) xEnableSlider(kShieldFirstSlider + l);
        else xDisableSlider(kShieldFirstSlider + l);
    }
}

void fillShieldSliders(const ShieldChoice& c) {
    for (int l = 0; l < kShieldLayers; ++l)
        if (xGetSliderPos(kShieldFirstSlider + l) != c.layer[l].first)
            xSetSliderPos(kShieldFirstSlider + l, c.layer[l].first);
}

void invalidateShieldCells() {
    // The cells lie on their buttons: drawn again after them.
    for (int id = kShieldFirstCell; id < kShieldFirstCell + kShieldLayers * kRows; ++id) xInvalidateCtrl(id);
    xInvalidateCtrl(kShieldPreview);
}

bool chooseShieldCell(ShieldChoice& c, int32_t button) {
    if (button < kShieldFirstButton || button >= kShieldFirstButton + kShieldLayers * kRows) return false;
    // Buttons run layer by layer, three to each: button 30 is 4 past the first, so layer 1, row 1.
    const int layer = (button - kShieldFirstButton) / kRows, row = (button - kShieldFirstButton) % kRows;
    ShieldLayer& L = c.layer[layer];
    const int entry = L.first + row;
    // False for a row below the end of a short list and for the entry already chosen, so the
    // caller redraws nothing.
    if (entry >= int(L.entries.size()) || entry == L.chosen) return false;
    L.chosen = entry;
    return true;
}

bool scrollShieldLayer(ShieldChoice& c, int32_t slider) {
    if (slider < kShieldFirstSlider || slider >= kShieldFirstSlider + kShieldLayers) return false;
    const int layer = slider - kShieldFirstSlider, v = xGetSliderPos(slider);
    ShieldLayer& L = c.layer[layer];
    if (v == L.first || v < 0 || v >= int(L.entries.size())) return false;
    L.first = v;
    for (int r = 0; r < kRows; ++r) xInvalidateCtrl(kShieldFirstCell + layer * kRows + r);
    xInvalidateCtrl(kShieldPreview);
    return true;
}

void drawShieldControl(const ShieldChoice& c, int32_t id, int32_t x, int32_t y) {
    if (id == kShieldPreview) {
        // All layers are drawn at the same place in index order, so layer 0 lies at the bottom.
        for (const ShieldLayer& L : c.layer)
            if (L.chosen >= 0 && L.chosen < int(L.entries.size())) drawEmblem(L.entries[size_t(L.chosen)], x, y);
        return;
    }
    if (id < kShieldFirstCell || id >= kShieldFirstCell + kShieldLayers * kRows) return;
    const int layer = (id - kShieldFirstCell) / kRows, row = (id - kShieldFirstCell) % kRows;
    const ShieldLayer& L = c.layer[layer];
    const int entry = L.first + row;
    if (entry >= int(L.entries.size())) return;
    // The back has to come first and the rim last, or the emblem would be covered or would cover
    // the rim.
    xDrawImageFrame(c.cellFrame, x, y);
    if (!drawEmblem(L.entries[size_t(entry)], x, y)) xDrawImageFrame(c.emptyFrame, x, y);
    if (entry == L.chosen) xDrawImageFrame(c.chosenFrame, x, y);
}

std::string chosenShieldName(const ShieldChoice& c, int layer) {
    if (layer < 0 || layer >= kShieldLayers) return "";
    const ShieldLayer& L = c.layer[layer];
    return L.chosen >= 0 && L.chosen < int(L.entries.size()) ? L.entries[size_t(L.chosen)].name : "";
}
