// SDL's keys, modifiers and buttons in the engine's terms: Windows
// virtual-key numbers, the control characters a key press types (the desktop
// sends no text for them), and the shell's modifier and button flags. Pure
// tables, usable without a display.
#pragma once
#include <SDL_keyboard.h>
#include <SDL_mouse.h>

#include <cstdint>

namespace plat {

// The Windows virtual-key number of a key, or 0 for keys without one. Keypad
// keys follow Num Lock: digits with it, the cursor block without it.
int32_t virtualKeyOf(const SDL_Keysym& key);

// The character a key press types that text input does not give: Enter 13
// (Ctrl+Enter 10), Esc 27, Backspace 8 (Ctrl+Backspace 127), Tab 9,
// Ctrl+letter 1..26, and Pause 19 (the screenshot key, as Ctrl+S). 0 for
// every other key.
uint8_t controlCharOf(const SDL_Keysym& key);

// The shell's flags (HostMods) for SDL modifier state and mouse button mask.
uint32_t hostModsOf(uint16_t keyMods, uint32_t buttonMask);

// HostButton of an SDL mouse button; 0 for the side buttons.
uint8_t hostButtonOf(uint8_t sdlButton);

}  // namespace plat
