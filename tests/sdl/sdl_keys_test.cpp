// The desktop's keys, typed control characters, modifiers and buttons in the
// engine's numbers. No display is needed: these are tables.
#include <gtest/gtest.h>

#include "engine/platform/host.h"
#include "engine/platform/sdl/sdl_keys.h"

namespace {

// Builds the one SDL structure both mapping functions take, so a row needs only the fields it
// cares about. The rest stays zero from the braces.
SDL_Keysym keysym(SDL_Keycode sym, uint16_t mod = KMOD_NONE, SDL_Scancode scan = SDL_SCANCODE_UNKNOWN) {
    SDL_Keysym k{};
    k.sym = sym;
    k.mod = mod;
    // SDL_SCANCODE_UNKNOWN doubles as "not given": the key's place is then looked up in SDL's
    // current key map. A row whose place decides the result must name it, as the layout rows do,
    // or it would depend on that map.
    k.scancode = scan == SDL_SCANCODE_UNKNOWN ? SDL_GetScancodeFromKey(sym) : scan;
    return k;
}

// One key press and the number it must give. A vk of 0 means the key has no number, which the
// volume key and the unknown key must yield.
struct KeyCase {
    const char* what;
    SDL_Keycode sym;
    uint16_t mod;
    SDL_Scancode scan;
    int32_t vk;
};

// Both shifts share 16 and both Ctrl keys 17, so the side is lost. A letter takes its capital's
// code, 65 for a, with shift or without. The keypad reads the modifiers: 8 gives 104 under Num
// Lock and otherwise 38, the up arrow's number. For letters in ASCII the symbol wins over the
// place, so z on the Y key stays 90; 0xE9 lies outside ASCII, so its place on the E key gives 69.
TEST(SdlKeys, VirtualKeyNumbers) {
    const KeyCase cases[] = {
        // The keys the shell maps to engine key codes.
        {"left shift", SDLK_LSHIFT, KMOD_LSHIFT, SDL_SCANCODE_UNKNOWN, 16},
        {"right shift", SDLK_RSHIFT, KMOD_RSHIFT, SDL_SCANCODE_UNKNOWN, 16},
        {"left ctrl", SDLK_LCTRL, KMOD_LCTRL, SDL_SCANCODE_UNKNOWN, 17},
        {"right ctrl", SDLK_RCTRL, KMOD_RCTRL, SDL_SCANCODE_UNKNOWN, 17},
        {"page up", SDLK_PAGEUP, 0, SDL_SCANCODE_UNKNOWN, 33},
        {"page down", SDLK_PAGEDOWN, 0, SDL_SCANCODE_UNKNOWN, 34},
        {"end", SDLK_END, 0, SDL_SCANCODE_UNKNOWN, 35},
        {"home", SDLK_HOME, 0, SDL_SCANCODE_UNKNOWN, 36},
        {"left", SDLK_LEFT, 0, SDL_SCANCODE_UNKNOWN, 37},
        {"up", SDLK_UP, 0, SDL_SCANCODE_UNKNOWN, 38},
        {"right", SDLK_RIGHT, 0, SDL_SCANCODE_UNKNOWN, 39},
        {"down", SDLK_DOWN, 0, SDL_SCANCODE_UNKNOWN, 40},
        {"insert", SDLK_INSERT, 0, SDL_SCANCODE_UNKNOWN, 45},
        {"delete", SDLK_DELETE, 0, SDL_SCANCODE_UNKNOWN, 46},
        {"F1", SDLK_F1, 0, SDL_SCANCODE_UNKNOWN, 112},
        {"F9", SDLK_F9, 0, SDL_SCANCODE_UNKNOWN, 120},
        {"F10", SDLK_F10, 0, SDL_SCANCODE_UNKNOWN, 121},
        {"F11", SDLK_F11, 0, SDL_SCANCODE_UNKNOWN, 122},
        {"F12", SDLK_F12, 0, SDL_SCANCODE_UNKNOWN, 123},
        {"pause (screenshot)", SDLK_PAUSE, 0, SDL_SCANCODE_UNKNOWN, 19},
        // Keys that also type characters keep their own numbers.
        {"enter", SDLK_RETURN, 0, SDL_SCANCODE_UNKNOWN, 13},
        {"keypad enter", SDLK_KP_ENTER, 0, SDL_SCANCODE_UNKNOWN, 13},
        {"escape", SDLK_ESCAPE, 0, SDL_SCANCODE_UNKNOWN, 27},
        {"backspace", SDLK_BACKSPACE, 0, SDL_SCANCODE_UNKNOWN, 8},
        {"tab", SDLK_TAB, 0, SDL_SCANCODE_UNKNOWN, 9},
        {"space", SDLK_SPACE, 0, SDL_SCANCODE_UNKNOWN, 32},
        {"letter a, shifted or not", SDLK_a, KMOD_LSHIFT, SDL_SCANCODE_UNKNOWN, 65},
        {"letter z", SDLK_z, 0, SDL_SCANCODE_UNKNOWN, 90},
        {"digit 0", SDLK_0, 0, SDL_SCANCODE_UNKNOWN, 48},
        {"digit 9", SDLK_9, 0, SDL_SCANCODE_UNKNOWN, 57},
        // The keypad follows Num Lock.
        {"keypad 8 with num lock", SDLK_KP_8, KMOD_NUM, SDL_SCANCODE_UNKNOWN, 104},
        {"keypad 8 without num lock", SDLK_KP_8, 0, SDL_SCANCODE_UNKNOWN, 38},
        {"keypad 9 without num lock", SDLK_KP_9, 0, SDL_SCANCODE_UNKNOWN, 33},
        {"keypad 0 without num lock", SDLK_KP_0, 0, SDL_SCANCODE_UNKNOWN, 45},
        {"keypad point without num lock", SDLK_KP_PERIOD, 0, SDL_SCANCODE_UNKNOWN, 46},
        {"keypad point with num lock", SDLK_KP_PERIOD, KMOD_NUM, SDL_SCANCODE_UNKNOWN, 110},
        // The layout names letters; symbols outside ASCII keep their place.
        {"z on a layout that swaps y and z", SDLK_z, 0, SDL_SCANCODE_Y, 90},
        {"a-umlaut where the quote sits", SDL_Keycode(0xE4), 0, SDL_SCANCODE_APOSTROPHE, 222},
        {"o-umlaut where the semicolon sits", SDL_Keycode(0xF6), 0, SDL_SCANCODE_SEMICOLON, 186},
        {"e-acute on a letter key", SDL_Keycode(0xE9), 0, SDL_SCANCODE_E, 69},
        {"comma", SDLK_COMMA, 0, SDL_SCANCODE_UNKNOWN, 188},
        // Keys without a number give none.
        {"volume up", SDLK_VOLUMEUP, 0, SDL_SCANCODE_UNKNOWN, 0},
        {"unknown", SDLK_UNKNOWN, 0, SDL_SCANCODE_UNKNOWN, 0},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every wrong row, each by
    // its name.
    for (const KeyCase& c : cases) EXPECT_EQ(plat::virtualKeyOf(keysym(c.sym, c.mod, c.scan)), c.vk) << c.what;
}

// One key press and the control character it must type. A ch of 0 means that the press itself
// types nothing. There is no scancode here, so keysym looks it up.
struct CharCase {
    const char* what;
    SDL_Keycode sym;
    uint16_t mod;
    uint8_t ch;
};

// Ctrl with a letter gives the letter's place in the alphabet: a is 1, c is 3 even with shift, z
// is 26. Ctrl also turns Enter from 13 into 10 and Backspace from 8 into 127. Adding Alt must
// bring a letter back to 0, because the character then arrives as text input and would otherwise
// be typed twice.
TEST(SdlKeys, ControlCharactersTypedByKeys) {
    const CharCase cases[] = {
        {"enter", SDLK_RETURN, 0, 13},
        {"keypad enter", SDLK_KP_ENTER, 0, 13},
        {"ctrl+enter", SDLK_RETURN, KMOD_LCTRL, 10},
        {"escape", SDLK_ESCAPE, 0, 27},
        {"backspace", SDLK_BACKSPACE, 0, 8},
        {"ctrl+backspace", SDLK_BACKSPACE, KMOD_RCTRL, 127},
        {"tab", SDLK_TAB, 0, 9},
        {"shift+tab", SDLK_TAB, KMOD_LSHIFT, 9},
        {"ctrl+a", SDLK_a, KMOD_LCTRL, 1},
        {"ctrl+z", SDLK_z, KMOD_RCTRL, 26},
        {"ctrl+shift+c", SDLK_c, KMOD_LCTRL | KMOD_LSHIFT, 3},
        {"pause, the screenshot key", SDLK_PAUSE, 0, 19},
        {"ctrl+s, the same", SDLK_s, KMOD_LCTRL, 19},
        // Text input types these, not the key press.
        {"plain letter", SDLK_a, 0, 0},
        {"shifted letter", SDLK_a, KMOD_LSHIFT, 0},
        {"ctrl+alt+letter (a third-level character)", SDLK_q, KMOD_LCTRL | KMOD_LALT, 0},
        {"ctrl+digit", SDLK_1, KMOD_LCTRL, 0},
        {"function key", SDLK_F1, 0, 0},
        {"delete", SDLK_DELETE, 0, 0},
    };
    for (const CharCase& c : cases) EXPECT_EQ(plat::controlCharOf(keysym(c.sym, c.mod)), c.ch) << c.what;
}

// hostModsOf folds SDL's modifier bits and its mouse button mask into one set of flags, while
// hostButtonOf turns a single button number into the engine's. The comparisons are exact, so a
// stray bit fails the test as surely as a missing one.
TEST(SdlKeys, ModifiersAndButtons) {
    using namespace plat;
    EXPECT_EQ(hostModsOf(KMOD_LSHIFT, 0), uint32_t(kModShift));
    EXPECT_EQ(hostModsOf(KMOD_RCTRL, SDL_BUTTON_LMASK), uint32_t(kModCtrl | kModLButton));
    EXPECT_EQ(hostModsOf(KMOD_LALT | KMOD_NUM | KMOD_CAPS, SDL_BUTTON_RMASK | SDL_BUTTON_MMASK),
              uint32_t(kModRButton | kModMButton))
        << "Alt and the locks are not the shell's flags";
    // KMOD_SHIFT and KMOD_CTRL hold the left and right bits together, so this is both keys of each
    // pair held down, and each pair still gives one flag. The extra mouse button adds nothing.
    EXPECT_EQ(hostModsOf(KMOD_SHIFT | KMOD_CTRL, SDL_BUTTON_X1MASK), uint32_t(kModShift | kModCtrl));
    EXPECT_EQ(hostButtonOf(SDL_BUTTON_LEFT), kButtonLeft);
    EXPECT_EQ(hostButtonOf(SDL_BUTTON_RIGHT), kButtonRight);
    EXPECT_EQ(hostButtonOf(SDL_BUTTON_MIDDLE), kButtonMiddle);
    // The extra buttons have no engine number and give 0.
    EXPECT_EQ(hostButtonOf(SDL_BUTTON_X1), 0);
    EXPECT_EQ(hostButtonOf(SDL_BUTTON_X2), 0);
}

}  // namespace
