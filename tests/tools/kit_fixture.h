// A scratch copy of the kit's sources (data/ of the source tree) to build,
// change and check.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/test_env.h"
#include "tools/thn3kit/diag.h"

namespace kittest {

inline std::string sourceData() {
    const char* src = std::getenv("THN3_SOURCE_DIR");
    return std::string(src ? src : ".") + "/data";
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
