// The window and its input. The desktop backend opens a real window; the
// headless one takes its input from a script or a test and records message
// boxes. The platform never reports double clicks: the engine times them.
#pragma once
#include <cstdint>
#include <string>

namespace plat {

enum class HostEventType : uint8_t {
    None,
    PointerMove,
    ButtonDown,
    ButtonUp,
    Wheel,     // wheel = notches turned, away from the user positive; x, y the pointer
    KeyDown,   // key = Windows virtual-key number
    KeyUp,
    Char,      // ch = character in cp1252 (Enter 13, Esc 27, Backspace 8, Tab 9, Ctrl+letter 1..26)
    FocusGained,
    FocusLost,
    Close,     // the window's close request
    Expose,    // the window must be redrawn
};

// The desktop's own pointer shapes.
enum class SystemCursor : uint8_t { Arrow, Hand, Wait };

enum HostButton : uint8_t { kButtonLeft = 1, kButtonRight = 2, kButtonMiddle = 3 };

// Modifier and button state carried by pointer events, as the shell stores it.
enum HostMods : uint32_t {
    kModLButton = 0x01,
    kModRButton = 0x02,
    kModShift = 0x04,
    kModCtrl = 0x08,
    kModMButton = 0x10,
};

struct HostEvent {
    HostEventType type = HostEventType::None;
    int32_t x = 0, y = 0;   // logical pixels
    uint8_t button = 0;     // HostButton
    int32_t key = 0;        // virtual-key number
    uint8_t ch = 0;         // cp1252 character
    int32_t wheel = 0;      // notches of a wheel turn
    uint32_t mods = 0;      // HostMods
};

// Message box styles and answers, numbered as the engine's callers use them.
// A style is one button set (the low four bits) with at most one icon.
inline constexpr int kMbOk = 0, kMbOkCancel = 1, kMbYesNo = 4, kMbButtons = 0x0F;
inline constexpr int kMbIconWarning = 0x30, kMbIcons = 0xF0;
enum : int { kIdOk = 1, kIdCancel = 2, kIdYes = 6, kIdNo = 7 };
// The platform could not show the box (no desktop, or a desktop without the
// fonts its boxes need); the engine then shows its own (engine/message_box.h).
enum : int { kBoxNotShown = -1 };

class Host {
public:
    virtual ~Host() = default;
    virtual bool openWindow(int width, int height, const std::string& title) = 0;
    virtual bool hasWindow() const = 0;
    virtual void closeWindow() = 0;
    virtual void setTitle(const std::string& title) = 0;
    virtual std::string title() const = 0;
    // The window's icon: width x height 0xAARRGGBB pixels, copied; kept for
    // windows opened later.
    virtual void setIcon(int width, int height, const uint32_t* argb) = 0;
    virtual void minimize() = 0;
    // Shown at once, also before the window exists; returns kIdOk and so on,
    // or kBoxNotShown when the platform cannot show it.
    virtual int messageBox(const std::string& caption, const std::string& text, int style) = 0;
    // A small plain window for a box of the engine's own (never full screen).
    virtual bool openBoxWindow(int width, int height, const std::string& title) {
        return openWindow(width, height, title);
    }
    virtual void showSystemCursor(bool show) = 0;
    virtual bool systemCursorShown() const = 0;
    // The shape of the system cursor, in this window and every later one.
    virtual void setSystemCursor(SystemCursor shape) = 0;
    virtual void pointerPosition(int32_t& x, int32_t& y) = 0;
    // Non-blocking: false when nothing is waiting.
    virtual bool pollEvent(HostEvent& out) = 0;
    // The engine tells the host how to ask for the number of the screen on
    // top (0 none); a scripted host waits on it. Others ignore it.
    virtual void setScreenProbe(int (*probe)()) { (void)probe; }
    // Our extension for scripted runs: where the middle of control `id` of
    // the top screen lies on the display (false: no such control shown),
    // and how a player would close the popup on top (ScriptClose).
    virtual void setControlProbe(bool (*probe)(int id, int32_t* x, int32_t* y)) { (void)probe; }
    virtual void setCloseProbe(int (*probe)(int32_t* x, int32_t* y)) { (void)probe; }
    // Whether input may still come: a person at a desktop may always give
    // some; a scripted host only while its script (or a test) has events
    // left for it.
    virtual bool inputMayCome() const { return true; }
};

// What the close probe answers: nothing to close (no popup), click the
// point it gave, or press Escape.
enum ScriptClose : int { kScriptCloseNone = 0, kScriptCloseClick = 1, kScriptCloseEscape = 2 };

}  // namespace plat
