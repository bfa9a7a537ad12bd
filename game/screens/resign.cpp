#include "game/screens/resign.h"

#include <string>

#include "engine/core/text_table.h"
#include "game/rules/message_senders.h"
#include "game/rules/turn_loop.h"
#include "game/state/game_presenter.h"
#include "game/state/game_record.h"
#include "game/state/machine_context.h"

namespace {

constexpr int kResignTitleText = 290;
constexpr int kResignLinesText = 291;
constexpr int kResignLines = 3;
constexpr int kRazeCities = 0;  // the mode that hands the side's cities to the neutrals

}  // namespace

void openResignQuestion() {
    // The table's texts live in four buffers it reuses: keep copies.
    const std::string title = xTextTable.xGetText(kResignTitleText, 0);
    std::string held[kResignLines];
    const char* lines[kResignLines];
    for (int i = 0; i < kResignLines; ++i) {
        held[i] = xTextTable.xGetText(kResignLinesText, i);
        lines[i] = held[i].c_str();
    }
    presenter().openQuestionScreen(title.c_str(), lines, kResignLines, onResignAnswer, 0);
}

void onResignAnswer(int yes) {
    if (!yes) return;
    const int side = g.currentSide;
    sendRequestResign(side, kRazeCities);
    if (playerCount() <= 1) endTurn(0);
}
