// thn3kit check: the words of every check box and radio button are part of
// the control, so that a click on them chooses: the control's width takes
// in its caption (drawn 8 pixels right of the box) or the label standing
// beside its box, and reaches over no other control or words.
#pragma once

#include "tools/thn3kit/diag.h"
#include "tools/thn3kit/kit_model.h"

namespace kit {

void checkBoxCaptions(const ProgramKit& p, Diag& diag);

}  // namespace kit
