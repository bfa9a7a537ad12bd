#include "engine/startup_error.h"

#include <cstdio>

#include "engine/core/file.h"
#include "engine/message_box.h"
#include "engine/platform/fonts.h"
#include "engine/platform/host.h"
#include "engine/ui/screen.h"

namespace {

// Fills the first two %s of a format with a and b, as printf would: %.Ns
// gives at most N characters of its text (%.0s none, so a format may leave
// the caption out of the text); %% gives %, any other conversion stands as
// written.
std::string fillTwo(const std::string& format, const std::string& a, const std::string& b) {
    std::string out;
    int used = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            if (format[i + 1] == '%') {
                out += '%';
                ++i;
                continue;
            }
            size_t at = i + 1;
            size_t most = std::string::npos;
            if (format[at] == '.') {
                size_t digits = ++at;
                while (at < format.size() && format[at] >= '0' && format[at] <= '9' && at - digits < 4) ++at;
                most = at > digits ? std::stoul(format.substr(digits, at - digits)) : 0;
            }
            if (at < format.size() && format[at] == 's' && used < 2) {
                out += (used++ == 0 ? a : b).substr(0, most);
                i = at;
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
    xStartupErrorText out{"Message...", fallback, fallback};
    if (failure < 1) return out;
    xcLineFile f("data\\initerrs.txt", xFILE_READ, 0, 80);
    if (!f.xOpen("data\\initerrs.txt", xFILE_READ, 0)) return out;
    char caption[80], format[80], line[80];
    if (f.xReadLine(caption, -1) < 0 || f.xReadLine(format, -1) < 0) return out;
    for (int i = 0; i < failure; ++i)
        if (f.xReadLine(line, -1) < 0) return out;
    out.caption = caption;
    out.text = fillTwo(format, caption, line);
    out.reason = line;
    return out;
}

// What the failed step said of itself: the page, popup or control list that
// is missing, or why the fonts could not be made.
std::string detailOf(int failure) {
    if (failure >= xk_ERROR_NOPAGE && failure <= xk_ERROR_POPUPSFULL) return xScreenFailureText();
    if (failure == xk_OPEN_FONTS) return plat::fontFailure();
    return "";
}

}  // namespace

xStartupErrorText xBuildStartupError(int failure) {
    xStartupErrorText out = fromFile(failure);
    if (const std::string detail = detailOf(failure); !detail.empty()) {
        out.text += "\n" + detail;
        out.reason += " " + detail;
    }
    return out;
}

void xShowStartupError(int failure) {
    xStartupErrorText t = xBuildStartupError(failure);
    xMessageBox(t.caption, t.text, plat::kMbOk);
}
