// A scratch copy of the kit's sources (data/ of the source tree) to build,
// change and check.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/integration/sample_loading.h"
#include "tests/support/test_env.h"
#include "tools/thn3kit/build.h"
#include "tools/thn3kit/diag.h"

namespace kittest {

inline std::string sourceData() {
    const char* src = std::getenv("THN3_SOURCE_DIR");
    return std::string(src ? src : ".") + "/data";
}

// The kit as the source tree's data builds it, built once per test program
// into a folder of its own under /tmp that goes when the program ends. A
// test that only reads or changes a built kit copies this one
// (copyBuiltKit) rather than build its own; a test of the build itself
// builds.
inline const std::string& builtKit() {
    static std::string dir;
    if (dir.empty())
        dir = sampleload::writeKitOutput("/tmp/thn3-kit-XXXXXX",
                                         [](const std::string& data, const std::string& folder, kit::Diag& diag) {
                                             const std::string game = folder + "/game";
                                             return kit::buildKit(data, game, diag) ? game : std::string();
                                         });
    return dir;
}

// A copy of the built kit in `to`, which must not exist yet.
inline bool copyBuiltKit(const std::string& to) {
    const std::string& from = builtKit();
    if (from.empty()) return false;
    std::filesystem::copy(from, to, std::filesystem::copy_options::recursive);
    return true;
}

class KitFixture : public testenv::Headless {
protected:
    void SetUp() override {
        testenv::Headless::SetUp();
        std::filesystem::copy(sourceData(), "data", std::filesystem::copy_options::recursive);
    }
};

// True when some error begins at `where` and says `phrase`.
inline bool hasError(const kit::Diag& diag, const std::string& where, const std::string& phrase) {
    for (const auto& e : diag.errors())
        if (e.rfind(where + ": error: ", 0) == 0 && e.find(phrase) != std::string::npos) return true;
    return false;
}

}  // namespace kittest
