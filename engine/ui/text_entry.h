// Text entries (type 6): one line, or several word-wrapped lines, edited
// while the entry has the keyboard focus, with a blinking block caret, an
// optional numeric mode clamped to a range, and a tab order among the
// entries of a screen. Every change posts event 6.
//
// The event's value: in numeric mode the number; otherwise a handle of the
// entry (never an address: event fields are 32-bit), which
// xEntryTextFromHandle turns back into the text while the entry exists.
#pragma once
#include <cstdint>

#include "engine/gfx/palette.h"
#include "engine/ui/control.h"

class xcTextEntry : public xcControl {
public:
    static constexpr int kMaxText = 254;
    static constexpr int kMaxLines = 8;

    xcTextEntry();
    ~xcTextEntry() override;
    xcTextEntry(const xcTextEntry&) = delete;
    xcTextEntry& operator=(const xcTextEntry&) = delete;

    bool load(const uint8_t* record, size_t size) override;
    void draw() override;
    // Takes the focus from the entry that has it and starts editing.
    void xActivate() override;
    // Stops editing: 0 when it was not editing.
    int xEndEdit() override;
    // A key while the entry has the focus: 1 taken, 0 refused or not its own.
    // While the whole text is selected, a typed character replaces it and
    // Backspace empties it.
    int xOnKey(int32_t key) override;
    // Delete empties a selected text; Left, Right, Insert, Home and End end
    // the selection (the caret stays at the end of the text).
    void xOnLineKey(int32_t key) override;
    // Draws the caret (nothing unless editing); toggle 1 then flips its phase.
    void xDrawCaret(int toggle) override;

    // At most maxLength characters; drawn at once, not selected.
    void xSetText(const char* newText);
    // Selects the whole text (nothing when it is empty), drawn inverted, so
    // that what is typed next replaces it. A press on the entry, the end of
    // its editing or a key that moves along the line ends the selection.
    void xSelectAll();
    // A longer text is cut and drawn at once.
    void xSetMaxLen(int32_t n);
    // Tab: activates the next entry of the screen by tab order.
    void xFocusNext();
    // Word-wrapped line `index` of the text (or of `candidate`) into out
    // (room for 256 bytes); 1 when text follows it.
    int xGetLine(int32_t index, char* out, const char* candidate = nullptr) const;
    // The index of the last line the text (or candidate) makes.
    int32_t xLastLine(const char* candidate = nullptr) const;
    // What event 6 carries.
    int32_t xEventValue() const;

    int32_t threeD = 0;
    int16_t bottomRightColour = kFirstProgramColour, topLeftColour = kFirstProgramColour;
    int16_t faceColour = kFirstProgramColour, textColour = kFirstProgramColour, frameColour = kFirstProgramColour;
    int16_t caretColour = kFirstProgramColour, caretBlinkColour = kFirstProgramColour;
    int32_t fontId = 0;
    char text[256] = {};
    int16_t tabOrder = 0;
    int16_t maxLength = 0;
    int32_t numeric = 0;
    int32_t minimum = 0, maximum = 0;
    int32_t editing = 0;
    int16_t caretPhase = 0;
    int16_t lineCount = 1;
    // The entry's handle for events; unique while the program runs.
    int32_t handle = 0;
    // A hidden entry (a password) shows one '*' per character and wipes its
    // text when it goes.
    int32_t masked = 0;
    // Escape ends the typing and is then handed on, as if no entry had the
    // focus (to the screen's control of hot key 27, else the screen), so
    // that one press cancels a prompt; by default the entry keeps it.
    int32_t passesEscape = 0;
    // 1 while the whole text is selected (xSelectAll).
    int32_t selectedAll = 0;

private:
    // What the entry shows of `t` (one line): itself, or its mask.
    const char* shown(const char* t, char (&buffer)[256]) const;
    int32_t lineHeight() const;
    void post() const;
    bool accept(const char* candidate) const;
    // Ends a selection and redraws; false when there was none.
    bool dropSelection();
};

// The text of the entry with that handle; null once the entry is gone.
const char* xEntryTextFromHandle(int32_t handle);
