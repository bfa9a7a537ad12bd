// Hero points: the experience a hero army gathers.
#pragma once

// Adds a signed amount to the hero points of the army's hero; the result
// stays within 0..1024. Nothing for an army that is not a hero in use.
void addHeroPoints(int army, int amount);
