// The program's presenter: what the rules ask of the presentation
// (game/state/game_presenter.h) carried out by the game's screens, maps and
// sounds. Every dialog the rules ask for has its screen here; the base
// class's answers (nothing opened, so the rules go on as if it had been
// closed) are what headless tests and the play harness run on.
#pragma once

// Installs the screens' presenter on the running machine.
void installScreenPresenter();

// The campaign page's opener, which the front end gives (none: the
// presenter opens nothing).
using CampaignPageOpener = void (*)(int event);
void setCampaignPageOpener(CampaignPageOpener opener);
