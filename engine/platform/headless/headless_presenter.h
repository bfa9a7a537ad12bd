// The headless presenter keeps the last frame it was shown (pixels, palette
// and cursor), counts presents and writes the frame as a BMP on request, so
// tests and scripted runs can look at what a player would have seen. Like the
// desktop it takes from each present only the rectangles said to be written,
// so a write the display failed to report stays unseen here too.
#pragma once
#include <string>
#include <vector>

#include "engine/platform/presenter.h"

namespace plat {

class HeadlessPresenter final : public Presenter {
public:
    void present(const uint8_t* pixels, int width, int height, int pitch, const PaletteEntry palette[256],
                 const CursorImage& cursor, const FrameChanges& changes = FrameChanges{}) override;
    uint64_t presentCount() const override { return count_; }

    int width() const { return width_; }
    int height() const { return height_; }
    // The last frame as shown, without the cursor (width x height, no padding).
    const std::vector<uint8_t>& frame() const { return frame_; }
    // The last frame with the cursor drawn on top, as a player would see it.
    std::vector<uint8_t> composited() const;
    const PaletteEntry* palette() const { return palette_; }
    const CursorImage& cursor() const { return cursor_; }
    // The rectangles the last present took (the whole frame when it took all).
    const std::vector<FrameRect>& lastTaken() const { return taken_; }
    // Writes composited() as an 8-bit BMP with the shown palette.
    bool writeBmp(const std::string& winPath) const;

private:
    uint64_t count_ = 0;
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> frame_;
    std::vector<FrameRect> taken_;
    PaletteEntry palette_[256] = {};
    CursorImage cursor_;             // pixels point into cursorPixels_
    std::vector<uint8_t> cursorPixels_;
};

}  // namespace plat
