// The editor's scenario rows on arbitrary SCENARIO.DAT bytes: a row is
// made only from a whole header whose folder name fits its 9 bytes, is not
// empty and is plain, and its name is always ended; read through the list's
// own search, a SCENARIO.DAT of these bytes gives at most that one row, the
// same.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

#include "editor/scenario_rows.h"
#include "fuzz/support/put_file.h"
#include "fuzz/support/scratch_folder.h"
#include "game/state/data_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    editor::ScenarioRow row;
    ScenarioHeader header;
    const bool made = readScenarioHeaderBytes(std::vector<uint8_t>(data, data + size), header) &&
                      editor::scenarioRowFromHeader(header, row);
    if (made && size < sizeof header) __builtin_trap();
    if (made) {
        if (!std::memchr(row.folder, 0, sizeof row.folder) || !isPlainName(row.folder)) __builtin_trap();
        if (!std::memchr(row.name, 0, sizeof row.name)) __builtin_trap();
    }
    fuzzsupport::InScratchFolder here;
    std::filesystem::create_directories("SCENARIO/F");
    fuzzsupport::put("SCENARIO/F/SCENARIO.DAT", data, size);
    const auto rows = editor::readScenarioRows();
    std::filesystem::remove_all("SCENARIO");
    if (rows.size() != (made ? 1u : 0u)) __builtin_trap();
    if (made && std::memcmp(&rows[0], &row, sizeof row) != 0) __builtin_trap();
    return 0;
}
