// Flat services by element id: programs never hold element pointers; they
// name an element of the current screen (the top popup, else the page) by
// id. An id the current screen does not hold, or an element of another
// class than the service is for, makes the call do nothing.
//
// The services of text entries, lists, sliders and the mark-up text box join
// this file with their classes.
#pragma once
#include <cstdint>

void xInvalidateCtrl(int32_t id);
void xMarkCtrlDirty(int32_t id);
// 0 normal, 1 pressed, 2 disabled, 3 highlighted, -1 not interactive.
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
// Formats into a 64-byte buffer, then as xSetCtrlText.
void xFormatCtrlText(int32_t id, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Label colours; -1 keeps a colour.
void xSetLabelStyle(int32_t id, int32_t colour, int32_t second, int32_t third);
// New caption of a bitmap text button.
void xSetCtrlCaption(int32_t id, const char* text);
void xCloseTopPopup();
