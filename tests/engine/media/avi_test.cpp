// Videos whose pictures are stored out of display order, as common encoders
// write them by default (MPEG-4 with bidirectional pictures, made here with
// FFmpeg's libraries): every picture gets its time, and the player shows
// each of them once, in order.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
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
        ASSERT_TRUE(d.open(path, &error, "avi")) << error;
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

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The decoder reads a file only as the form the game gives it, with the
// codecs our videos use, and only a plain file: a FIFO in a video's place,
// a Smacker file named .AVI (which a guessing reader would play) and an AVI
// whose pictures name another codec are refused at once.
TEST_F(ReorderedVideo, OnlyAPlainFileOfTheGivenFormAndItsCodecsOpens) {
    const std::string good = writeVideo("G.AVI", 0);
    const std::string bytes = readAll(good);
    std::string otherCodec = bytes;
    for (size_t at = otherCodec.find("MJPG"); at != std::string::npos; at = otherCodec.find("MJPG", at))
        otherCodec.replace(at, 4, "MRLE");
    ASSERT_NE(otherCodec, bytes) << "the pictures' codec is named in the file";
    writeAll(plat::nativePath("C.AVI"), otherCodec);
    const char* src = std::getenv("THN3_SOURCE_DIR");
    ASSERT_NE(src, nullptr);
    writeAll(plat::nativePath("S.AVI"), readAll(std::string(src) + "/fuzz/corpus/video_file/three_frames.smk"));
    std::filesystem::remove(plat::nativePath("F.AVI"));
    ASSERT_EQ(mkfifo(plat::nativePath("F.AVI").c_str(), 0600), 0);

    struct Case {
        const char* what;
        std::string path;
        const char* container;
        const char* refusal;  // null: it opens
    } const cases[] = {
        {"the kit's form", good, "avi", nullptr},
        {"an AVI read as Smacker", good, "smk", "cannot open"},
        {"a form nobody named", good, "mov", "no reader"},
        {"no form given", good, nullptr, "no reader"},
        {"a Smacker file named .AVI", plat::nativePath("S.AVI"), "avi", "cannot open"},
        {"pictures in another codec", plat::nativePath("C.AVI"), "avi", "cannot be decoded"},
        {"a FIFO", plat::nativePath("F.AVI"), "avi", "not a plain file"},
        {"a folder", plat::nativePath("."), "avi", "not a plain file"},
    };
    for (const Case& c : cases) {
        plat::VideoDecoder d;
        std::string error;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(d.open(c.path, &error, c.container), c.refusal == nullptr) << c.what << ": " << error;
        if (c.refusal) {
            EXPECT_NE(error.find(c.refusal), std::string::npos) << c.what << ": " << error;
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << c.what << ": not waited on";
    }
    // The same Smacker file is a video when it is read as one.
    plat::VideoDecoder d;
    std::string error;
    EXPECT_TRUE(d.open(plat::nativePath("S.AVI"), &error, "smk")) << error;
    std::filesystem::remove(plat::nativePath("F.AVI"));
}

}  // namespace
