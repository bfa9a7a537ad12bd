// Clickable controls: the base `xcControl` (state, visibility, help texts,
// default flag, hot key) and the classes the loader makes of types 1-5 and
// 21. The input state (input.h) moves them between states and posts their
// events; this is what they hold, how they read their records and how they
// look in each state.
#pragma once
#include <cstdint>

#include "engine/core/control_records.h"
#include "engine/gfx/palette.h"
#include "engine/ui/screen_element.h"

enum : int16_t {
    xSTATE_INERT = -1,  // after loading, until the owner sets a state: not drawn, not hit
    xSTATE_NORMAL = 0,
    xSTATE_PRESSED = 1,
    xSTATE_DISABLED = 2,
    xSTATE_HIGHLIGHTED = 3,
};

class xcControl : public xcScreenElement {
public:
    // Stores the state, shows the control and marks it; states 0 and 1 post
    // events 22 and 23. Nothing when a shown control has that state already.
    void xSetState(int16_t newState);
    void xShow();
    // Restores the control's rectangle from the screen's background.
    void xHide();
    // Copies the help title (at most 15 characters) and text (at most 63)
    // into the buffers that are not null.
    void xGetHelpText(char* title, char* text) const;

    // What the input state asks of a text entry (type 6, whose class
    // overrides these): take the focus and start editing, stop editing (0
    // when it was not), a key while it has the focus (1 when taken), a key
    // that moves along a line (Left, Right, Insert, Delete, Home, End: the
    // entry keeps them), the caret's blink step.
    virtual void xActivate() {}
    virtual int xEndEdit() { return 0; }
    virtual int xOnKey(int32_t) { return 0; }
    virtual void xOnLineKey(int32_t) {}
    virtual void xDrawCaret(int) {}

    // Active, visible and in a state other than -1.
    bool xShown() const { return active && visible && state != xSTATE_INERT; }

    int16_t state = xSTATE_NORMAL;
    int32_t visible = 1;
    char helpTitle[16] = {};
    char helpText[64] = {};
    int32_t isDefault = 0;
    int16_t hotKey = 0;

protected:
    // The part of `load` every class shares: rectangle, visibility, state -1,
    // help texts, default flag, hot key and type code; then the placement
    // override. False when the element must not be created.
    bool xLoadBase(int32_t code, int32_t elemId, int32_t x, int32_t y, int32_t w, int32_t h, int32_t shown,
                   const char* title, const char* text, int32_t dflt, int32_t key);
    // Starts a draw: clears the redraw flag; false when nothing is to be drawn.
    bool xBeginDraw();
};

class xcBitmapButton : public xcControl {
public:
    bool load(const uint8_t* record, size_t size) override;
    void draw() override;

    int32_t bitmapId = 0;
    int32_t srcX = 0, srcY = 0;
    int32_t keyed = 0;

protected:
    void xDrawPicture();
    void xReadButton(const xBitmapButtonRecord& r);
};

class xcBitmapTextButton : public xcBitmapButton {
public:
    bool load(const uint8_t* record, size_t size) override;
    void draw() override;
    // A new caption (at most 15 characters); marked for redraw when it differs.
    void xSetCaption(const char* text);

    int32_t captionEffects = 0;
    int16_t thirdColour = kFirstProgramColour, secondColour = kFirstProgramColour, unusedColour = kFirstProgramColour;
    int16_t textColour = kFirstProgramColour, pressedTextColour = kFirstProgramColour;
    int32_t fontId = 0;
    char caption[16] = {};
};

class xcTextButton : public xcControl {
public:
    bool load(const uint8_t* record, size_t size) override;
    void draw() override;

    int32_t outlined = 0;
    int16_t lightColour = kFirstProgramColour, darkColour = kFirstProgramColour, faceColour = kFirstProgramColour,
            textColour = kFirstProgramColour, pressedTextColour = kFirstProgramColour;
    int32_t fontId = 0;
    char caption[16] = {};
};

class xcHotArea : public xcControl {
public:
    bool load(const uint8_t* record, size_t size) override;
    void draw() override;

    int32_t frameId = 0;
};

class xcCheckBox : public xcControl {
public:
    bool load(const uint8_t* record, size_t size) override;
    void draw() override;
    // Sets the value and marks the box; posts nothing.
    virtual void xSetChecked(int32_t value);

    int32_t checked = 0;
    int32_t threeD = 0;
    int16_t shadeColour = kFirstProgramColour, lightColour = kFirstProgramColour, faceColour = kFirstProgramColour,
            textColour = kFirstProgramColour, pressedTextColour = kFirstProgramColour;
    int32_t fontId = 0;
    char caption[16] = {};
    int32_t bitmapId = 0, srcX = 0, srcY = 0, keyed = 0;
};

class xcRadioButton : public xcCheckBox {
public:
    bool load(const uint8_t* record, size_t size) override;
    // Switching on first switches off the rest of its group on the current
    // screen.
    void xSetChecked(int32_t value) override;

    int16_t group = 0;
};
