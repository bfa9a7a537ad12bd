// Flat services by element id: programs never hold element pointers; they
// name an element of the current screen (the top popup, else the page) by
// id. An id the current screen does not hold, or an element of another
// class than the service is for, makes the call do nothing.
//
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>

void xInvalidateCtrl(int32_t id);
void xMarkCtrlDirty(int32_t id);
// 0 normal, 1 pressed, 2 disabled, 3 highlighted, -1 not interactive. A
// check box's or radio button's words laid as a label beside it take the
// colour its own caption would have in that state.
void xSetCtrlState(int32_t id, int16_t state);
// The id of the clickable control under the local point (mode as
// xcInput::xCtrlAt); 0 when none.
int32_t xGetCtrlAt(int32_t x, int32_t y, int mode);
void xHideCtrl(int32_t id);
void xShowCtrl(int32_t id);
// Check value of a check box or radio button, without group handling.
void xSetCtrlCheck(int32_t id, int32_t value);
// The check value; 0 for a missing id.
int32_t xGetCtrlCheck(int32_t id);
void xSetRadioOn(int32_t id);
void xClearRadioGroup(int16_t group);
void xSetCtrlImage(int32_t id, int32_t frameId);
// Label text (at most 63 characters).
void xSetCtrlText(int32_t id, const char* text);
// A text laid over the labels firstId .. firstId + count - 1, lines of one
// block: wrapped between words in the first label's room and font, a line
// break ("\n") kept, the last line shortened with "..." when the text needs
// more (engine/gfx/text_fit.h); a line is no longer than a label holds (63
// characters). The labels left over are emptied. The number of lines used.
int32_t xSetCtrlTextLines(int32_t firstId, int32_t count, const char* text);
// The same over labels named one by one (lines that are not neighbours in
// id), in the order given.
int32_t xSetCtrlTextOver(std::initializer_list<int32_t> ids, const char* text);
// Formats into a 64-byte buffer, then as xSetCtrlText.
void xFormatCtrlText(int32_t id, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Label colours; -1 keeps a colour.
void xSetLabelStyle(int32_t id, int32_t colour, int32_t second, int32_t third);
// New caption of a bitmap text button.
void xSetCtrlCaption(int32_t id, const char* text);
void xCloseTopPopup();

// Text entries (engine/ui/text_entry.h).
// Copies the text into the buffer (at most size - 1 characters): its length
// + 1; an empty text and 0 for a missing id.
int16_t xGetEntryText(int32_t id, char* buffer, size_t size = 256);
// Cut to the entry's maximum length; drawn at once.
void xSetEntryText(int32_t id, const char* text);
// The entry takes the focus and starts editing.
void xActivateEntry(int32_t id);
// Selects the entry's whole text, so that typing replaces it.
void xSelectEntryText(int32_t id);
// A longer text is cut.
void xSetEntryMaxLen(int32_t id, int32_t length);
// The entry shows '*' for each character (a password).
void xSetEntryMasked(int32_t id, bool masked);
// Escape in the entry ends the typing and goes on to the screen (its
// control of hot key 27, a Cancel), rather than only ending the typing.
void xSetEntryPassesEscape(int32_t id, bool passes);
// Every entry of the top screen passes Escape on: on a popup that asks for
// text and has a Cancel (its hot key 27), one Escape, while typing in any of
// its entries or not, cancels it.
void xLetEscapeCancelTyping();

// Mark-up text boxes (engine/ui/markup_box.h).
void xSetTextBoxText(int32_t id, const char* text);
void xLoadTextBoxFile(int32_t id, const char* fileName, int32_t folderKind);
// The next and the previous page.
void xScrollTextBoxDown(int32_t id);
void xScrollTextBoxUp(int32_t id);

// List controls (engine/ui/list_control.h). A list box appends the text; a row
// list adds a row; a null text only brings the linked slider up to date.
void xAddListLine(int32_t id, const char* text);
// Removes every line.
void xClearList(int32_t id);
// A list box whose lines are as long as its row's width allows: its slots
// made the longest a list box has (every line dropped), so a line is
// shortened only by the row it is drawn in.
void xLetListLinesRunToTheRow(int32_t id);
// The selected line, -1 (0xFFFF) for none or a missing id.
int16_t xGetListSel(int32_t id);
// Selects the line; redrawn when it is in view.
void xSetListSel(int32_t id, int32_t line);
// The text of a line in a buffer every call shares; line | 0x8000 means the
// selected line. An empty text when there is no such line or list.
const char* xGetListText(int32_t id, int32_t line);

// Sliders (engine/ui/slider.h).
void xSetSliderRange(int32_t id, int32_t minimum, int32_t maximum);
// 0 or less: a tenth of the range, at least 1.
void xSetSliderStep(int32_t id, int32_t step);
// Held to the range; no event.
void xSetSliderPos(int32_t id, int32_t position);
// 0 for a missing id.
int16_t xGetSliderPos(int32_t id);
void xEnableSlider(int32_t id);
void xDisableSlider(int32_t id);
