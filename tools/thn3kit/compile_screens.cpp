// A screen source: its page or popup layout, then "list N" and the controls
// of that list in order. A file with a layout is named page_NNN.kit or
// popup_NNN.kit after it; a control list that no layout holds lives in
// list_NNN.kit.
#include <cstdio>
#include <filesystem>

#include "tools/thn3kit/compile.h"

namespace kit {

// Pads the number to three digits: "page" and 7 give page_007.kit, while 1234 keeps its four
// digits.
std::string screenFileName(const char* kind, int32_t id) {
    char name[40];
    std::snprintf(name, sizeof name, "%s_%03d.kit", kind, int(id));
    return name;
}

// Goes through the records once, with haveLayout and list remembering what has been seen. A bad
// record is reported and skipped, so one run shows as many errors as it can.
void compileScreen(const std::string& file, const std::vector<Record>& records, ResKit& kit, Diag& diag) {
    const std::string base = std::filesystem::path(file).filename().string();
    bool haveLayout = false;
    ControlList* list = nullptr;
    std::string expected;
    for (const Record& r : records) {
        if (r.kind == "page" || r.kind == "popup") {
            if (haveLayout || list) {
                diag.error(r.at, "a screen file holds one layout, at its start");
                continue;
            }
            // Set before the record is compiled, so a layout with errors still counts as the
            // file's layout. Expected then stays empty and the file name is not judged.
            haveLayout = true;
            const RecordSchema& schema = r.kind == "page" ? pageSchema() : popupSchema();
            KitRecord k;
            k.schema = &schema;
            k.at = r.at;
            if (!compileRecord(schema, r, k.bytes, diag, &k.lines)) continue;
            expected = screenFileName(schema.kind, k.id());
            (r.kind == "page" ? kit.pages : kit.popups).push_back(std::move(k));
            continue;
        }
        if (r.kind == "list") {
            if (list) {
                diag.error(r.at, "a screen file holds one control list");
                continue;
            }
            // The missing id is tested first because the later tests dereference it. A refused
            // line leaves list null, so the controls after it are reported too.
            if (!r.id || *r.id < 1 || *r.id > kMaxI || !r.fields.empty()) {
                diag.error(r.at, "write a control list as \"list N\" with N of 1 or more and nothing else");
                continue;
            }
            kit.lists.push_back(ControlList{int32_t(*r.id), {}, r.at});
            // The pointer stays good because a call adds at most one list to kit.lists; a second
            // push_back could move the elements.
            list = &kit.lists.back();
            // With a layout present the file is named after the layout, whatever the list's
            // number.
            if (!haveLayout) expected = screenFileName("list", list->id);
            continue;
        }
        const RecordSchema* schema = controlSchema(r.kind);
        if (!schema) {
            diag.error(r.at, "unknown record kind \"" + r.kind + "\"");
            continue;
        }
        if (!list) {
            diag.error(r.at, "a control comes after the \"list N\" line of its control list");
            continue;
        }
        KitRecord k;
        k.schema = schema;
        k.at = r.at;
        if (compileRecord(*schema, r, k.bytes, diag, &k.lines)) list->controls.push_back(std::move(k));
    }
    if (!haveLayout && !list) {
        diag.error(Origin{file, 1}, "a screen file holds a page, a popup or a control list");
        return;
    }
    if (!expected.empty() && base != expected)
        diag.error(Origin{file, 1}, "this screen's file is named " + expected);
}

}  // namespace kit
