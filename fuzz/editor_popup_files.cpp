// The files the editor's object popups read, on arbitrary bytes: the first
// line of a type's description, ITEM.DAT with an item file named by its
// first name, and that item taken into a slot. Every text handed on is
// ended within its field and bounded, every picture is 0-63, every offered
// item names a plain file.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "editor/choosers.h"
#include "editor/ed_record.h"
#include "editor/editor_paths.h"
#include "editor/item_placement.h"
#include "fuzz/support/put_file.h"
#include "fuzz/support/scratch_folder.h"
#include "game/state/data_dir.h"
#include "game/state/item_files.h"
#include "game/state/record_io.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InScratchFolder here;
    namespace fs = std::filesystem;
    fs::create_directories("SCENARIO/F");
    fs::create_directories("CITY");
    fs::create_directories("ITEMS");
    if (!editor::setCurrentScenarioName("F")) __builtin_trap();

    fuzzsupport::put("CITY/T.TXT", data, size);
    const char* line = editor::readTypeDescription("T", kFolderCity);
    const size_t n = std::strlen(line);
    if (n > 127 || std::memchr(line, '\n', n) || std::memchr(line, '\r', n)) __builtin_trap();

    // ITEM.DAT from the first bytes, the item file of its first name from
    // the rest.
    const size_t head = std::min(size, sizeof(ItemListFile));
    fuzzsupport::put("SCENARIO/F/ITEM.DAT", data, head);
    ItemListFile list{};
    std::memcpy(&list, data, head);
    const std::string first = rec::nameOf(list.always[0]);
    if (!first.empty() && isPlainName(first.c_str()))
        fuzzsupport::put("ITEMS/" + first + ".ITM", data + head, size - head);

    for (const editor::OfferedItem& o : editor::offeredItems()) {
        if (!rec::nameTerminated(o.shortName) || !isPlainName(o.shortName)) __builtin_trap();
        if (o.picture < 0 || o.picture > 63) __builtin_trap();
        if (rec::nameOf(o.item.name).size() >= sizeof o.item.name) __builtin_trap();
    }
    for (const editor::ScenarioItemEntry& e : editor::scenarioItemEntries(true)) {
        if (e.fileName.size() > 8 || e.shown.size() > 31) __builtin_trap();
    }
    editor::EdItem slot{};
    editor::pickScenarioItem(slot, first.c_str(), 50);
    if (!rec::nameTerminated(slot.item.shortName) || !rec::nameTerminated(slot.item.name)) __builtin_trap();
    fs::remove_all("SCENARIO");
    fs::remove_all("CITY");
    fs::remove_all("ITEMS");
    return 0;
}
