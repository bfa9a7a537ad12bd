#include "engine/startup_error.h"

#include <cstdio>

#include "engine/core/file.h"
#include "engine/message_box.h"
#include "engine/ui/screen.h"
#include "engine/platform/host.h"

namespace {

// Fills the first two %s of a format with a and b; %% gives %, any other
// conversion stands as written.
std::string fillTwo(const std::string& format, const std::string& a, const std::string& b) {
    std::string out;
    int used = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            char c = format[i + 1];
            if (c == '%') {
                out += '%';
                ++i;
                continue;
            }
            if (c == 's' && used < 2) {
                out += used++ == 0 ? a : b;
                ++i;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}

xStartupErrorText fromFile(int failure) {
    char fallback[64];
    std::snprintf(fallback, sizeof fallback, "Error initializing TAVR (%d)", failure);
    xStartupErrorText out{"Message...", fallback};
    if (failure < 1) return out;
    xcLineFile f("data\\initerrs.txt", xFILE_READ, 0, 80);
    if (!f.xOpen("data\\initerrs.txt", xFILE_READ, 0)) return out;
    char caption[80], format[80], line[80];
    if (f.xReadLine(caption, -1) < 0 || f.xReadLine(format, -1) < 0) return out;
    for (int i = 0; i < failure; ++i)
        if (f.xReadLine(line, -1) < 0) return out;
    out.caption = caption;
    out.text = fillTwo(format, caption, line);
    return out;
}

}  // namespace

xStartupErrorText xBuildStartupError(int failure) {
    xStartupErrorText out = fromFile(failure);
    // A screen that could not open says which one.
    if (failure >= xk_ERROR_NOPAGE && failure <= xk_ERROR_POPUPSFULL && xScreenFailureText()[0])
        out.text += std::string("\n") + xScreenFailureText();
    return out;
}

void xShowStartupError(int failure) {
    xStartupErrorText t = xBuildStartupError(failure);
    xMessageBox(t.caption, t.text, plat::kMbOk);
}
