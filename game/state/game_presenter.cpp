/*
 * Falls back to one shared do-nothing presenter, so callers never test for null.
 */
#include "game/state/game_presenter.h"

#include "game/state/machine_context.h"

GamePresenter& presenter() {
    static GamePresenter none;
    return gMachine.presenter ? *gMachine.presenter : none;
}

void setPresenter(GamePresenter* p) { gMachine.presenter = p; }
