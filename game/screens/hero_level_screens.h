// The hero level screen of a side's turn start (popup 17, screen 217) and
// the hero abilities screen (popup 18, screen 21), where a hero spends its
// ability points on the abilities of its hero set.
#pragma once
#include <cstdint>

#include "game/state/effect.h"

inline constexpr int kHeroLevelLayout = 17;
inline constexpr int kHeroLevelScreen = 217;
inline constexpr int kHeroAbilitiesLayout = 18;
inline constexpr int kHeroAbilitiesScreen = 21;

// The level screen for the hero the level scan found (human sides; the
// turn's start hands a computer side's to the computer player). Its button
// asks the host for the level (RequestSetHeroLevel). True when it opened.
bool showHeroLevelScreen();

// One ability a hero may take now: its effect, cost and slot in the set.
struct ListedAbility {
    EffectRecord effect;
    int16_t cost;
    int16_t slot;
};
// The hero set's abilities the army's hero may take with its points, in
// slot order (`canGiveEffect`); the count, at most 10.
int listHeroAbilities(int army, ListedAbility* out);

// The abilities of a hero army in use; `resume` 1 (opened by the turn's
// start) goes on with it at stage 60 when it closes, or at once when it
// cannot open. True when it opened.
bool openHeroAbilitiesScreen(int army, int resume);
// After a UseHeroAbility: the screen, when on top showing the army, lists
// again what the points allow.
void refreshHeroAbilitiesScreen(int army);
// A battle on (x, y): the screen closes when its hero stands there (at
// once on top, else when uncovered), with the status line of text 23.
void closeHeroAbilitiesScreenAt(int x, int y);
