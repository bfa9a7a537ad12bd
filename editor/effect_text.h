// The one line of text the editor shows for an effect record (an ability of
// a hero, army type, site, spell or item), from the editor's text table:
// variant 0 is the long form with the record's amounts, variant 1 the short
// form.
#pragma once
#include <string>

#include "game/state/effect.h"

namespace editor {

// Opcode 0 gives "-". Opcodes 35 and 36, negative ones and those above 57
// leave `out` as it was, so that a caller's previous text stays. Opcode 20
// shows the name of the spell its file names (the file's name itself when
// the spell cannot be read), 22 the name in the record. A text is filled by
// the checked formatter, never handed to printf. A caller with a fixed field
// cuts the result.
void describeEffect(const EffectRecord& effect, bool longForm, std::string& out);

}  // namespace editor
