// The sentence behind the last screen failure 36 to 39.
#include <cstdio>

#include "engine/core/res_file.h"
#include "engine/ui/screen.h"

namespace {
// One buffer for the whole program: each new failure overwrites the last, and a pointer from
// xScreenFailureText shows the new sentence. Longer sentences are cut to 127 characters.
char g_failure[128];
}  // namespace

const char* xScreenFailureText() { return g_failure; }

void xSetScreenFailure(uint16_t status, int32_t id) {
    // Without a resource file name the sentence still reads properly, as in "Page 1 is not in the
    // resource file."
    const char* file = xResFile.xGetName()[0] ? xResFile.xGetName() : "the resource file";
    switch (status) {
        case xk_ERROR_NOPAGE: std::snprintf(g_failure, sizeof g_failure, "Page %d is not in %s.", int(id), file); break;
        case xk_ERROR_NOPOPUP: std::snprintf(g_failure, sizeof g_failure, "Popup %d is not in %s.", int(id), file); break;
        case xk_ERROR_NOCTRLLIST:
            std::snprintf(g_failure, sizeof g_failure, "Control list %d is not in %s.", int(id), file);
            break;
        case xk_ERROR_POPUPSFULL:
            std::snprintf(g_failure, sizeof g_failure, "Popup %d could not open over four others.", int(id));
            break;
        default: g_failure[0] = 0; break;
    }
}
