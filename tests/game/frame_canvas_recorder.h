// A frame canvas that draws nothing and records every call, for tests of
// what the main screen paints into the map view's bitmap.
#pragma once
#include <string>
#include <vector>

#include "game/screens/frame_canvas.h"

namespace testenv {

class RecordingFrameCanvas final : public FrameCanvas {
public:
    struct Text {
        int x, y;
        std::string text;
        int font, colour;
        bool centred;
    };
    struct Copy {
        int bitmap, sx, sy, w, h, x, y;
        bool operator==(const Copy&) const = default;
    };
    RecordingFrameCanvas() { setFrameCanvas(this); }
    ~RecordingFrameCanvas() override { setFrameCanvas(nullptr); }
    void text(int x, int y, const char* s, int font, int colour, int, int, int, bool centred) override {
        texts.push_back({x, y, s, font, colour, centred});
    }
    void copy(int bitmap, int sx, int sy, int w, int h, int x, int y) override {
        copies.push_back({bitmap, sx, sy, w, h, x, y});
    }
    // Every character 6 pixels wide.
    int textWidth(const char* s, int) override { return 6 * int(std::string(s).size()); }
    void clear() {
        texts.clear();
        copies.clear();
    }
    std::vector<std::string> shown() const {
        std::vector<std::string> out;
        for (const Text& t : texts) out.push_back(t.text);
        return out;
    }
    std::vector<Text> texts;
    std::vector<Copy> copies;
};

}  // namespace testenv
