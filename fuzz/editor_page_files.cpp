// The editor pages' readers on arbitrary bytes, the first byte choosing the
// file: INTRO.TXT (at most four paragraphs of at most 255 characters, the
// laid text read back the same once laid), SIDES.DAT by the game's reader
// (whole records only, every name ended, nothing after them), DIPLOM.INI
// by the game's reader (a count within 0..14), ITEM.DAT (every
// slot name ended), an item file in the item chooser (a plain stored name
// of at most 8 characters) and a world file of the world folder (a name of
// at most 8 characters).
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/diplomacy_page.h"
#include "editor/intro_text.h"
#include "editor/item_chooser.h"
#include "editor/items_page.h"
#include "editor/world_page.h"
#include "fuzz/support/choice.h"
#include "fuzz/support/put_file.h"
#include "fuzz/support/scratch_folder.h"
#include "game/state/data_dir.h"
#include "game/state/record_io.h"
#include "game/state/scenario_header.h"

namespace {

template <size_t N>
void mustEnd(const char (&field)[N]) {
    if (!std::memchr(field, 0, N)) __builtin_trap();
}

void intro(const std::string& text) {
    const editor::IntroParagraphs p = editor::parseIntroText(text);
    for (const std::string& para : p)
        if (para.size() > editor::kIntroParagraphMax) __builtin_trap();
    if (editor::parseIntroText(editor::layIntroText(p)) !=
        editor::parseIntroText(editor::layIntroText(editor::parseIntroText(editor::layIntroText(p)))))
        __builtin_trap();
}

void sides(const std::vector<uint8_t>& bytes) {
    SidesFileRecord table[kSidesWithNeutral];
    rec::RecordReader f;
    f.attach("SIDES.DAT", bytes);
    const int n = readSidesRecords(f, table);
    if (n < 0 || n > kSidesWithNeutral || size_t(n) > bytes.size() / sizeof(SidesFileRecord)) __builtin_trap();
    for (int s = n; s < kSidesWithNeutral; ++s)
        if (table[s].present || table[s].name[0]) __builtin_trap();
    for (const SidesFileRecord& r : table) {
        mustEnd(r.name);
        mustEnd(r.text);
        for (const auto& l : r.shield) mustEnd(l);
        mustEnd(r.armySet.setName);
        for (const auto& t : r.armySet.heroType) mustEnd(t);
    }
}

void items(const std::string& bytes) {
    const ItemListFile s = editor::parseScenarioItemFile(bytes);
    for (const auto& n : s.always) mustEnd(n);
    for (const auto& n : s.chance) mustEnd(n);
    for (const auto& n : s.special) mustEnd(n);
    editor::hasDuplicateItems(s);
}

void itemFile(const uint8_t* data, size_t size) {
    fuzzsupport::InScratchFolder here;
    std::filesystem::create_directories("ITEMS");
    fuzzsupport::put("ITEMS/F.ITM", data, size);
    for (const editor::ItemChoice& c : editor::listItemChoices(true)) {
        if (c.file.empty()) continue;
        if (c.file.size() > 8 || !isPlainName(c.file.c_str()) || c.name.size() > 31) __builtin_trap();
    }
    editor::readItemName("F");
    std::filesystem::remove_all("ITEMS");
}

void worldFile(const uint8_t* data, size_t size) {
    fuzzsupport::InScratchFolder here;
    std::filesystem::create_directories("WORLD");
    fuzzsupport::put("WORLD/F.DAT", data, size);
    for (const editor::WorldChoice& w : editor::listWorldChoices())
        if (w.id.size() > 11 || w.shown.size() > 31 || w.stored.size() > 8) __builtin_trap();
    std::filesystem::remove_all("WORLD");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int which = fuzzsupport::takeChoice(data, size, 6);
    if (which < 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    switch (which) {
        case 0: intro(text); break;
        case 1: sides(std::vector<uint8_t>(data, data + size)); break;
        case 2: {
            const editor::DiplomacyTable t = editor::parseDiplomacyFile(text);
            if (t.count < 0 || t.count > editor::kDiplomacyRows) __builtin_trap();
            break;
        }
        case 3: items(text); break;
        case 4: itemFile(data, size); break;
        default: worldFile(data, size); break;
    }
    return 0;
}
