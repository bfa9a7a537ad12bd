/*
 * Breaks a marked-up text into lines and pages and draws one page. Measuring and drawing run the
 * same line code, with `drawing` switching the output off, so the page breaks agree. No page
 * starts are stored: each pass begins at the start of the text and lays out the earlier pages
 * again, which also carries fonts, colours and a word left over from one page to the next. The
 * caller runs xInit() first and must keep the text alive, as only its pointer is held.
 */
#include "engine/ui/markup_layout.h"

#include <algorithm>
#include <cstring>

#include "engine/gfx/bmap.h"
#include "engine/core/file.h"
#include "engine/gfx/font_list.h"

namespace {

// Texts are held to this many bytes with their terminator.
constexpr size_t kMaxTextBytes = 16000;
// Pictures reserve at most this much room each way; no screen is larger.
constexpr int32_t kMaxPictureRoom = 4096;

// Draws the picture of a picture code whose file exists in the folder kind:
// the bitmap of that name without its extension, from the same folder kind.
void drawPicture(const xMarkupWord& w, int32_t x, int32_t y, int32_t folderKind) {
    const size_t n = std::strlen(w.picture);
    // The last four characters are dropped as the extension, so "map.bmp" becomes "map"; a name of
    // four or fewer would leave nothing.
    if (n <= 4) return;
    xcFile probe;
    if (!probe.xOpen(w.picture, xFILE_READ, folderKind)) return;
    probe.xClose();
    char base[sizeof w.picture];
    std::memcpy(base, w.picture, n - 4);
    base[n - 4] = 0;
    xcBmap b;
    b.xSet(0, base, folderKind, w.isKeyedPicture() ? 1 : 0, 0, 0, 0);
    if (b.xLoad(0) == 0) {
        if (w.isKeyedPicture())
            xTransScr(&b, 0, 0, -1, -1, x, y);
        else
            xBlitScr(&b, 0, 0, -1, -1, x, y);
    }
    b.xUnload();
}

}  // namespace

void xcMarkupLayout::xInit(int32_t x, int32_t y, int32_t w, int32_t h, const char* newText, int32_t kind,
                           int32_t font, int16_t colour, int16_t second, int16_t third, int16_t style) {
    // A null text leaves the layout as it was, including any earlier text.
    if (!newText) return;
    // One pixel is left free on each side: x 10 and width 100 give limits 11 and 108, both usable.
    boxLeft = x + 1;
    boxTop = y + 1;
    boxWidth = w - 2;
    boxHeight = h - 2;
    leftLimit = boxLeft;
    rightLimit = boxLeft + boxWidth - 1;
    // -1 means that no picture stands on that side.
    leftPictureBottom = rightPictureBottom = -1;
    lineY = boxTop;
    alignment = 2;
    extraSpace = 0;
    hasPending_ = false;
    pendingCodes_ = Codes{};
    initial = Settings{font, colour, second, third, style};
    current = initial;
    startPage = 0;
    pageCount = 0;
    text = newText;
    readPosition = 0;
    drawing = 1;
    folderKind = kind;
}

// Resets what runs on across pages. The line position and side limits belong to a page and are set
// in layOutPage().
void xcMarkupLayout::startPass() {
    readPosition = 0;
    current = initial;
    alignment = 2;
    extraSpace = 0;
    hasPending_ = false;
    pendingCodes_ = Codes{};
}

// The sample has capitals and descenders, so the height does not depend on the words of a line.
int32_t xcMarkupLayout::lineHeight(int32_t font) const { return xGetTextHeight("MAgy", font); }

bool xcMarkupLayout::narrowed() const { return leftLimit > boxLeft || rightLimit < boxLeft + boxWidth - 1; }

void xcMarkupLayout::restoreSides() {
    // The side opens only once lineY is past the picture's bottom: with a bottom of 60, a line at
    // 60 is still narrowed and one at 61 is not.
    if (leftPictureBottom >= 0 && leftPictureBottom < lineY) {
        leftLimit = boxLeft;
        leftPictureBottom = -1;
    }
    if (rightPictureBottom >= 0 && rightPictureBottom < lineY) {
        rightLimit = boxLeft + boxWidth - 1;
        rightPictureBottom = -1;
    }
}

bool xcMarkupLayout::nextWord(xMarkupWord& w) {
    // A word that did not fit comes before anything unread.
    if (hasPending_) {
        w = pending_;
        hasPending_ = false;
        return true;
    }
    return xReadMarkupWord(text, readPosition, w);
}

void xcMarkupLayout::placePicture(const xMarkupWord& code) {
    // The room comes from the sizes in the code, not from the bitmap, so measuring needs no file.
    const int32_t w = std::clamp(code.pictureWidth, 0, kMaxPictureRoom);
    const int32_t h = std::clamp(code.pictureHeight, 0, kMaxPictureRoom);
    const int32_t y = lineY;
    int32_t x = 0;
    switch (code.code) {
        case xMarkupCode::PictureLeft:
        case xMarkupCode::KeyedLeft:
            x = leftLimit;
            // Text now starts right of the picture: a width of 30 moves a left limit of 11 to 41.
            leftLimit += w;
            leftPictureBottom = lineY + h;
            break;
        case xMarkupCode::PictureRight:
        case xMarkupCode::KeyedRight:
            x = rightLimit - w + 3;
            rightLimit -= w;
            rightPictureBottom = lineY + h;
            break;
        default:
            x = (leftLimit + rightLimit) / 2 - w / 2;
            // A centred picture takes the full height at once. Words already gathered for this
            // line are drawn later at the new lineY, so they land beneath it.
            lineY += h;
            restoreSides();
            break;
    }
    if (drawing && code.picture[0]) drawPicture(code, x, y, folderKind);
}

void xcMarkupLayout::apply(const xMarkupWord& code) {
    switch (code.code) {
        case xMarkupCode::Left: alignment = 0; break;
        case xMarkupCode::Right: alignment = 1; break;
        case xMarkupCode::Justify: alignment = 2; break;
        case xMarkupCode::Centre: alignment = 3; break;
        case xMarkupCode::Quarter: extraSpace = 1; break;
        case xMarkupCode::Half: extraSpace = 2; break;
        case xMarkupCode::Whole: extraSpace = 3; break;
        case xMarkupCode::Font:
            if (code.valid) current.font = code.value;
            break;
        case xMarkupCode::Colour:
            if (code.valid) current.colour = int16_t(code.value);
            break;
        default:
            if (code.isPicture()) placePicture(code);
            break;
    }
}

// Works in two steps: words are gathered until the line ends or is full, then they are drawn from
// the settings the line began with. A word that does not fit is kept with its codes for the next
// call, even across a page end.
int xcMarkupLayout::layOutLine() {
    struct Placed {
        char text[xMarkupWord::kMaxText + 1];
        int32_t width = 0, space = 0;
        Codes codes;
    };
    Placed words[kMaxWords];
    int n = 0;
    int32_t lineWidth = 0;
    // The codes waiting for the next word; a carried word brings its own.
    Codes codes;
    if (hasPending_) {
        codes = pendingCodes_;
        pendingCodes_ = Codes{};
    }
    // apply() moves `current` ahead while words are gathered, so the starting settings are saved
    // for the drawing step.
    const Settings lineStart = current;
    bool over = false;
    lineBroken = 0;
    auto place = [&](const char* t, size_t len, int32_t width, int32_t space) {
        Placed& p = words[n++];
        std::memcpy(p.text, t, len);
        p.text[len] = 0;
        p.width = width;
        p.space = space;
        p.codes = codes;
        // The first word has no space before it.
        lineWidth += n == 1 ? width : space + width;
        codes = Codes{};
    };
    for (;;) {
        xMarkupWord w;
        if (!nextWord(w)) {
            over = true;
            lineBroken = 1;
            break;
        }
        if (w.code == xMarkupCode::LineEnd || (w.code == xMarkupCode::Paragraph && n > 0)) {
            lineBroken = 1;
            break;
        }
        // Reached only with no word on the line, so a paragraph code adds no blank line there,
        // while a line end does.
        if (w.code == xMarkupCode::Paragraph) continue;
        if (w.code == xMarkupCode::Page) {
            // The page ends after this line, and the next word starts the next
            // page however much room is left: the line ends here.
            extraSpace = 4;
            lineBroken = 1;
            break;
        }
        if (w.code != xMarkupCode::Text) {
            // Codes past the limit are neither applied nor stored, which keeps measuring and
            // drawing in step.
            if (codes.count < kMaxCodes) {
                apply(w);
                codes.code[codes.count++] = w;
            }
            continue;
        }
        // Taken anew for each word, because a picture code in the middle of the line narrows it.
        // With room 98 and 60 used, a space of 4 and a word of 30 fit at 94; a word of 35 does
        // not.
        const int32_t room = rightLimit - leftLimit + 1;
        const int32_t width = xGetTextWidth(w.text, current.font), space = xGetTextWidth(" ", current.font);
        const size_t len = std::strlen(w.text);
        if (n < kMaxWords && lineWidth + (n == 0 ? width : space + width) <= room) {
            place(w.text, len, width, space);
            continue;
        }
        if (n == 0 && !narrowed() && len > 0) {
            // A word wider than the whole box would never be placed: it is
            // broken after the most characters that fit (at least one).
            size_t k = len > 1 ? len - 1 : 1;
            char prefix[xMarkupWord::kMaxText + 1];
            for (; k > 1; --k) {
                std::memcpy(prefix, w.text, k);
                prefix[k] = 0;
                if (xGetTextWidth(prefix, current.font) <= room) break;
            }
            std::memcpy(prefix, w.text, k);
            prefix[k] = 0;
            place(w.text, k, xGetTextWidth(prefix, current.font), space);
            // The remainder opens the next line. With 8-pixel letters and room 60, a ten-letter
            // word leaves seven here and three for later.
            if (k < len) {
                xMarkupWord rest;
                std::memcpy(rest.text, w.text + k, len - k + 1);
                pending_ = rest;
                hasPending_ = true;
            }
            break;
        }
        // Beside a picture this can leave a line with no words; the word is tried again lower
        // down, or on the next page, where the full width is back.
        pending_ = w;
        pendingCodes_ = codes;
        hasPending_ = true;
        break;
    }

    // Justified lines that ran full are stretched to both limits.
    const int32_t room = rightLimit - leftLimit + 1;
    int32_t gap = 0, extra = 0;
    // A line ended by a code or by the end of the text keeps its natural spacing. For four words
    // and 10 spare pixels, gap is 3 and extra 1, so the spaces grow by 4, 3 and 3.
    if (alignment == 2 && !lineBroken && n > 1) {
        const int32_t spare = std::max(room - lineWidth, 0);
        gap = spare / (n - 1);
        extra = spare - gap * (n - 1);
    }
    // Alignment is read after gathering, so a code in the middle of a line governs all of it.
    int32_t x = leftLimit;
    if (alignment == 1)
        x = rightLimit - lineWidth + 1;
    else if (alignment == 3)
        x = (leftLimit + rightLimit) / 2 - lineWidth / 2;

    // Font and colour codes are replayed word by word, since `current` already stands at the end
    // of the line.
    Settings s = lineStart;
    auto select = [&] {
        if (drawing) xSetFont(s.font, s.colour, s.secondColour, s.thirdColour, s.style);
    };
    select();
    for (int i = 0; i < n; ++i) {
        const Placed& p = words[i];
        for (int c = 0; c < p.codes.count; ++c) {
            const xMarkupWord& code = p.codes.code[c];
            if (code.code == xMarkupCode::Font && code.valid) s.font = code.value;
            if (code.code == xMarkupCode::Colour && code.valid) s.colour = int16_t(code.value);
        }
        if (p.codes.count) select();
        if (i > 0) x += p.space + gap + (extra-- > 0 ? 1 : 0);
        if (drawing) xDrawText(x, lineY, p.text);
        x += p.width;
    }

    // The height is that of the font at the last word placed, or at the line's start when it has
    // none.
    const int32_t h = lineHeight(s.font);
    lineY += h + 2;
    switch (extraSpace) {
        case 1: lineY += h / 4; break;
        case 2: lineY += h / 2; break;
        case 3: lineY += h; break;
        // A page code pushes lineY past the box, so the check below reports a full page.
        case 4: lineY += std::max(boxHeight, 1); break;
        default: break;
    }
    extraSpace = 0;
    restoreSides();
    // Tested before the room, so that a text ending at the bottom of a page does not ask for
    // another.
    if (over) return kTextOver;
    return boxTop + boxHeight - 1 >= lineY + lineHeight(current.font) ? kLineFits : kPageFull;
}

int xcMarkupLayout::layOutPage() {
    // The first line is laid out without a check for room, so even a box lower than one line takes
    // a line per page.
    lineY = boxTop;
    leftLimit = boxLeft;
    rightLimit = boxLeft + boxWidth - 1;
    leftPictureBottom = rightPictureBottom = -1;
    int r = kLineFits;
    // Every line moves lineY down by at least two pixels, so a page ends.
    while ((r = layOutLine()) == kLineFits) {
    }
    return r;
}

void xcMarkupLayout::xMeasure() {
    pageCount = 0;
    if (!text) return;
    startPass();
    drawing = 0;
    int pages = 0, r = kPageFull;
    // The limit is the largest value pageCount can hold. A text with no words still counts as one
    // page.
    while (r == kPageFull && pages < 32767) {
        r = layOutPage();
        ++pages;
    }
    pageCount = int16_t(pages);
    drawing = 1;
}

int xcMarkupLayout::xDrawPage() {
    if (!text) return kTextOver;
    startPass();
    drawing = 0;
    // Earlier pages are laid out unseen to reach the right place and settings; `drawing` is
    // switched back on at both exits.
    for (int p = 0; p < startPage; ++p) {
        int r = layOutPage();
        if (r != kPageFull) {
            drawing = 1;
            return r;  // the text ended before that page
        }
    }
    drawing = 1;
    return layOutPage();
}

void xDrawMarkupText(int32_t x, int32_t y, int32_t w, int32_t h, const char* text, int32_t font, int16_t colour,
                     int16_t second, int16_t third, int16_t style) {
    // The text is used only during this call and needs no copy. What does not fit on the first
    // page is not drawn.
    if (!text || strnlen(text, kMaxTextBytes) >= kMaxTextBytes) return;
    xcMarkupLayout layout;
    layout.xInit(x, y, w, h, text, 0, font, colour, second, third, style);
    layout.xMeasure();
    layout.startPage = 0;
    layout.xDrawPage();
}
