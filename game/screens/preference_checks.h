// Small popups of play whose check boxes switch preference bytes: the
// event ticker's options (118) and the quick options of the strategic map
// (117). A toggle writes its byte at once; the close button (2) closes the
// popup and saves DATA\PREF.DAT. Closed any other way (the turn's time
// running out closes every popup) nothing is saved, the bytes stay as
// toggled.
#pragma once
#include <cstdint>

#include "game/state/preferences.h"

struct PreferenceCheck {
    int32_t id;                     // the check box
    uint8_t Preferences::*byte;     // the byte it switches
};

// Opens `layout` (whose control list has the same number) centred on the
// point (negative: where the layout puts it) with the boxes set from the
// bytes. 0, or the screen stack's status. The table must outlive the popup.
int openPreferenceChecksPopup(int layout, const PreferenceCheck* checks, int count, int x, int y);
