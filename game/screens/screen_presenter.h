// The program's presenter: what the rules ask of the presentation
// (game/state/game_presenter.h) carried out by the game's screens, maps and
// sounds. Dialogs whose screens are not built yet are not opened (the base
// class's answer), so the rules go on as if they had been closed.
#pragma once

// Installs the screens' presenter on the running machine.
void installScreenPresenter();

// The campaign page's opener, which the front end gives (none: the
// presenter opens nothing).
using CampaignPageOpener = void (*)(int event);
void setCampaignPageOpener(CampaignPageOpener opener);
