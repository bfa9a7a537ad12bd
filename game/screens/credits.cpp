// The credits (text_viewers.h): DATA\CREDITS.TXT, a line at a time, each
// drawn into a strip and faded in through seven darker copies of it.
#include <cctype>
#include <cstring>
#include <string>

#include "engine/core/file.h"
#include "engine/core/text_table.h"
#include "engine/core/timer.h"
#include "engine/gfx/bmap.h"
#include "engine/gfx/font_list.h"
#include "engine/gfx/graphics.h"
#include "engine/gfx/palette.h"
#include "engine/pump.h"
#include "engine/ui/screen_stack.h"
#include "game/screens/notice.h"
#include "game/screens/text_viewers.h"
#include "game/state/machine_context.h"

namespace {

constexpr int kCrWidth = 640;
constexpr int kCrStrips = 9;  // 0 drawn into, 1-7 its darker copies, 8 blank
constexpr int kCrBlank = 8;
constexpr int kCrStripHeight = 50;
constexpr int kCrBackground = 10;
constexpr int kCrInk = 144;
constexpr int kCrNoticeText = 458;  // variant 0 the title, 2 the refusal in a game of several players
CreditsLineHook gCrLineHook = nullptr;

// One showing of the credits. It owns the strips and the heading picture from constructor to
// destructor, and `line` is the display row where the next strip goes.
struct CreditsRun {
    xcBmap strips[kCrStrips];
    xcBmap heading;
    uint8_t darken[256] = {};
    int left = 0, top = 0, line = 0;
    bool anyCase = false;

    CreditsRun() {
        for (xcBmap& s : strips) {
            s.xCreateBlank(kCrWidth, kCrStripHeight);
            s.xLoad();
            // The fill uses pitch times height, so any padding at the row ends is covered too. The
            // blank strip is not drawn into after this and stays the source for every clearing.
            if (s.surface) std::memset(s.surface, kCrBackground, size_t(s.pitch) * size_t(s.height));
        }
        heading.xSet(0, "PICTS\\CHEADING", 0, 0, 0, 0, 0);
        heading.xLoad();
        // The table is built once from the palette as it stands now; a palette change during the
        // run would not reach it.
        makeDarkenTable(xPalette.colours, darken);
        // Centres the 640-pixel strip: on a display 800 wide, left is 400 - 320 = 80.
        left = xScreenWidth() / 2 - kCrWidth / 2;
        top = creditsTopLine(xScreenHeight());
        line = top;
    }
    ~CreditsRun() {
        for (xcBmap& s : strips) s.xUnload();
        heading.xUnload();
    }

    // Waits `steps` timer steps; false when a key or click came.
    static bool wait(int steps) { return xTimer.xWaitOrInput(int16_t(steps), 0) == nullptr && !xQuitPending(); }

    // Tiles the whole display with the blank strip, since the area outside the centred 640 columns
    // must be covered as well.
    void clearDisplay() {
        for (int y = 0; y < xScreenHeight(); y += kCrStripHeight)
            for (int x = 0; x < xScreenWidth(); x += kCrWidth)
                xBlitScrAbs(&strips[kCrBlank], 0, 0, kCrWidth, kCrStripHeight, x, y);
    }

    // The top `h` rows of strip 0 back to the blank strip's.
    void clearTop(int h) { xBlit(&strips[kCrBlank], 0, 0, kCrWidth, h, &strips[0], 0, 0); }

    void text(const char* t, int fontId, int y, int style, int second) {
        const int16_t slot = xFontList.xIndexOf(fontId);
        // Without the font the text is left out, but the caller still fades the strip in and moves
        // down as usual.
        if (slot < 0) return;
        xFontList.xTextOut(slot, kCrWidth / 2, y, t, kCrInk, int16_t(second), int16_t(second), int16_t(style),
                           xALIGN_CENTRE, &strips[0]);
    }

    // The strip faded in at the current line; false when cut short.
    bool fadeIn(int h) {
        // Strip k gets a copy of strip 0 with each pixel passed k times through the darkening
        // table. Each pass aims at three quarters of the brightness, so strip 7 ends near 13
        // percent of it.
        for (int k = 1; k < 8; ++k) {
            xBlit(&strips[0], 0, 0, kCrWidth, h, &strips[k], 0, 0);
            uint8_t* px = strips[k].surface;
            if (!px) continue;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < kCrWidth; ++x) {
                    uint8_t& p = px[size_t(y) * size_t(strips[k].pitch) + size_t(x)];
                    for (int n = 0; n < k; ++n) p = darken[p];
                }
        }
        // Shown from the darkest copy down to strip 0 itself, all at the same place, one timer
        // step apart. A key, click or quit request stops it at the strip then showing.
        for (int k = 7; k >= 0; --k) {
            xBlitScrAbs(&strips[k], 0, 0, kCrWidth, h, left, line);
            if (!wait(1)) return false;
        }
        // The hook runs only for a line that reached full brightness, not for one cut short.
        if (gCrLineHook) gCrLineHook(line);
        return wait(2);
    }

    void run(xcLineFile& f) {
        clearDisplay();
        if (!wait(1)) return;
        char buf[256];
        while (f.xReadLine(buf, 255) >= 0) {
            // The first three characters are the line's code, so a shorter line cannot hold one. A
            // line of exactly three has an empty text. Codes not handled below are passed over.
            if (std::strlen(buf) < 3) continue;
            std::string code(buf, 3);
            if (anyCase)
                for (char& c : code) c = char(toupper(static_cast<unsigned char>(c)));
            const char* t = buf + 3;
            if (code == "#E:") {
                // The result does not matter here: the run ends after the pause or at the first
                // key.
                wait(10);
                return;
            } else if (code == "#P:") {
                if (!wait(20)) return;
                clearDisplay();
                line = top;
            } else if (code == "#H:") {
                line = creditsHeadingLine(line);
                // Strip 0 still holds the previous line, so its top rows are blanked before new
                // text is drawn.
                clearTop(30);
                if (heading.loaded) xBlit(&heading, 0, 0, 300, 50, &strips[0], 170, 0);
                text(t, 2, 13, xTEXT_SHADOW, kCrBackground);
                if (!fadeIn(50)) return;
                line += 60;
            } else if (code == "#T:" || code == "#S:") {
                // Only 30 rows are cleared and shown; what a heading left in rows 30 to 49 stays
                // in the strip but does not reach the display.
                clearTop(30);
                text(t, code == "#T:" ? 2 : 3, 1, xTEXT_PLAIN, 0);
                if (!fadeIn(30)) return;
                // A "#S:" line moves down 20 although 30 rows were drawn, so a strip placed right
                // after it covers its last ten rows.
                line += code == "#T:" ? 30 : 20;
            } else if (code == "#B:") {
                line += 30;
            }
        }
    }
};

}  // namespace

void setCreditsLineHook(CreditsLineHook hook) { gCrLineHook = hook; }

// Centres a 480-row page and starts ten rows into it: 480 gives 10, 600 gives 70.
int creditsTopLine(int displayHeight) { return (displayHeight - 480) / 2 + 10; }

// A heading gets ten rows of extra space above it unless it stands at row 10 or higher up: 70
// becomes 80, while 10 stays 10.
int creditsHeadingLine(int line) { return line >= 11 ? line + 10 : line; }

// For each colour, finds the program colour nearest to three quarters of its red, green and blue;
// a component of 40 aims at 30. Every entry lies in the program range, so the table can be applied
// to its own results, as the fade does.
void makeDarkenTable(const uint8_t (*rgb6)[3], uint8_t table[256]) {
    for (int i = 0; i < 256; ++i) {
        const int r = rgb6[i][0] * 3 / 4, gr = rgb6[i][1] * 3 / 4, b = rgb6[i][2] * 3 / 4;
        int best = kFirstProgramColour, bestDistance = -1;
        for (int j = kFirstProgramColour; j <= kLastProgramColour; ++j) {
            // The colour key is skipped so that no darkened pixel turns into it.
            if (j == kColourKey) continue;
            const int dr = rgb6[j][0] - r, dg = rgb6[j][1] - gr, db = rgb6[j][2] - b;
            // Squared distance with green weighted most and blue least. The strict comparison
            // below keeps the lowest index on a tie.
            const int d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
            if (bestDistance < 0 || d < bestDistance) best = j, bestDistance = d;
        }
        table[i] = uint8_t(best);
    }
}

void showCredits() {
    if (playerCount() > 1) {
        const std::string title = xTextTable.xGetText(kCrNoticeText, 0);
        openNoticeScreen(title.c_str(), xTextTable.xGetText(kCrNoticeText, 2));
        return;
    }
    runCreditsFile("DATA\\CREDITS.TXT", false);
}

void runCreditsFile(const char* file, bool prefixesAnyCase) {
    xcLineFile f(file, xFILE_READ, 0, 256);
    if (!f.xOpen(file, xFILE_READ, 0)) return;
    // Switched off only once the file is open, so the early return has nothing to undo. The
    // credits draw straight onto the display, hence the repaint at the end.
    xSetCursorTracking(0);
    {
        // The inner block frees the strips and the heading before tracking returns and the screens
        // repaint.
        CreditsRun credits;
        credits.anyCase = prefixesAnyCase;
        credits.run(f);
    }
    xSetCursorTracking(1);
    xScreenStack.xRepaint();
}
