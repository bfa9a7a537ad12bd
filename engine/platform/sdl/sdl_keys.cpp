/*
 * Translates SDL key symbols, modifier bits and mouse buttons into the numbers that the host's
 * events carry. Each function works from its arguments and constant tables alone, so no state is
 * shared and calls may come in any order. A key press takes two separate lookups: one for the
 * key's number, one for the character it types, and a key can have the first without the second.
 * Zero means there is no counterpart, and SdlHost::translate then queues no such event.
 */
#include "engine/platform/sdl/sdl_keys.h"

#include <SDL_mouse.h>

#include "engine/platform/host.h"

namespace plat {

namespace {

// Searched from the top by symbol. Left and right Shift, Ctrl and Alt share one number, while the
// two GUI keys keep their own.
struct KeyRow {
    SDL_Keycode sym;
    int32_t vk;
};

// Keys whose number does not depend on the keyboard layout.
constexpr KeyRow kKeys[] = {
    {SDLK_BACKSPACE, 8},    {SDLK_TAB, 9},           {SDLK_CLEAR, 12},         {SDLK_RETURN, 13},
    {SDLK_KP_ENTER, 13},    {SDLK_LSHIFT, 16},       {SDLK_RSHIFT, 16},        {SDLK_LCTRL, 17},
    {SDLK_RCTRL, 17},       {SDLK_LALT, 18},         {SDLK_RALT, 18},          {SDLK_PAUSE, 19},
    {SDLK_CAPSLOCK, 20},    {SDLK_ESCAPE, 27},       {SDLK_SPACE, 32},         {SDLK_PAGEUP, 33},
    {SDLK_PAGEDOWN, 34},    {SDLK_END, 35},          {SDLK_HOME, 36},          {SDLK_LEFT, 37},
    {SDLK_UP, 38},          {SDLK_RIGHT, 39},        {SDLK_DOWN, 40},          {SDLK_PRINTSCREEN, 44},
    {SDLK_INSERT, 45},      {SDLK_DELETE, 46},       {SDLK_LGUI, 91},          {SDLK_RGUI, 92},
    {SDLK_APPLICATION, 93}, {SDLK_KP_MULTIPLY, 106}, {SDLK_KP_PLUS, 107},      {SDLK_KP_MINUS, 109},
    {SDLK_KP_DIVIDE, 111},  {SDLK_NUMLOCKCLEAR, 144}, {SDLK_SCROLLLOCK, 145},  {SDLK_SEMICOLON, 186},
    {SDLK_EQUALS, 187},     {SDLK_COMMA, 188},       {SDLK_MINUS, 189},        {SDLK_PERIOD, 190},
    {SDLK_SLASH, 191},      {SDLK_BACKQUOTE, 192},   {SDLK_LEFTBRACKET, 219},  {SDLK_BACKSLASH, 220},
    {SDLK_RIGHTBRACKET, 221}, {SDLK_QUOTE, 222},
};

// Keypad keys: with Num Lock, and without it.
struct PadRow {
    SDL_Keycode sym;
    int32_t withNum, withoutNum;
};
constexpr PadRow kPad[] = {
    {SDLK_KP_0, 96, 45},  {SDLK_KP_1, 97, 35},  {SDLK_KP_2, 98, 40},      {SDLK_KP_3, 99, 34},
    {SDLK_KP_4, 100, 37}, {SDLK_KP_5, 101, 12}, {SDLK_KP_6, 102, 39},     {SDLK_KP_7, 103, 36},
    {SDLK_KP_8, 104, 38}, {SDLK_KP_9, 105, 33}, {SDLK_KP_PERIOD, 110, 46},
};

// Keys whose symbol lies outside ASCII on this layout (letters with accents
// and the like) keep the number of their place on a US keyboard.
struct ScanRow {
    SDL_Scancode scan;
    int32_t vk;
};
constexpr ScanRow kPlaces[] = {
    {SDL_SCANCODE_SEMICOLON, 186},    {SDL_SCANCODE_EQUALS, 187},       {SDL_SCANCODE_COMMA, 188},
    {SDL_SCANCODE_MINUS, 189},        {SDL_SCANCODE_PERIOD, 190},       {SDL_SCANCODE_SLASH, 191},
    {SDL_SCANCODE_GRAVE, 192},        {SDL_SCANCODE_LEFTBRACKET, 219},  {SDL_SCANCODE_BACKSLASH, 220},
    {SDL_SCANCODE_RIGHTBRACKET, 221}, {SDL_SCANCODE_APOSTROPHE, 222},   {SDL_SCANCODE_NONUSBACKSLASH, 226},
};

}  // namespace

// Letters, digits and function keys are computed from their runs, the rest looked up by symbol;
// the key's place counts only when its symbol is outside ASCII.
int32_t virtualKeyOf(const SDL_Keysym& key) {
    SDL_Keycode s = key.sym;
    if (s >= SDLK_a && s <= SDLK_z) return 'A' + (s - SDLK_a);
    if (s >= SDLK_0 && s <= SDLK_9) return '0' + (s - SDLK_0);
    if (s >= SDLK_F1 && s <= SDLK_F12) return 112 + (s - SDLK_F1);
    // SDL does not number F13 right after F12, so each run needs its own base: F12 gives 123, F13
    // gives 124.
    if (s >= SDLK_F13 && s <= SDLK_F24) return 124 + (s - SDLK_F13);
    // Num Lock is read from the event's own modifiers: keypad 5 gives 101 with it and 12 without.
    for (const PadRow& r : kPad)
        if (r.sym == s) return (key.mod & KMOD_NUM) ? r.withNum : r.withoutNum;
    for (const KeyRow& r : kKeys)
        if (r.sym == s) return r.vk;
    // The mask marks keys that stand for no character, which must not be taken for foreign
    // letters. A German ö (0xF6) sits at the US semicolon and gives 186.
    if (s >= 0x80 && !(s & SDLK_SCANCODE_MASK)) {
        if (key.scancode >= SDL_SCANCODE_A && key.scancode <= SDL_SCANCODE_Z)
            return 'A' + (key.scancode - SDL_SCANCODE_A);
        for (const ScanRow& r : kPlaces)
            if (r.scan == key.scancode) return r.vk;
    }
    return 0;
}

uint8_t controlCharOf(const SDL_Keysym& key) {
    bool ctrl = (key.mod & KMOD_CTRL) != 0;
    bool alt = (key.mod & KMOD_ALT) != 0;
    switch (key.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return ctrl ? 10 : 13;
        case SDLK_ESCAPE: return 27;
        case SDLK_BACKSPACE: return ctrl ? 127 : 8;
        case SDLK_TAB: return 9;
        // The screenshot key of the screens is character 19 (Ctrl+S); Pause
        // types it too, so a player need not know the letter.
        case SDLK_PAUSE: return 19;
        default: break;
    }
    // Ctrl+S gives 1 + 18 = 19. With Alt held too there is none, since some layouts report AltGr
    // as Ctrl+Alt and its character arrives as text.
    if (ctrl && !alt && key.sym >= SDLK_a && key.sym <= SDLK_z) return uint8_t(1 + (key.sym - SDLK_a));
    return 0;
}

// The flags add up, and either Shift or either Ctrl sets its flag; Alt and the lock keys are
// dropped.
uint32_t hostModsOf(uint16_t keyMods, uint32_t buttonMask) {
    uint32_t m = 0;
    if (keyMods & KMOD_SHIFT) m |= kModShift;
    if (keyMods & KMOD_CTRL) m |= kModCtrl;
    if (buttonMask & SDL_BUTTON_LMASK) m |= kModLButton;
    if (buttonMask & SDL_BUTTON_RMASK) m |= kModRButton;
    if (buttonMask & SDL_BUTTON_MMASK) m |= kModMButton;
    return m;
}

uint8_t hostButtonOf(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return kButtonLeft;
        case SDL_BUTTON_RIGHT: return kButtonRight;
        case SDL_BUTTON_MIDDLE: return kButtonMiddle;
        default: return 0;
    }
}

}  // namespace plat
