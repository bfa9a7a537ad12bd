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
    KeyDown,   // key = Windows virtual-key number
    KeyUp,
    Char,      // ch = character in cp1252 (Enter 13, Esc 27, Backspace 8, Tab 9, Ctrl+letter 1..26)
    FocusGained,
    FocusLost,
    Close,     // the window's close request
    Expose,    // the window must be redrawn
};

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
    uint32_t mods = 0;      // HostMods
};

// Message box styles and answers, numbered as the engine's callers use them.
enum : int { kMbOk = 0, kMbOkCancel = 1, kMbYesNo = 4 };
enum : int { kIdOk = 1, kIdCancel = 2, kIdYes = 6, kIdNo = 7 };

class Host {
public:
    virtual ~Host() = default;
    virtual bool openWindow(int width, int height, const std::string& title) = 0;
    virtual bool hasWindow() const = 0;
    virtual void closeWindow() = 0;
    virtual void setTitle(const std::string& title) = 0;
    virtual void minimize() = 0;
    // Shown at once, also before the window exists; returns kIdOk and so on.
    virtual int messageBox(const std::string& caption, const std::string& text, int style) = 0;
    virtual void showSystemCursor(bool show) = 0;
    virtual void pointerPosition(int32_t& x, int32_t& y) = 0;
    // Non-blocking: false when nothing is waiting.
    virtual bool pollEvent(HostEvent& out) = 0;
};

}  // namespace plat
