#include "game/rules/surrender_conditions.h"

#include "engine/core/text_table.h"
#include "game/state/game_record.h"
#include "game/state/record_io.h"

namespace {
void setText(char (&field)[256], int number) {
    const char* t = xTextTable.xIsLoaded() ? xTextTable.xGetText(number, 0) : nullptr;
    rec::setName(field, t ? t : "");
}
}  // namespace

void loadSurrenderConditions() {
    SurrenderConditions& s = g.surrender;
    s = SurrenderConditions{};
    s.rule = kDiplomatic;
    setText(s.offerText, 288);
    setText(s.refusalText, 289);
}
