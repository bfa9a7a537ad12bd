/*
 * Finds check boxes and radio buttons whose width stops short of their words or runs over a
 * neighbour. Controls are compared only within their own list. For each box, checkList works out
 * where its words end, from its caption or a label close beside it, compares that with the box's
 * right edge and then tests the box against the rest of the list. Text widths come from Measure,
 * built once per program from that program's font records and shared by its lists.
 */
#include "tools/thn3kit/check_captions.h"

#include <algorithm>
#include <map>
#include <string>

#include "engine/core/control_records.h"
#include "engine/platform/fonts.h"

namespace kit {
namespace {

// A label whose anchor stands this close right of a box, on the box's row,
// is the box's words (the engine draws a caption 8 pixels right of it).
constexpr int kBesideGap = 12;

struct Box {
    int x, y, width, height;
    int right() const { return x + width; }
};

bool isBox(const KitRecord& r) {
    return r.schema->typeCode == xCTRL_CHECK_BOX || r.schema->typeCode == xCTRL_RADIO_BUTTON;
}

bool isLabel(const KitRecord& r) { return r.schema->typeCode == xCTRL_LABEL; }

// A control placed by its corner and size (buttons, boxes, entries, lists,
// sliders, markup text).
bool hasArea(const KitRecord& r) {
    return r.schema->find("x") && r.schema->find("y") && r.schema->find("width") && r.schema->find("height");
}

std::string boxName(const KitRecord& r, int32_t list) {
    return std::string(r.schema->kind) + " " + std::to_string(r.id()) + " of list " + std::to_string(list);
}

// Measures text in the kit's fonts. The constructor keeps only face and height by font id; a font
// is opened when a text asks for it.
class Measure {
public:
    explicit Measure(const ResKit& res) {
        for (const auto& f : res.fonts) faces_[f.id()] = {f.text("face"), f.number("height")};
    }
    // The text's width in the kit's font `id`; -1 when no font serves it.
    int width(int32_t id, const std::string& text) {
        plat::Font* f = font(id);
        return f ? f->measure(text.c_str(), int(text.size())) : -1;
    }
    int height(int32_t id) {
        plat::Font* f = font(id);
        return f ? f->metrics().height : 0;
    }

private:
    plat::Font* font(int32_t id) {
        auto face = faces_.find(id);
        return face == faces_.end() ? nullptr : plat::fonts().open(face->second.first, face->second.second, false, false);
    }
    std::map<int32_t, std::pair<std::string, int32_t>> faces_;
};

void checkList(const ControlList& list, Measure& measure, Diag& diag) {
    for (const KitRecord& box : list.controls) {
        if (!isBox(box)) continue;
        // The drawn square is taken to be as wide as it is high, so it ends at x + height whatever
        // the control's width. With neither caption nor label, that is all the width must cover.
        const Box b{box.number("x"), box.number("y"), box.number("width"), box.number("height")};
        // The words end here: the caption's, or a label's beside the box.
        int wordsEnd = b.x + b.height;
        const KitRecord* words = nullptr;
        const std::string caption = box.text("caption");
        if (!caption.empty()) {
            const int w = measure.width(box.number("font"), caption);
            if (w < 0) continue;  // the font check reports it
            // A box at x 10, 16 high, with a caption 60 wide ends its words at 10 + 16 + 8 + 60 =
            // 94, so it needs a width of 84.
            wordsEnd = b.x + b.height + 8 + w;
        }
        for (const KitRecord& label : list.controls) {
            if (!isLabel(label) || label.number("align") != 0) continue;
            const int ax = label.number("x"), ay = label.number("y");
            // For a box at (10, 20), 16 high, an anchor counts with x from 26 to 38 and y from 18
            // to 28, both ends included.
            if (ay < b.y - 2 || ay > b.y + b.height / 2 || ax < b.x + b.height || ax > b.x + b.height + kBesideGap)
                continue;
            const int w = measure.width(label.number("font"), label.text("text"));
            if (w < 0) continue;
            words = &label;
            if (!caption.empty())
                diag.error(label.at, boxName(box, list.id) + " has a caption and a label beside it; one of them");
            wordsEnd = std::max(wordsEnd, ax + w);
        }
        if (b.right() < wordsEnd)
            diag.error(box.fieldAt("width"), boxName(box, list.id) + ": a click on its words does nothing; width " +
                                                 std::to_string(wordsEnd - b.x) + " at least takes them in (it is " +
                                                 std::to_string(b.width) + ")");
        // The widened box covers no other control and no other words.
        for (const KitRecord& other : list.controls) {
            // The label found beside the box is meant to be covered, so it is left out here.
            if (&other == &box || &other == words) continue;
            int ox1, oy1, ox2, oy2;
            if (hasArea(other)) {
                ox1 = other.number("x");
                oy1 = other.number("y");
                ox2 = ox1 + other.number("width");
                oy2 = oy1 + other.number("height");
            } else if (isLabel(other) && other.number("align") == 0) {
                const int w = measure.width(other.number("font"), other.text("text"));
                if (w <= 0) continue;
                ox1 = other.number("x");
                oy1 = other.number("y");
                ox2 = ox1 + w;
                oy2 = oy1 + measure.height(other.number("font"));
            } else {
                continue;
            }
            // Strict comparisons on both axes: areas that only touch, such as a box ending at 94
            // and a neighbour starting at 94, do not overlap.
            if (ox1 < b.right() && b.x < ox2 && oy1 < b.y + b.height && b.y < oy2)
                diag.error(box.fieldAt("width"), boxName(box, list.id) + " reaches over " + other.schema->kind +
                                                     " " + std::to_string(other.id()));
        }
    }
}

}  // namespace

void checkBoxCaptions(const ProgramKit& p, Diag& diag) {
    Measure measure(p.res);
    for (const ControlList& list : p.res.lists) checkList(list, measure, diag);
}

}  // namespace kit
