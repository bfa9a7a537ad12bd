// Checks of a program's resource kit: unique ids, references that resolve,
// and the values the engine's readers divide by or index with.
#include <algorithm>
#include <map>
#include <set>
#include <strings.h>

#include "engine/core/control_records.h"
#include "engine/core/font_record.h"
#include "tools/thn3kit/compile.h"

namespace kit {
namespace {

// Collects the ids that references may name. An id below 1 is reported and left out, so a
// reference to it fails later too. A repeated id is reported but stays in the set once, so records
// that refer to it do not add errors of their own. With ids 1, 2, 2 and 0 the result is {1, 2} and
// two errors.
std::set<int32_t> uniqueIds(const std::vector<KitRecord>& records, const char* what, Diag& diag) {
    std::map<int32_t, const KitRecord*> seen;
    for (const auto& r : records) {
        int32_t id = r.id();
        if (id <= 0) {
            diag.error(r.at, std::string(what) + " " + std::to_string(id) + ": numbers start at 1");
            continue;
        }
        // emplace leaves an existing entry alone, so `it` still points to the first record and a
        // third duplicate also cites the first place.
        auto [it, fresh] = seen.emplace(id, &r);
        if (!fresh) diag.error(r.at, std::string(what) + " " + std::to_string(id) + " is defined twice (first at " +
                                         it->second->at.str() + ")");
    }
    std::set<int32_t> ids;
    for (auto& [id, r] : seen) ids.insert(id);
    return ids;
}

const char* refName(Ref ref) {
    switch (ref) {
        case Ref::Bitmap: return "bitmap list";
        case Ref::Frame: return "image-frame table";
        case Ref::Font: return "font table";
        case Ref::List: return "control lists";
        default: return "";
    }
}

struct Tables {
    std::set<int32_t> bitmaps, frames, fonts, lists;
    // The default branch serves Ref::List, but it would also take Ref::None and Ref::Slider.
    // checkRefs filters those two out before it calls here.
    const std::set<int32_t>& of(Ref ref) const {
        switch (ref) {
            case Ref::Bitmap: return bitmaps;
            case Ref::Frame: return frames;
            case Ref::Font: return fonts;
            default: return lists;
        }
    }
};

// Goes by the record's schema, so a new reference field is covered as soon as its schema entry
// carries a Ref that Tables::of and refName handle.
void checkRefs(const KitRecord& r, const Tables& t, Diag& diag) {
    for (const auto& f : r.schema->fields) {
        // A slider reference is resolved within one control list, not across the kit, so the
        // second pass of validateControls checks it instead.
        if (f.text || f.ref == Ref::None || f.ref == Ref::Slider) continue;
        int32_t v = getNumber(r.bytes.data(), f);
        // Zero stands for no reference and passes. Where a value is required, the caller tests for
        // that itself, as validateRes does for a frame's bitmap.
        if (v != 0 && !t.of(f.ref).count(v))
            diag.error(r.fieldAt(f.key), std::string(r.schema->kind) + " " + std::to_string(r.id()) + ": " + f.key +
                                             " " + std::to_string(v) + " is not in the " + refName(f.ref));
    }
}

void needPositive(const KitRecord& r, const char* key, Diag& diag) {
    if (r.number(key) <= 0)
        diag.error(r.fieldAt(key), std::string(r.schema->kind) + " " + std::to_string(r.id()) + " needs a " + key +
                                       " of 1 or more");
}

// Ignores case, so "none" and "NONE" count as blank just as an empty name does.
bool isBlankName(const std::string& name) { return name.empty() || strcasecmp(name.c_str(), "None") == 0; }

// Control ids need to be unique only within their own list, so the map is built afresh for each
// one. The first pass fills it and the second resolves slider references, because a control may
// name a slider that comes after it.
void validateControls(const ControlList& list, const Tables& t, Diag& diag) {
    std::map<int32_t, const KitRecord*> ids;
    for (const auto& c : list.controls) {
        int32_t id = c.id();
        // Any number of controls may share id 0. They stay out of the map, so no slider reference
        // can reach them.
        if (id != 0) {
            auto [it, fresh] = ids.emplace(id, &c);
            if (!fresh)
                diag.error(c.at, "control id " + std::to_string(id) + " is used twice in control list " +
                                     std::to_string(list.id) + " (first at " + it->second->at.str() + ")");
        }
        checkRefs(c, t, diag);
        int32_t code = c.schema->typeCode;
        if (c.schema->find("width")) {
            needPositive(c, "width", diag);
            needPositive(c, "height", diag);
        }
        if (code == xCTRL_LIST_BOX || code == xCTRL_ROW_LIST) {
            needPositive(c, "rows", diag);
            needPositive(c, "row_height", diag);
            // The rows lie inside the frame: one pixel of frame above the
            // first and below the last.
            const int64_t need = int64_t(c.number("rows")) * c.number("row_height") + 2;
            // Rows or a row height below 1 were reported just above, so the frame test is skipped
            // for them. As an example, 8 rows of 16 need 8 * 16 + 2 = 130, so a height of 129 is
            // an error.
            if (c.number("rows") > 0 && c.number("row_height") > 0 && c.number("height") < need)
                diag.error(c.fieldAt("height"), std::string(c.schema->kind) + " " + std::to_string(id) + ": " +
                                                    std::to_string(c.number("rows")) + " rows of " +
                                                    std::to_string(c.number("row_height")) +
                                                    " pass its frame; it needs a height of " + std::to_string(need));
        }
        // Equal ends are refused here, so a slider from 0 to 0 is an error, while the numeric text
        // entry below accepts equal ends.
        if ((code == xCTRL_HSLIDER || code == xCTRL_VSLIDER) && c.number("maximum") <= c.number("minimum"))
            diag.error(c.fieldAt("maximum"), c.schema->kind + std::string(" ") + std::to_string(id) +
                                                 ": maximum must exceed minimum");
        if (code == xCTRL_TEXT_ENTRY && c.number("numeric") && c.number("maximum") < c.number("minimum"))
            diag.error(c.fieldAt("maximum"), "text_entry " + std::to_string(id) + ": maximum below minimum");
    }
    // Slider references name a slider of the same list.
    for (const auto& c : list.controls) {
        int32_t s = c.number("slider");
        if (s == 0 || !c.schema->find("slider")) continue;
        auto it = ids.find(s);
        // The id must exist in this list and belong to a horizontal or vertical slider; the id of
        // another kind of control fails as well.
        bool isSlider = it != ids.end() && (it->second->schema->typeCode == xCTRL_HSLIDER ||
                                            it->second->schema->typeCode == xCTRL_VSLIDER);
        if (!isSlider)
            diag.error(c.fieldAt("slider"), std::string(c.schema->kind) + " " + std::to_string(c.id()) + ": slider " +
                                                std::to_string(s) + " is not a slider of control list " +
                                                std::to_string(list.id));
    }
}

}  // namespace

// The id sets are completed first, since the reference checks further down read them. Media, pages
// and popups are tested for unique ids only, as no Ref looks them up in Tables.
void validateRes(const ResKit& kit, Diag& diag) {
    Tables t;
    t.fonts = uniqueIds(kit.fonts, "font", diag);
    t.bitmaps = uniqueIds(kit.bitmaps, "bitmap", diag);
    uniqueIds(kit.media, "media", diag);
    t.frames = uniqueIds(kit.frames, "frame", diag);
    uniqueIds(kit.pages, "page", diag);
    uniqueIds(kit.popups, "popup", diag);

    std::map<int32_t, const ControlList*> lists;
    for (const auto& l : kit.lists) {
        if (l.id <= 0) {
            diag.error(l.at, "control list " + std::to_string(l.id) + ": numbers start at 1");
            continue;
        }
        auto [it, fresh] = lists.emplace(l.id, &l);
        if (!fresh)
            diag.error(l.at, "control list " + std::to_string(l.id) + " (screen number " + std::to_string(l.id) +
                                 ") is defined twice (first at " + it->second->at.str() + ")");
        else
            t.lists.insert(l.id);
    }

    // Indexes count from 0, so the record at kFontTableMaxRecords - 1 is the first one past the
    // limit, and the error points at it.
    if (int(kit.fonts.size()) > kFontTableMaxRecords - 1)
        diag.error(kit.fonts[size_t(kFontTableMaxRecords - 1)].at,
                   "the engine holds " + std::to_string(kFontTableMaxRecords - 1) + " fonts; this is one more");
    for (const auto& f : kit.fonts) {
        if (f.text("face").empty()) diag.error(f.fieldAt("face"), "font " + std::to_string(f.id()) + " needs a face");
        needPositive(f, "height", diag);
    }
    for (const auto& b : kit.bitmaps) {
        // A bitmap that names no file must give its own size; one with a file may leave width and
        // height at zero.
        if (isBlankName(b.text("file"))) {
            needPositive(b, "width", diag);
            needPositive(b, "height", diag);
        }
    }
    for (const auto& m : kit.media)
        if (m.text("file").empty()) diag.error(m.fieldAt("file"), "media " + std::to_string(m.id()) + " needs a file");
    for (const auto& f : kit.frames) {
        checkRefs(f, t, diag);
        // A frame with callback set may leave out bitmap and size, though a nonzero bitmap has
        // already been checked by checkRefs.
        if (!f.number("callback")) {
            if (f.number("bitmap") == 0)
                diag.error(f.fieldAt("bitmap"), "frame " + std::to_string(f.id()) + " needs a bitmap or callback=1");
            needPositive(f, "width", diag);
            needPositive(f, "height", diag);
        }
    }
    for (const auto* layouts : {&kit.pages, &kit.popups})
        for (const auto& l : *layouts) {
            checkRefs(l, t, diag);
            needPositive(l, "width", diag);
            needPositive(l, "height", diag);
        }
    // Runs over every list, including those reported above for a bad or repeated id, so their
    // controls' errors show in the same run.
    for (const auto& l : kit.lists) validateControls(l, t, diag);
}

// Decides which source file each control list belongs in: that of the first layout naming it, or
// the name from screenFileName when none does.
void validateListPlacement(const ResKit& kit, Diag& diag) {
    std::map<int32_t, const KitRecord*> owner;
    for (const auto* layouts : {&kit.pages, &kit.popups}) {
        std::vector<const KitRecord*> sorted;
        for (const auto& l : *layouts) sorted.push_back(&l);
        // Sorting by id makes the owner independent of the order in which records were read. Pages
        // are handled before popups, so if page 7 and popup 2 both name list 5, page 7 owns it
        // despite the higher id.
        std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->id() < b->id(); });
        for (const auto* l : sorted) {
            int32_t c = l->number("controls");
            // emplace keeps the earliest owner, and layouts without a list are passed over.
            if (c > 0) owner.emplace(c, l);
        }
    }
    for (const auto& list : kit.lists) {
        auto it = owner.find(list.id);
        std::string want = it == owner.end() ? screenFileName("list", list.id) : it->second->at.file;
        std::string have = list.at.file;
        // Strips the directory at either kind of slash. When there is no slash, find_last_of gives
        // npos, and npos + 1 wraps to 0, which keeps the whole name.
        auto base = [](const std::string& p) { return p.substr(p.find_last_of("/\\") + 1); };
        if (base(want) != base(have))
            diag.error(list.at, "control list " + std::to_string(list.id) + " belongs in " + base(want) +
                                    (it == owner.end() ? "" : ", the first layout that names it"));
    }
}

}  // namespace kit
