// The headless backend: a virtual clock and a host whose input comes from a
// script (THN3_SCRIPT) or from the test, with message boxes recorded.
#pragma once
#include <deque>
#include <string>
#include <vector>

#include "engine/platform/backend.h"
#include "engine/platform/headless/headless_audio.h"
#include "engine/platform/headless/headless_presenter.h"

namespace plat {

struct RecordedMessageBox {
    std::string caption;
    std::string text;
    int style = 0;
};

class ScriptedHost final : public Host {
public:
    // Its times are those of the running clock (plat::clock()): the
    // backend's, or the system clock a network run sets in its place.
    explicit ScriptedHost(Clock& clock) : clock_(clock) {}

    bool openWindow(int width, int height, const std::string& title) override;
    bool hasWindow() const override { return window_open_; }
    void closeWindow() override { window_open_ = false; }
    void setTitle(const std::string& title) override { title_ = title; }
    void minimize() override { minimized_ = true; }
    int messageBox(const std::string& caption, const std::string& text, int style) override;
    void showSystemCursor(bool show) override { system_cursor_ = show; }
    bool systemCursorShown() const override { return system_cursor_; }
    void setSystemCursor(SystemCursor shape) override { cursor_shape_ = shape; }
    SystemCursor systemCursorShape() const { return cursor_shape_; }
    void pointerPosition(int32_t& x, int32_t& y) override { x = px_; y = py_; }
    bool pollEvent(HostEvent& out) override;
    void setScreenProbe(int (*probe)()) override { screen_probe_ = probe; }
    void setControlProbe(bool (*probe)(int, int32_t*, int32_t*)) override { control_probe_ = probe; }
    void setCloseProbe(int (*probe)(int32_t*, int32_t*)) override { close_probe_ = probe; }

    // Tests: queue an event due now (or after `delayMs` of virtual time).
    void push(const HostEvent& ev, uint64_t delayMs = 0);
    // Parse script text (see docs/testing.md); false with a message on a bad line.
    bool loadScript(const std::string& text, std::string* error);
    // A script file of at most kMaxScriptBytes, read whole: a larger one, a
    // folder, a FIFO or a device is refused before any of it is read.
    bool loadScriptFile(const std::string& path, std::string* error);
    static constexpr uint64_t kMaxScriptBytes = uint64_t(16) << 20;
    // Answers the next message boxes give, in order; then the default.
    void queueAnswer(int answer) { answers_.push_back(answer); }
    // From now on no box can be shown, as on a desktop without the fonts
    // its boxes need (they are still recorded).
    void failBoxes(bool on) { fail_boxes_ = on; }

    const std::vector<RecordedMessageBox>& messageBoxes() const { return boxes_; }
    std::string title() const override { return title_; }
    void setIcon(int width, int height, const uint32_t*) override {
        icon_width_ = width;
        icon_height_ = height;
    }
    int iconWidth() const { return icon_width_; }
    int iconHeight() const { return icon_height_; }
    int width() const { return width_; }
    int height() const { return height_; }
    bool minimized() const { return minimized_; }
    size_t pending() const { return queue_.size(); }
    // Events left, or the close that ends a script given (a run without a
    // script closes by itself: nobody's input).
    bool inputMayCome() const override { return !queue_.empty() || (given_ && close_at_end_ && !end_close_sent_); }
    // A program run headless asks for this: after the last scripted event (or
    // at once when there is no script) the host asks the program to close, once.
    void setCloseWhenScriptEnds(bool on) { close_at_end_ = on; }

private:
    // A gate (`screen N MS`) holds the events after it until screen N is on
    // top; their times count from its opening (`relative`). Past its limit
    // the run fails. A settling gate (`settle N MS`) also closes, as a
    // player would, each popup that lies above screen N. A control click
    // (`control N`) becomes a click on the middle of control N when it is due.
    struct Timed {
        uint64_t due;
        HostEvent ev;
        int gateScreen = 0;       // a gate: its screen, or kControlGate
        int gateControl = 0;      // `usable N MS`: the control the gate waits for
        uint64_t gateLimit = 0;
        bool relative = false;
        bool settle = false;
        int controlId = 0;
        bool rightPress = false;  // `control N rdown`: a right press, held
    };
    static constexpr int kControlGate = -1;
    bool passGate(uint64_t now);
    bool settleStep(uint64_t now);
    [[noreturn]] static void failScript(const std::string& why);
    int (*screen_probe_)() = nullptr;
    bool (*control_probe_)(int, int32_t*, int32_t*) = nullptr;
    int (*close_probe_)(int32_t*, int32_t*) = nullptr;
    uint64_t next_settle_step_ = 0;
    uint64_t gate_started_ = 0;
    bool gate_waiting_ = false;
    // A settling gate passes once its screen has stayed on top this long:
    // a screen that opens a dialog just after it comes up (a turn's first
    // dialogs over the main screen) is settled past that dialog too.
    static constexpr uint64_t kSettleQuietMs = 500;
    uint64_t settled_since_ = 0;
    bool settled_ = false;
    Clock& clock_;
    std::deque<Timed> queue_;
    std::deque<int> answers_;
    std::vector<RecordedMessageBox> boxes_;
    std::string title_;
    int width_ = 0, height_ = 0;
    bool window_open_ = false;
    bool minimized_ = false;
    bool system_cursor_ = true;
    bool close_at_end_ = false;
    bool given_ = false;  // a script was loaded or a test pushed events
    bool end_close_sent_ = false;
    bool fail_boxes_ = false;
    SystemCursor cursor_shape_ = SystemCursor::Arrow;
    int icon_width_ = 0, icon_height_ = 0;
    uint64_t script_end_ = 0;
    int32_t px_ = 0, py_ = 0;
};

class HeadlessBackend final : public Backend {
public:
    HeadlessBackend();
    const char* name() const override { return "headless"; }
    Clock& clock() override { return clock_; }
    Host& host() override { return host_; }
    Presenter& presenter() override { return presenter_; }
    Audio& audio() override { return audio_; }
    VirtualClock& virtualClock() { return clock_; }
    ScriptedHost& scriptedHost() { return host_; }
    HeadlessPresenter& headlessPresenter() { return presenter_; }
    HeadlessAudio& headlessAudio() { return audio_; }

private:
    VirtualClock clock_;
    ScriptedHost host_;
    HeadlessPresenter presenter_;
    HeadlessAudio audio_;
};

// The running headless backend, or null when another one runs.
HeadlessBackend* headless();

}  // namespace plat
