// Videos whose pictures are stored out of display order, as common encoders
// write them by default (MPEG-4 with bidirectional pictures, made here with
// FFmpeg's libraries): every picture gets its time, and the player shows
// each of them once, in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/media/mci_media.h"
#include "engine/platform/files.h"
#include "engine/platform/video_decoder.h"
#include "engine/platform/video_encoder.h"
#include "tests/engine/media/media_support.h"

namespace {

using mediatest::mediaRecord;

constexpr int kW = 32, kH = 16, kPictures = 30, kFps = 10;

// Picture i is one colour of the video cube (levels of 51), a different one
// for each picture, so the screen tells which picture it shows.
void colourOf(int i, uint8_t rgb[3]) {
    rgb[0] = uint8_t(51 * (i % 6));
    rgb[1] = uint8_t(51 * (i / 6));
    rgb[2] = uint8_t(51 * ((i + 3) % 6));
}

std::string writeVideo(const std::string& name, int reordered) {
    plat::AviSource src;
    src.width = kW;
    src.height = kH;
    src.framesPerSecond = kFps;
    src.reorderedPictures = reordered;
    for (int i = 0; i < kPictures; ++i) {
        uint8_t c[3];
        colourOf(i, c);
        std::vector<uint8_t> px(size_t(kW) * kH * 3);
        for (size_t p = 0; p < px.size(); p += 3) px[p] = c[0], px[p + 1] = c[1], px[p + 2] = c[2];
        src.pictures.push_back(px);
    }
    std::string error;
    EXPECT_TRUE(plat::writeAvi(plat::nativePath(name), src, &error)) << error;
    return plat::nativePath(name);
}

class ReorderedVideo : public mediatest::MediaTest {
protected:
    // The picture on the screen at (0, 0): the one whose colour most pixels
    // show, or -1 when none has most of them.
    int pictureOnScreen() {
        int best = -1, bestCount = kW * kH / 2;
        for (int i = 0; i < kPictures; ++i) {
            uint8_t c[3];
            colourOf(i, c);
            int count = 0;
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) count += screenAt(x, y) == xVideoColour(c[0], c[1], c[2], x, y);
            if (count > bestCount) best = i, bestCount = count;
        }
        return best;
    }
};

TEST_F(ReorderedVideo, EveryPictureHasItsTimeOneFrameAfterTheLast) {
    for (int reordered : {0, 2, 3}) {
        SCOPED_TRACE("reordered pictures " + std::to_string(reordered));
        std::string path = writeVideo("R.AVI", reordered);
        plat::VideoDecoder d;
        std::string error;
        ASSERT_TRUE(d.open(path, &error)) << error;
        std::vector<uint8_t> rgb;
        std::vector<uint32_t> times;
        uint32_t ms = 0;
        while (d.next(rgb, &ms)) times.push_back(ms);
        ASSERT_EQ(times.size(), size_t(kPictures));
        for (size_t i = 1; i < times.size(); ++i) EXPECT_EQ(times[i], times[i - 1] + 1000 / kFps) << "picture " << i;
    }
}

TEST_F(ReorderedVideo, ThePlayerShowsEveryPictureOnceInOrder) {
    for (int reordered : {2, 3}) {
        SCOPED_TRACE("reordered pictures " + std::to_string(reordered));
        writeVideo("R.AVI", reordered);
        ASSERT_EQ(loadList({mediaRecord(7, "R", xMEDIA_AVI)}), 0);
        auto* avi = dynamic_cast<xcAvi*>(xMediaList.xFind(7));
        ASSERT_NE(avi, nullptr);
        avi->xPlayAt(0, 0);
        ASSERT_TRUE(avi->playing);
        std::vector<int> shown;
        int ms = 0;
        for (; ms < 5000 && avi->playing; ms += 10) {
            int now = pictureOnScreen();
            if (now >= 0 && (shown.empty() || shown.back() != now)) shown.push_back(now);
            pollFor(10);
        }
        std::vector<int> all;
        for (int i = 0; i < kPictures; ++i) all.push_back(i);
        EXPECT_EQ(shown, all);
        EXPECT_EQ(avi->xFramesShown(), uint32_t(kPictures));
        EXPECT_FALSE(avi->playing) << "the video ended";
        EXPECT_GE(ms, kPictures * 1000 / kFps) << "and the last picture had its time on the screen";
        EXPECT_LE(ms, (kPictures + 3) * 1000 / kFps);
    }
}

}  // namespace
