/*
 * Asks the platform for a message box first and, when it shows none, paints a box into a buffer of
 * palette indices and waits for the answer itself. The text is wrapped before either way is tried,
 * so both show the same lines. The layout is worked out apart from the drawing, in coordinates of
 * the box; the drawing and the mouse tests add the box's position in the frame. While the box is
 * up its loop takes the host's events, and afterwards cursor, title and picture are put back.
 */
#include "engine/message_box.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "engine/core/shell_queue.h"
#include "engine/platform/backend.h"
#include "engine/platform/fonts.h"
#include "engine/tavr.h"

namespace {

// The box's colours, in a palette of its own.
enum : uint8_t { kBlack = 0, kWhite = 1, kFace = 2, kShadow = 3, kCaptionBar = 4 };
// The entries stand in the order of the enum above, since the enum's values are used as pixel
// bytes.
constexpr plat::PaletteEntry kColours[] = {
    {0, 0, 0}, {255, 255, 255}, {212, 208, 200}, {128, 128, 128}, {0, 0, 128},
};

constexpr int kMargin = 16;
constexpr int kMaxTextWidth = 440;
constexpr int kMinWidth = 260;
constexpr int kButtonW = 80, kButtonH = 24, kButtonGap = 10;
constexpr int kButtonBottom = 13;  // so a button's middle lies 25 pixels above the box's bottom
constexpr int kCaptionH = 22;
constexpr int kFontHeight = 15;

// Opened at the first call and kept for the rest of the run. A null result is kept as well, so the
// callers need their own way without a font.
plat::Font* boxFont() {
    static plat::Font* font = plat::fonts().open("Arial", kFontHeight, false, false);
    return font;
}

// Without a font a byte counts as 8 pixels, so the layout still gets usable numbers: a line then
// holds 440 / 8 = 55 bytes.
int measure(const std::string& s) {
    plat::Font* f = boxFont();
    return f ? f->measure(s.data(), int(s.size())) : int(s.size()) * 8;
}

// The line step is at least 15 pixels with a font, however small its metrics, and 15 + 2 = 17
// without one.
int lineHeight() {
    plat::Font* f = boxFont();
    return f ? std::max(f->metrics().height, kFontHeight) : kFontHeight + 2;
}

// The text's lines at most kMaxTextWidth wide, broken between words; a word
// wider than that stands on a line of its own.
std::vector<std::string> wrap(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // One round for each paragraph between '\n' marks. Empty text gives one empty line, and a '\n'
    // at the end gives an empty last line, so the result is never empty.
    for (;;) {
        size_t end = text.find('\n', start);
        std::string para = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!para.empty() && para.back() == '\r') para.pop_back();
        std::string line;
        size_t at = 0;
        // The test is <= because a blank at the end leaves `at` equal to the size; substr then
        // gives an empty last word. Empty words keep double blanks inside a line, while blanks at
        // a line's start are lost because an empty line takes the word alone.
        while (at <= para.size()) {
            size_t space = para.find(' ', at);
            std::string word = para.substr(at, space == std::string::npos ? std::string::npos : space - at);
            std::string tried = line.empty() ? word : line + " " + word;
            // The test for an empty line lets a word that is too wide in by itself. Without it an
            // empty line would be pushed ahead of such a word.
            if (!line.empty() && measure(tried) > kMaxTextWidth) {
                lines.push_back(line);
                line = word;
            } else {
                line = tried;
            }
            if (space == std::string::npos) break;
            at = space + 1;
        }
        lines.push_back(line);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

// One byte a pixel, rows of `width` bytes without padding. `pixels` must hold width * height bytes
// before anything is drawn.
struct Surface {
    int width, height;
    std::vector<uint8_t> pixels;
    // x1 and y1 lie just outside the rectangle. Clipping to the surface comes first, so a
    // rectangle wholly outside it leaves an empty loop and no write past the buffer.
    void fill(int x0, int y0, int x1, int y1, uint8_t c) {
        x0 = std::max(x0, 0);
        y0 = std::max(y0, 0);
        x1 = std::min(x1, width);
        y1 = std::min(y1, height);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) pixels[size_t(y) * size_t(width) + size_t(x)] = c;
    }
    // A raised edge: light above and left, dark below and right.
    void bevel(int x0, int y0, int x1, int y1) {
        // The black lines go over the white ones, which makes the top right and bottom left
        // corners dark; the grey lines then lie one pixel further in.
        fill(x0, y0, x1, y0 + 1, kWhite);
        fill(x0, y0, x0 + 1, y1, kWhite);
        fill(x0, y1 - 1, x1, y1, kBlack);
        fill(x1 - 1, y0, x1, y1, kBlack);
        fill(x0 + 1, y1 - 2, x1 - 1, y1 - 1, kShadow);
        fill(x1 - 2, y0 + 1, x1 - 1, y1 - 1, kShadow);
    }
    // Without a font nothing is drawn, but the box and its buttons still appear and can be
    // answered.
    void text(int x, int y, const std::string& s, uint8_t c) {
        if (plat::Font* f = boxFont()) f->draw(pixels.data(), width, height, width, x, y, s.data(), int(s.size()), c);
    }
};

}  // namespace

// Works out sizes and places without touching a window. For OK and Cancel with one short line, no
// caption and no font: the buttons take 2 * 80 + 10 = 170, so the width stays at 260 and they
// start at x 45 and 135; the height is 16 + 17 + 16 + 24 + 13 = 86, with the buttons from y 49 to
// 73.
xOwnBoxLayout xLayOutOwnBox(const std::string& text, int style, bool withCaption) {
    xOwnBoxLayout l;
    // A button style not listed here gets a single OK button, so there is at least one answer, as
    // back() below needs.
    switch (style & plat::kMbButtons) {
        case plat::kMbOkCancel: l.answers = {plat::kIdOk, plat::kIdCancel}; break;
        case plat::kMbYesNo: l.answers = {plat::kIdYes, plat::kIdNo}; break;
        default: l.answers = {plat::kIdOk}; break;
    }
    // With a lone OK button, dismissing the box gives kIdOk too.
    l.dismissed = l.answers.back();
    l.lines = wrap(text);
    l.captionHeight = withCaption ? kCaptionH : 0;
    int widest = 0;
    for (const auto& line : l.lines) widest = std::max(widest, measure(line));
    int count = int(l.answers.size());
    int buttonsW = count * kButtonW + (count - 1) * kButtonGap;
    // Text counts for at most 440 pixels, so it widens the box to 472 at most; a single word wider
    // than that does not widen it further.
    l.width = std::max({kMinWidth, std::min(widest, kMaxTextWidth) + 2 * kMargin, buttonsW + 2 * kMargin});
    l.height = l.captionHeight + kMargin + int(l.lines.size()) * lineHeight() + kMargin + kButtonH + kButtonBottom;
    int x = (l.width - buttonsW) / 2, bottom = l.height - kButtonBottom;
    for (int i = 0; i < count; ++i, x += kButtonW + kButtonGap) l.buttons.push_back({x, bottom - kButtonH, x + kButtonW, bottom});
    return l;
}

// Blocks until there is an answer. What it changes on the host, the title and the system cursor,
// is noted first and put back at the end.
int xShowOwnBox(const std::string& caption, const std::string& text, int style) {
    plat::Host& host = plat::host();
    const bool shared = host.hasWindow();
    // A window opened for the box shows the caption as its title; a box inside the program's
    // window needs a bar of its own.
    const xOwnBoxLayout l = xLayOutOwnBox(text, style, shared);
    const std::string oldTitle = host.title();
    const bool cursorWasShown = host.systemCursorShown();
    bool ownWindow = false;
    if (!shared) {
        ownWindow = host.openBoxWindow(l.width, l.height, caption);
        if (!ownWindow) return l.dismissed;  // nowhere to show it: the standard error has the text
    } else {
        // The caption names the window while the box is up.
        host.setTitle(caption);
    }
    host.showSystemCursor(true);

    // The box lies in the middle of the program's picture, or is the picture.
    int frameW = l.width, frameH = l.height;
    // A window may exist before the display is open; the configured screen size then serves as the
    // frame.
    if (shared) {
        frameW = xDisplay.xIsOpen() ? xDisplay.width : xScreenIniWidth;
        frameH = xDisplay.xIsOpen() ? xDisplay.height : xScreenIniHeight;
    }
    // The surface is never smaller than the box, so bx and by cannot be negative. In a 640 by 480
    // frame a box of 260 by 108 starts at 190, 186, with black around it.
    Surface s{std::max(frameW, l.width), std::max(frameH, l.height), {}};
    s.pixels.assign(size_t(s.width) * size_t(s.height), kBlack);
    const int bx = (s.width - l.width) / 2, by = (s.height - l.height) / 2;
    s.fill(bx, by, bx + l.width, by + l.height, kFace);
    s.bevel(bx, by, bx + l.width, by + l.height);
    if (l.captionHeight) {
        s.fill(bx + 3, by + 3, bx + l.width - 3, by + l.captionHeight, kCaptionBar);
        s.text(bx + 8, by + 4, caption, kWhite);
    }
    int y = by + l.captionHeight + kMargin;
    for (const auto& line : l.lines) {
        s.text(bx + kMargin, y, line, kBlack);
        y += lineHeight();
    }
    static const char* const kLabels[] = {"OK", "Cancel", "Yes", "No"};
    for (size_t i = 0; i < l.buttons.size(); ++i) {
        const xRect& r = l.buttons[i];
        s.bevel(bx + r.left, by + r.top, bx + r.right, by + r.bottom);
        int a = l.answers[i];
        const char* label = kLabels[a == plat::kIdOk ? 0 : a == plat::kIdCancel ? 1 : a == plat::kIdYes ? 2 : 3];
        int w = measure(label);
        s.text(bx + (r.left + r.right - w) / 2, by + (r.top + r.bottom - lineHeight()) / 2, label, kBlack);
    }
    plat::PaletteEntry palette[256] = {};
    std::copy(std::begin(kColours), std::end(kColours), palette);

    // 0 stands for no answer yet, so the answer ids must differ from 0; -1 stands for no button
    // held.
    int answer = 0, pressed = -1;
    {
        // The animated cursor must not draw over the box meanwhile.
        std::unique_lock<std::recursive_mutex> lock(xScreenMutex());
        // Presents the finished buffer; nothing is drawn again, so the same call serves the first
        // showing and an exposed window.
        auto show = [&] { plat::presenter().present(s.pixels.data(), s.width, s.height, s.width, palette, {}); };
        // Gives the button's index or -1. Right and lower edges are outside, as in Surface::fill.
        auto buttonAt = [&](int32_t px, int32_t py) {
            for (size_t i = 0; i < l.buttons.size(); ++i) {
                const xRect& r = l.buttons[i];
                if (px >= bx + r.left && px < bx + r.right && py >= by + r.top && py < by + r.bottom) return int(i);
            }
            return -1;
        };
        show();
        // From here the box's loop looks for the answer and for the end
        // requested from outside.
        std::fprintf(stderr, "tavr: the engine's own box waits for its answer\n");
        while (answer == 0) {
            plat::HostEvent ev;
            // Stops at the first answer, so events behind it stay in the queue.
            while (answer == 0 && host.pollEvent(ev)) {
                switch (ev.type) {
                    case plat::HostEventType::ButtonDown:
                        // A press only notes the button. The answer comes when the left button is
                        // let go over the same one, so sliding off before that takes the press
                        // back.
                        if (ev.button == plat::kButtonLeft) pressed = buttonAt(ev.x, ev.y);
                        break;
                    case plat::HostEventType::ButtonUp:
                        if (ev.button == plat::kButtonLeft && pressed >= 0 && buttonAt(ev.x, ev.y) == pressed)
                            answer = l.answers[size_t(pressed)];
                        pressed = -1;
                        break;
                    case plat::HostEventType::KeyDown:
                        if (ev.key == 13) answer = l.answers.front();
                        if (ev.key == 27) answer = l.dismissed;
                        break;
                    case plat::HostEventType::Close: answer = l.dismissed; break;
                    case plat::HostEventType::Expose: show(); break;
                    default: break;
                }
            }
            // Looked at outside the event loop, so a pending quit ends the box even when no event
            // comes.
            if (answer == 0 && xShellQuitPending()) answer = l.dismissed;
            if (answer == 0) plat::clock().waitStep();
        }
    }

    host.showSystemCursor(cursorWasShown);
    if (ownWindow) {
        host.closeWindow();
        host.setTitle(oldTitle);
    } else {
        // The box was presented over the program's picture, so an open display presents its own
        // again.
        host.setTitle(oldTitle);
        if (xDisplay.xIsOpen()) {
            xDisplay.xChanged();
            xDisplay.xPresent();
        }
    }
    return answer;
}

// Line breaks go between the lines, with none after the last.
std::string xWrapBoxText(const std::string& text) {
    const std::vector<std::string> lines = wrap(text);
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
    return out;
}

int xMessageBox(const std::string& caption, const std::string& text, int style) {
    // The desktop's box sets each line as it comes: the text goes to it in
    // the lines the engine's own box would show.
    const std::string lines = xWrapBoxText(text);
    int answer = plat::host().messageBox(caption, lines, style);
    // kBoxNotShown is the one result that leads to the engine's own box; other results go back to
    // the caller as they are.
    if (answer != plat::kBoxNotShown) return answer;
    // The text is never lost, whatever becomes of the box.
    std::fprintf(stderr, "[message box] %s: %s\n", caption.c_str(), text.c_str());
    std::fprintf(stderr, "tavr: the desktop's message box could not be shown; the engine shows its own\n");
    // The layout wraps these lines once more. That keeps their breaks, since '\n' starts a
    // paragraph and a line already fits or is a single word.
    return xShowOwnBox(caption, lines, style);
}
