// List controls: `xcListBox` (type 13) keeps and draws text lines itself;
// `xcRowList` (type 14) only counts rows and has the screen's draw callback
// paint each one. Both scroll with a linked slider and report presses as
// events 7 (selected), 9 (selected line activated) and 21 (right-clicked).
// They are not clickable controls: no keys, no hover or pressed states.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/gfx/palette.h"
#include "engine/ui/screen_element.h"

class xcScreen;
class xcSlider;

class xcListCtrl : public xcScreenElement {
public:
    static constexpr int16_t kMaxLines = 1000;
    // Where a row's content starts, right of the list's left edge.
    static constexpr int32_t kTextIndent = 6;

    ~xcListCtrl() override;
    void draw() override;
    // No lines, no selection, everything to be drawn again; the first line
    // in view stays.
    virtual void xReset();
    // The first line in view, kept within the lines; moves the linked slider
    // without an event.
    void xSetTopLine(int32_t n);
    // Scrolls so that the line is in view (centred) when it is not.
    void xScrollToLine(int32_t n);
    void xSetSel(int32_t n);
    // The line is one of those shown and exists.
    bool xInView(int32_t line) const;

    int32_t sliderId = 0;
    xcSlider* slider = nullptr;
    int16_t visibleRows = 0;
    int16_t backColour = kFirstProgramColour, selColour = kFirstProgramColour, frameColour = kFirstProgramColour;
    int16_t rowHeight = 1;
    int32_t fullRedraw = 1;
    int32_t selChanged = 1;
    int16_t topLine = 0;
    int16_t lastLine = 0;
    int16_t selected = -1;
    int16_t shownRows = 0;
    int16_t count = 0;
    int16_t prevSelected = -1;
    int16_t kind = 0;  // 0 text list, 1 row list

protected:
    // Reads the fields both records share; false when left out.
    bool xLoadCommon(int32_t code, int32_t elemId, int32_t x, int32_t y, int32_t w, int32_t h, int32_t isActive,
                     int32_t slider, int32_t rows, int32_t height);
    // One line more (the store of a list box fills its slot first).
    void xCountLine();
    // Range, page step, enabled state and position of the linked slider,
    // which is then drawn.
    void xUpdateSlider();
    // The content of a row whose bar has just been filled.
    virtual void xDrawRow(int32_t line, int32_t top, bool isSelected) = 0;

private:
    void drawBar(int32_t line, bool isSelected);
};

class xcListBox : public xcListCtrl {
public:
    // Room for one block of lines.
    static constexpr int32_t kBlockBytes = 16000;
    static constexpr int16_t kMaxLineLength = 255;

    xcListBox();
    bool load(const uint8_t* record, size_t size) override;
    void xReset() override;
    // Appends the line (shortened after a whole word with "..." to the line
    // length) unless there are 1000; with
    // a null text only the slider is brought up to date.
    void xAddLine(const char* text);
    // Copies line n into out (room for lineLength + 1 bytes): its length + 1,
    // or 0 when there is no such line (out untouched).
    int32_t xGetLine(int32_t n, char* out) const;
    // A new line length (1..255) drops every line.
    void xSetLineLength(int32_t n);

    int32_t fontId = 0;
    int16_t textColour = kFirstProgramColour, selTextColour = kFirstProgramColour;
    int16_t lineLength = 32;
    int16_t linesPerBlock = 0;

protected:
    void xDrawRow(int32_t line, int32_t top, bool isSelected) override;

private:
    // A chain of blocks of lineLength + 1 byte slots; block k holds the
    // lines from k * linesPerBlock on.
    struct Block {
        int32_t firstLine = 0;
        int32_t used = 0;
        std::unique_ptr<char[]> slots;
    };
    std::vector<Block> blocks_;
    bool addBlock();
};

class xcRowList : public xcListCtrl {
public:
    xcRowList() { kind = 1; }
    bool load(const uint8_t* record, size_t size) override;
    // One row more (unless onlyUpdate, or there are 1000), then the slider.
    void xAddRow(int32_t onlyUpdate);
    void xAddRows(int32_t n);

protected:
    void xDrawRow(int32_t line, int32_t top, bool isSelected) override;
};

// The first list control of the current screen, in list order, whose
// rectangle holds the local point; null when none.
xcListCtrl* xFindListAt(int32_t x, int32_t y);
// A press at a screen point (button 0 left, 1 right); 1 when a list took it.
int xListMouseDown(int32_t x, int32_t y, int doubleClick, int button);
// Lines a notch of the mouse wheel scrolls.
inline constexpr int32_t kWheelLines = 3;
// A turn of the mouse wheel at a screen point, in notches (away from the
// user positive): over a list, or over the slider that scrolls one, the
// list's first line moves kWheelLines a notch, up for a turn away, and the
// list and its slider are drawn at once. 1 when a list took it.
int xListWheel(int32_t x, int32_t y, int32_t notches);
// Lists take no releases, moves or keys; these say so (0).
int xListMouseUp(int32_t x, int32_t y);
int xListMouseMove(int32_t x, int32_t y);
int xListKey(int32_t key);
// Links each list of the level with the slider its record names; the
// slider starts disabled.
void xLinkListSliders(xcScreen* level);
