/*
 * Drives the program from a text script in place of a user. loadScript turns the text into a queue
 * of timed events, control clicks and gates, and pollEvent hands the events out one by one as the
 * clock reaches them. A gate holds back everything behind it until passGate finds the wanted
 * screen or control ready, and later times then count from that moment. Only the front of the
 * queue is looked at, so its order is what counts. Screens and controls are known only through the
 * probe callbacks, and a script that cannot go on ends the process.
 */
#include "engine/platform/headless/headless_backend.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "engine/platform/files.h"

namespace plat {

HeadlessBackend::HeadlessBackend() : host_(clock_), audio_(clock_) {
    // An empty variable counts as not set.
    if (const char* script = std::getenv("THN3_SCRIPT"); script && *script) {
        std::string error;
        if (!host_.loadScriptFile(script, &error)) {
            std::fprintf(stderr, "THN3_SCRIPT: %s\n", error.c_str());
            // Status 2 means the script did not load; one that fails while running ends with 3.
            std::exit(2);
        }
    }
}

// Null when the running backend is of another kind.
HeadlessBackend* headless() { return dynamic_cast<HeadlessBackend*>(&backend()); }

// No window is made; the values are only kept, so this cannot fail.
bool ScriptedHost::openWindow(int width, int height, const std::string& title) {
    width_ = width;
    height_ = height;
    title_ = title;
    window_open_ = true;
    return true;
}

int ScriptedHost::messageBox(const std::string& caption, const std::string& text, int style) {
    // Kept before the failure test, so a box that could not be shown is still on the list. Such a
    // box prints nothing and uses up no answer.
    boxes_.push_back({caption, text, style});
    if (fail_boxes_) return kBoxNotShown;
    std::printf("[message box] %s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stdout);
    // Each box takes one answer, in script order. Without any left, yes/no boxes get Yes and the
    // others OK.
    if (!answers_.empty()) {
        int a = answers_.front();
        answers_.pop_front();
        return a;
    }
    return (style & kMbButtons) == kMbYesNo ? kIdYes : kIdOk;
}

void ScriptedHost::push(const HostEvent& ev, uint64_t delayMs) {
    given_ = true;
    uint64_t due = plat::clock().ms() + delayMs;
    // With the last event due at 500, one asked for at 300 is moved to 500.
    if (!queue_.empty() && queue_.back().due > due) due = queue_.back().due;  // keep order
    queue_.push_back({due, ev});
}

void ScriptedHost::failScript(const std::string& why) {
    std::fprintf(stderr, "THN3_SCRIPT: %s\n", why.c_str());
    std::fflush(stderr);
    // _Exit does not flush the streams, so it is done by hand.
    std::fflush(stdout);
    // The run is over the moment its script fails: no exit handler runs,
    // so nothing left waiting (a log writer blocked on its output) can
    // hold the exit up or change its status.
    std::_Exit(3);
}

// One step of a settling gate: while a popup lies above its screen, the
// popup is closed as a player would close it (its Escape, cancel or close
// control, else its first button, else Escape), one action at a time with
// time between them for the program to act.
bool ScriptedHost::settleStep(uint64_t now) {
    if (now < next_settle_step_) return false;
    // Set before the probe is asked, so the probe too runs at most once in 200 ms, even when it
    // finds nothing to close.
    next_settle_step_ = now + 200;
    int32_t x = 0, y = 0;
    // Without a probe there is nothing to close, and the gate just waits.
    const int how = close_probe_ ? close_probe_(&x, &y) : kScriptCloseNone;
    HostEvent ev;
    std::deque<Timed> steps;
    if (how == kScriptCloseClick) {
        ev.x = x;
        ev.y = y;
        ev.button = kButtonLeft;
        ev.type = HostEventType::PointerMove;
        steps.push_back({now, ev});
        ev.type = HostEventType::ButtonDown;
        steps.push_back({now, ev});
        ev.type = HostEventType::ButtonUp;
        steps.push_back({now, ev});
    } else if (how == kScriptCloseEscape) {
        // As a keyboard gives it: the key, the character it types, the release.
        ev.key = 27;
        ev.type = HostEventType::KeyDown;
        steps.push_back({now, ev});
        HostEvent typed;
        typed.type = HostEventType::Char;
        typed.ch = 27;
        steps.push_back({now, typed});
        ev.type = HostEventType::KeyUp;
        steps.push_back({now, ev});
    }
    // Put in front of the gate, last one first, so they come out in order while the gate stays
    // behind them. True tells passGate that there is something new to deliver.
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) queue_.push_front(*it);
    return !steps.empty();
}

// Needs a due gate at the front. True means the front has changed, either because the gate was
// passed or because closing events now stand before it, so pollEvent looks again; false means keep
// waiting.
bool ScriptedHost::passGate(uint64_t now) {
    Timed& gate = queue_.front();
    // The limit runs from the first look at this gate, not from its due time.
    if (!gate_waiting_) {
        gate_waiting_ = true;
        gate_started_ = now;
        next_settle_step_ = now;
    }
    int32_t cx = 0, cy = 0;
    // A missing probe counts as not ready, so the gate runs into its limit. The position the
    // control probe gives is not used here.
    const bool onTop = gate.gateScreen == kControlGate
                           ? control_probe_ && control_probe_(gate.gateControl, &cx, &cy)
                           : screen_probe_ && screen_probe_() == gate.gateScreen;
    // A settling gate needs its screen on top without a break for kSettleQuietMs; losing it once
    // starts the count again.
    if (onTop && gate.settle) {
        if (!settled_) {
            settled_ = true;
            settled_since_ = now;
        }
    } else {
        settled_ = false;
    }
    if (!onTop || (gate.settle && now - settled_since_ < kSettleQuietMs)) {
        // Looked at only while the gate is not satisfied, so a screen that is ready at the very
        // limit still passes.
        if (now - gate_started_ >= gate.gateLimit)
            failScript((gate.gateScreen == kControlGate ? "control " + std::to_string(gate.gateControl) + " not usable"
                                                        : "screen " + std::to_string(gate.gateScreen) + " not on top") +
                       " after " + std::to_string(gate.gateLimit) + " ms");
        if (!onTop && gate.settle && settleStep(now)) return true;  // its events go first
        return false;
    }
    gate_waiting_ = false;
    settled_ = false;
    // gate refers to this element and must not be used from here on.
    queue_.pop_front();
    // The events up to the next gate count from now.
    for (Timed& t : queue_) {
        // An event stored as 300 after a gate that passes at 5000 becomes due at 5300.
        if (t.relative) {
            t.due += now;
            t.relative = false;
        }
        // The next gate gets its own due time here, but what follows it waits until that gate
        // passes.
        if (t.gateScreen) break;
    }
    return true;
}

bool ScriptedHost::pollEvent(HostEvent& out) {
    // A loop, because the gate after a passed one may be due and ready in the same poll.
    while (!queue_.empty() && queue_.front().gateScreen && queue_.front().due <= plat::clock().ms())
        if (!passGate(plat::clock().ms())) return false;
    if (!queue_.empty() && queue_.front().gateScreen) return false;
    if (!queue_.empty() && queue_.front().controlId && !queue_.front().relative &&
        queue_.front().due <= plat::clock().ms()) {
        // Copied because the element is popped before its values are used. The control is looked
        // up now and not at load, so the click lands where the control is at this moment.
        const Timed click = queue_.front();
        int32_t x = 0, y = 0;
        if (!control_probe_ || !control_probe_(click.controlId, &x, &y))
            failScript("no control " + std::to_string(click.controlId) + " on the screen on top");
        queue_.pop_front();
        HostEvent ev;
        ev.x = x;
        ev.y = y;
        ev.button = click.rightPress ? kButtonRight : kButtonLeft;
        // Events are pushed to the front backwards: release, press, move, so they come out as
        // move, press, release. A right press has no release.
        if (!click.rightPress) {
            ev.type = HostEventType::ButtonUp;
            queue_.push_front({click.due, ev});
        }
        for (HostEventType type : {HostEventType::ButtonDown, HostEventType::PointerMove}) {
            ev.type = type;
            queue_.push_front({click.due, ev});
        }
    }
    if (queue_.empty()) {
        // One Close is sent once a second has passed after the script's end: if that was at 3000,
        // the first poll from 4000 on gets it.
        if (close_at_end_ && !end_close_sent_ && plat::clock().ms() >= script_end_ + 1000) {
            end_close_sent_ = true;
            out = HostEvent{};
            out.type = HostEventType::Close;
            return true;
        }
        return false;
    }
    if (queue_.front().relative || queue_.front().due > plat::clock().ms()) return false;
    out = queue_.front().ev;
    queue_.pop_front();
    if (out.type == HostEventType::PointerMove || out.type == HostEventType::ButtonDown ||
        out.type == HostEventType::ButtonUp || out.type == HostEventType::Wheel) {
        // Remembers where the scripted pointer is; keys and other events leave it alone.
        px_ = out.x;
        py_ = out.y;
    }
    // Replaces the end noted at load, which could not know how long the gates would wait.
    if (queue_.empty()) script_end_ = plat::clock().ms();
    return true;
}

namespace {

// An unknown word gives false and leaves button as it was.
bool parseButton(const std::string& word, uint8_t& button) {
    if (word == "left") button = kButtonLeft;
    else if (word == "right") button = kButtonRight;
    else if (word == "middle") button = kButtonMiddle;
    else return false;
    return true;
}

// The words left on a pointer line: shift and ctrl, held with the button.
bool parseMods(std::istringstream& words, uint32_t& mods) {
    std::string mod;
    while (words >> mod) {
        if (mod == "shift") mods |= kModShift;
        else if (mod == "ctrl") mods |= kModCtrl;
        else return false;
    }
    return true;
}

}  // namespace

// Reads the whole text into a list of its own first, so a bad line adds no events to the queue.
// Errors name the line, counted from 1 with blank and comment lines included.
bool ScriptedHost::loadScript(const std::string& text, std::string* error) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    // Also called from the constructor, before the backend runs: its own clock.
    uint64_t at = clock_.ms();
    // A script loaded on top of another starts after the last entry already waiting.
    if (!queue_.empty() && queue_.back().due > at) at = queue_.back().due;
    std::deque<Timed> parsed;
    // True from the first gate on: times then count from the gate's passing and are marked
    // relative.
    bool afterGate = false;
    auto add = [&](HostEvent ev) {
        Timed t{at, ev};
        t.relative = afterGate;
        parsed.push_back(t);
    };
    auto fail = [&](const std::string& why) {
        if (error) *error = "line " + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        // A # cuts the line in any command, so "text a#b" types only "a"; "char 35" types the sign
        // itself.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string verb;
        if (!(words >> verb)) continue;
        HostEvent ev;
        if (verb == "wait") {
            long long ms;
            if (!(words >> ms) || ms < 0) return fail("wait needs milliseconds");
            // Only wait moves time. From 0, "wait 100", a click, "wait 50" and a key put the
            // click's three events at 100 and the key at 150.
            at += uint64_t(ms);
        } else if (verb == "move") {
            ev.type = HostEventType::PointerMove;
            if (!(words >> ev.x >> ev.y)) return fail("move needs x y");
            add(ev);
        } else if (verb == "down" || verb == "up") {
            std::string b;
            if (!(words >> b) || !parseButton(b, ev.button) || !(words >> ev.x >> ev.y))
                return fail(verb + " needs left|right|middle x y");
            if (!parseMods(words, ev.mods)) return fail(verb + ": unknown modifier");
            ev.type = verb == "down" ? HostEventType::ButtonDown : HostEventType::ButtonUp;
            add(ev);
        } else if (verb == "click" || verb == "rclick") {
            if (!(words >> ev.x >> ev.y)) return fail(verb + " needs x y");
            if (!parseMods(words, ev.mods)) return fail(verb + ": unknown modifier");
            ev.button = verb == "click" ? kButtonLeft : kButtonRight;
            // The move goes first so the pointer is already there when the button goes down.
            HostEvent move = ev;
            move.type = HostEventType::PointerMove;
            add(move);
            ev.type = HostEventType::ButtonDown;
            add(ev);
            ev.type = HostEventType::ButtonUp;
            add(ev);
        } else if (verb == "wheel") {
            // Zero notches are refused, as they would turn nothing.
            if (!(words >> ev.x >> ev.y >> ev.wheel) || ev.wheel == 0) return fail("wheel needs x y notches");
            HostEvent move = ev;
            move.type = HostEventType::PointerMove;
            move.wheel = 0;
            add(move);
            ev.type = HostEventType::Wheel;
            add(ev);
        } else if (verb == "key" || verb == "keydown" || verb == "keyup") {
            if (!(words >> ev.key) || ev.key < 0 || ev.key > 255) return fail(verb + " needs a key number 0..255");
            std::string mod;
            while (words >> mod) {
                if (mod == "shift") ev.mods |= kModShift;
                else if (mod == "ctrl") ev.mods |= kModCtrl;
                else return fail("unknown modifier " + mod);
            }
            // key gives press and release, keydown and keyup one of them. None adds a Char event,
            // so typed characters need char or text.
            if (verb != "keyup") {
                ev.type = HostEventType::KeyDown;
                add(ev);
            }
            if (verb != "keydown") {
                ev.type = HostEventType::KeyUp;
                add(ev);
            }
        } else if (verb == "char") {
            int c;
            if (!(words >> c) || c < 1 || c > 255) return fail("char needs a code 1..255");
            ev.type = HostEventType::Char;
            ev.ch = uint8_t(c);
            add(ev);
        } else if (verb == "text") {
            std::string rest;
            std::getline(words, rest);
            // Only the one space after the verb is dropped: with two spaces before "hi", " hi" is
            // typed.
            if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
            // One Char event for each byte, all due at the same time. Unsigned keeps codes above
            // 127 from going negative.
            for (unsigned char c : rest) {
                ev.type = HostEventType::Char;
                ev.ch = c;
                add(ev);
            }
        } else if (verb == "focus") {
            std::string how;
            if (!(words >> how) || (how != "on" && how != "off")) return fail("focus needs on|off");
            ev.type = how == "on" ? HostEventType::FocusGained : HostEventType::FocusLost;
            add(ev);
        } else if (verb == "close") {
            ev.type = HostEventType::Close;
            add(ev);
        } else if (verb == "expose") {
            ev.type = HostEventType::Expose;
            add(ev);
        } else if (verb == "control") {
            long long id;
            // The upper bound keeps the number within an int, to which it is cast below.
            if (!(words >> id) || id < 1 || id > 0x7fffffff) return fail("control needs a control id");
            Timed click{at, HostEvent{}};
            click.relative = afterGate;
            click.controlId = int(id);
            std::string how;
            if (words >> how) {
                // rdown presses the right button and leaves it down.
                if (how != "rdown") return fail("control N takes rdown or nothing after the id");
                click.rightPress = true;
            }
            parsed.push_back(click);
        } else if (verb == "screen" || verb == "settle") {
            long long screen, limit;
            // Screens count from 1 because a gateScreen of 0 marks an entry that is no gate.
            if (!(words >> screen >> limit) || screen < 1 || limit < 0) return fail(verb + " needs N and milliseconds");
            Timed gate{at, HostEvent{}};
            gate.relative = afterGate;
            gate.gateScreen = int(screen);
            gate.gateLimit = uint64_t(limit);
            gate.settle = verb == "settle";
            parsed.push_back(gate);
            afterGate = true;
            // Time starts over at the gate: after "screen 3 5000" and "wait 200", a click is
            // stored as 200, and comes at 7200 if the gate passes at 7000.
            at = 0;
        } else if (verb == "usable") {
            long long id, limit;
            if (!(words >> id >> limit) || id < 1 || id > 0x7fffffff || limit < 0)
                return fail("usable needs a control id and milliseconds");
            Timed gate{at, HostEvent{}};
            gate.relative = afterGate;
            // This value in gateScreen marks a gate on a control, whose id is in gateControl.
            gate.gateScreen = kControlGate;
            gate.gateControl = int(id);
            gate.gateLimit = uint64_t(limit);
            parsed.push_back(gate);
            afterGate = true;
            at = 0;
        } else if (verb == "boxfails") {
            // Works at once while the script is read, whatever waits stand before it. The same
            // goes for answer.
            failBoxes(true);
        } else if (verb == "answer") {
            int a;
            if (!(words >> a)) return fail("answer needs a number");
            answers_.push_back(a);
        } else {
            return fail("unknown command \"" + verb + "\"");
        }
    }
    // Reached only when each line was good.
    for (auto& t : parsed) queue_.push_back(t);
    script_end_ = at;
    given_ = true;
    return true;
}

// Tells apart a file that is too large, a path that exists but cannot be read, and one that cannot
// be opened.
bool ScriptedHost::loadScriptFile(const std::string& path, std::string* error) {
    std::vector<uint8_t> bytes;
    bool tooLarge = false;
    if (!readWholeFile(path, bytes, kMaxScriptBytes, &tooLarge)) {
        if (error)
            *error = tooLarge ? path + " is larger than a script can be (" + std::to_string(kMaxScriptBytes >> 20) +
                                    " MB); not read"
                     : pathTaken(path) ? path + " is not a file that can be read (a folder, a FIFO or a device)"
                                       : "cannot open " + path;
        return false;
    }
    std::string why;
    if (!loadScript(std::string(bytes.begin(), bytes.end()), &why)) {
        if (error) *error = path + ": " + why;
        return false;
    }
    return true;
}

}  // namespace plat
