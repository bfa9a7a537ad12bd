// The scenario package reader on arbitrary bytes, installed into an empty
// game folder with every setting on (nothing asked): a package the check
// refuses writes nothing; one it accepts writes only under
// SCENARIO\<its folder>\ and the five type folders, one level deep.
#include <strings.h>

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "editor/packages.h"
#include "fuzz/support/put_file.h"
#include "fuzz/support/scratch_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    editor::CheckedPackage checked;
    const bool sound = editor::checkScenarioPackage(std::vector<uint8_t>(data, data + size), checked);
    fuzzsupport::InScratchFolder here;
    fuzzsupport::put("P.t3s", data, size);
    editor::packageImportSettings() = editor::PackageImportSettings{};
    editor::packageImportSettings().replaceScenario = true;
    editor::readScenarioPackage("P.t3s");
    for (const auto& e : fs::recursive_directory_iterator(".")) {
        const fs::path p = e.path().lexically_relative(".");
        if (p == "P.t3s") continue;
        if (!sound) __builtin_trap();
        const std::string top = p.begin()->string();
        const bool typeFolder = top == "ARMY" || top == "HERO" || top == "ITEMS" || top == "SITES" || top == "SPELL";
        const size_t depth = size_t(std::distance(p.begin(), p.end()));
        if (top == "SCENARIO") {
            if (depth > 3 || (depth >= 2 && strcasecmp(std::next(p.begin())->c_str(), checked.folder.c_str()) != 0))
                __builtin_trap();
        } else if (!typeFolder || depth > 2) {
            __builtin_trap();
        }
    }
    fs::remove_all("SCENARIO");
    for (const char* d : {"ARMY", "HERO", "ITEMS", "SITES", "SPELL"}) fs::remove_all(d);
    return 0;
}
