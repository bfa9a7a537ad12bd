/*
 * Turns a built kit back into its source files. dumpKit reads the kit from the game folder,
 * dumpFiles prints it into a map from relative file name to text, and dumpKit then writes that map
 * below the output folder. Since the printing touches no disk, its result can also be used without
 * writing anything.
 */
#include "tools/thn3kit/dump.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "engine/platform/files.h"
#include "tools/thn3kit/compile.h"
#include "tools/thn3kit/initerrs.h"
#include "tools/thn3kit/key_file.h"
#include "tools/thn3kit/palette.h"
#include "tools/thn3kit/read_kit.h"
#include "tools/thn3kit/texts.h"

namespace fs = std::filesystem;

namespace kit {
namespace {

std::string printTable(const std::vector<KitRecord>& records) {
    std::string out;
    for (const auto& r : records) out += printRecord(*r.schema, r.bytes.data());
    return out;
}

std::string printList(const ControlList& list) {
    std::string out = "list " + std::to_string(list.id) + "\n";
    for (const auto& c : list.controls) out += "\n" + printRecord(*c.schema, c.bytes.data());
    return out;
}

// Writes one file per layout and puts each control list into the first layout that names it, pages
// before popups and by rising number. That is the placement validateListPlacement asks of sources,
// so the order here must agree with it.
void dumpScreens(const std::string& dir, const ResKit& res, std::map<std::string, std::string>& files) {
    std::map<int32_t, const ControlList*> lists;
    for (const auto& l : res.lists) lists.emplace(l.id, &l);
    std::set<int32_t> placed;
    for (const auto* layouts : {&res.pages, &res.popups}) {
        std::vector<const KitRecord*> sorted;
        for (const auto& l : *layouts) sorted.push_back(&l);
        std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->id() < b->id(); });
        for (const auto* l : sorted) {
            std::string text = printRecord(*l->schema, l->bytes.data());
            auto it = lists.find(l->number("controls"));
            // If pages 2 and 5 both name list 7, page_002.kit gets the list and page_005.kit only
            // its layout. A number without a list leaves the layout alone in its file.
            if (it != lists.end() && placed.insert(it->first).second) text += "\n" + printList(*it->second);
            files[dir + "/screens/" + screenFileName(l->schema->kind, l->id())] = text;
        }
    }
    // Lists that no layout took get files of their own.
    for (auto& [id, l] : lists)
        if (!placed.count(id)) files[dir + "/screens/" + screenFileName("list", id)] = printList(*l);
}

}  // namespace

std::map<std::string, std::string> dumpFiles(const Kit& kit) {
    std::map<std::string, std::string> files;
    for (const auto& p : kit.programs) {
        std::string dir = p.program.dir;
        files[dir + "/fonts.kit"] = printTable(p.res.fonts);
        files[dir + "/bitmaps.kit"] = printTable(p.res.bitmaps);
        files[dir + "/media.kit"] = printTable(p.res.media);
        files[dir + "/frames.kit"] = printTable(p.res.frames);
        dumpScreens(dir, p.res, files);
        files[dir + "/texts.kit"] = printTexts(p.texts);
    }
    files["palette.kit"] = printPalette(kit.palette);
    files["initerrs.txt"] = printInitErrors(kit.initErrors);
    files[kKeyFileSource] = printKeyFile(kit.keyLines);
    return files;
}

bool dumpKit(const std::string& gameDir, const std::string& outDir, Diag& diag) {
    // Made absolute before the current folder changes; a relative output folder would otherwise
    // land inside the game folder.
    fs::path out = fs::absolute(outDir);
    fs::path old = fs::current_path();
    std::error_code ec;
    fs::current_path(gameDir, ec);
    if (ec) {
        diag.error(Origin{gameDir}, "no such game folder");
        return false;
    }
    Kit kit;
    bool read = readKit(kit, diag);
    // Goes back before the result is tested, so a failed read also leaves the caller in its old
    // folder.
    fs::current_path(old);
    if (!read) return false;
    // Every file goes whole or not at all, and every one that fails is
    // reported (a full disk shows only when the data reaches it).
    for (const auto& [name, text] : dumpFiles(kit)) {
        fs::path target = out / name;
        // The error code is not looked at, as a folder that could not be made shows up in the
        // failed write below.
        fs::create_directories(target.parent_path(), ec);
        if (!plat::writeFileAtomic(target.string(), text.data(), text.size()))
            diag.error(Origin{target.string()}, "cannot be written");
    }
    return diag.ok();
}

}  // namespace kit
