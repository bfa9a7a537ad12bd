// The media manager on the headless audio: the list from the resource file,
// digital sounds (slots, volume and pan, streaming), MIDI and CD watches and
// their end actions, sound off and on.
#include <gtest/gtest.h>

#include "engine/core/debug_log.h"
#include "engine/media/flc.h"
#include "engine/media/mci_media.h"
#include "tests/engine/media/media_support.h"

namespace {

using mediatest::mediaRecord;
using mediatest::wav8;
using mediatest::wav8OfSize;

// Runs the media list and the sound system against the headless audio device on virtual time, so a
// case that lasts seconds needs no real waiting. A test writes small sound files, loads a list of
// records through the fixture (or adds a digital sound by hand), plays entries, and then polls to
// move the clock on. Ends of pieces, freed slots and loop restarts show only after such polling.
// Results are read from the media objects, from the shared sound system and list, and from the
// device's call log and captured output. Tests that look for a call clear the log first wherever
// an earlier play would have left the same entry.
class Media : public mediatest::MediaTest {};

// The explicit lengths 14 and 12 keep the embedded zero bytes; built from the bare literals, each
// string would end at its first zero. The piece holds no notes, so tests that depend on its
// duration set one on the device.
const std::string kMidiBytes = std::string("MThd\0\0\0\6\0\0\0\1\0\x60", 14) + std::string("MTrk\0\0\0\4\0\xFF\x2F\0", 12);

TEST_F(Media, ListComesFromTheResourceFileFromRecordOne) {
    testenv::writeFile("A.WAV", wav8OfSize(1000));
    // 40000 bytes is over the 32700-byte limit for sounds held whole, so the preload flag given to
    // record 2 below is cleared by the load.
    testenv::writeFile("BIG.WAV", wav8OfSize(40000));
    ASSERT_EQ(loadList({mediaRecord(1, "A", xMEDIA_DIGI, 1), mediaRecord(2, "BIG", xMEDIA_DIGI, 1),
                        mediaRecord(3, "T", xMEDIA_MIDI), mediaRecord(4, "7", xMEDIA_CD),
                        mediaRecord(5, "V", xMEDIA_AVI), mediaRecord(6, "F", xMEDIA_FLC),
                        mediaRecord(7, "X", 9)}),
              0);
    EXPECT_EQ(xMediaList.xCount(), 6) << "record 0 and the unknown kind are left out";
    EXPECT_EQ(xMediaList.xFind(0), nullptr);
    EXPECT_EQ(xMediaList.xFind(7), nullptr);
    EXPECT_NE(dynamic_cast<xcMidi*>(xMediaList.xFind(3)), nullptr);
    EXPECT_NE(dynamic_cast<xcCdAudio*>(xMediaList.xFind(4)), nullptr);
    EXPECT_NE(dynamic_cast<xcAvi*>(xMediaList.xFind(5)), nullptr);
    EXPECT_NE(dynamic_cast<xcFlc*>(xMediaList.xFind(6)), nullptr);
    ASSERT_NE(digi(1), nullptr);
    EXPECT_TRUE(digi(1)->loaded) << "a small preloaded sound is loaded at once";
    EXPECT_FALSE(digi(1)->streamed);
    EXPECT_FALSE(digi(2)->loaded) << "a large one streams when played";
    EXPECT_EQ(digi(2)->preload, 0);
    EXPECT_STREQ(digi(1)->fileName, "A");

    // Media off: nothing is found, nothing loads.
    xDisableMedia();
    EXPECT_EQ(xMediaList.xFind(1), nullptr);
    // With media off the load reports success, not an error, and leaves the earlier list alone.
    // That is why the entry can be found again after the switch is reset.
    EXPECT_EQ(xMediaList.xLoad(), 0);
    xResetMediaSwitch();
    EXPECT_NE(xMediaList.xFind(1), nullptr) << "the list was left as it was";
}

TEST_F(Media, ListLoadFailures) {
    gfxtest::Chunk fonts{xRES_FONTS, 0, 4, {}};
    fonts.add(int32_t(0));
    openRes({fonts});
    EXPECT_EQ(xMediaList.xLoad(), xk_ERROR_NOMEDIATABLE);

    // The 40 stands where loadList puts sizeof(xMediaRecord): a media chunk is present, but its
    // record size is refused.
    gfxtest::Chunk shortRecords{xRES_MEDIA, 0, 40, {}};
    shortRecords.add(int32_t(0));
    shortRecords.add(int32_t(1));
    openRes({shortRecords});
    EXPECT_EQ(xMediaList.xLoad(), xk_ERROR_MEDIARECORD);

    // The list loaded here is well formed and holds just record 0, so the missing sound device is
    // what makes the load fail.
    audio().setSoundAvailable(false);
    EXPECT_EQ(loadList({}), xk_ERROR_NOSOUND);
}

TEST_F(Media, AtMostFourSoundsWithVolumeOffsetAndSwappedPan) {
    std::vector<xMediaRecord> records;
    for (int i = 1; i <= 5; ++i) {
        std::string name = "S" + std::to_string(i);
        testenv::writeFile(name + ".WAV", wav8OfSize(22094));  // one second
        // Sound 1 alone is preloaded, which lets the later checks tell a sound kept in memory from
        // those unloaded when they end.
        records.push_back(mediaRecord(i, name.c_str(), xMEDIA_DIGI, i == 1));
    }
    ASSERT_EQ(loadList(records), 0);
    xMediaList.soundVolumeOffset = -300;
    xMediaList.stereoSwap = 1;

    digi(1)->xPlayAt(-800, 4000);
    // The offset is added to the requested volume: -800 + -300 = -1100. The swap negates the pan,
    // so 4000 reaches the device as -4000.
    EXPECT_TRUE(called("volume " + std::to_string(digi(1)->buffer) + " -1100"));
    EXPECT_TRUE(called("pan " + std::to_string(digi(1)->buffer) + " -4000"));
    for (int i = 2; i <= 4; ++i) digi(i)->xPlay();
    EXPECT_EQ(xSoundSystem.playingCount, 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(xSoundSystem.slots[i].sound, digi(i + 1));

    digi(5)->xPlay();
    EXPECT_FALSE(digi(5)->playing) << "a fifth sound is not heard";
    // A refused sound must not stay loaded, or it would hold a buffer that no slot ever frees.
    EXPECT_FALSE(digi(5)->loaded);
    digi(1)->xPlay();
    EXPECT_EQ(xSoundSystem.playingCount, 4) << "a playing sound does not start twice";

    // Static sounds end by themselves; the poll frees their slots, unloads
    // all but the preloaded one.
    pollFor(1100);
    // The poll covered 1100 ms and each sound lasts 22050 bytes at 22050 Hz, one second, so all
    // four have ended.
    EXPECT_EQ(xSoundSystem.playingCount, 0);
    EXPECT_TRUE(digi(1)->loaded);
    for (int i = 2; i <= 4; ++i) EXPECT_FALSE(digi(i)->loaded) << i;
    // The one buffer left belongs to the preloaded sound 1.
    EXPECT_EQ(audio().mixer().bufferCount(), 1);
    digi(5)->xPlay();
    EXPECT_TRUE(digi(5)->playing);
    EXPECT_EQ(digi(5)->slot, 0);

    // Pause is stop, resume is play; set volume adds the offset and logs.
    digi(5)->xPause();
    EXPECT_FALSE(digi(5)->playing);
    EXPECT_EQ(xSoundSystem.playingCount, 0);
    digi(5)->xResume();
    EXPECT_TRUE(digi(5)->playing);
    std::vector<std::string> lines;
    // A lambda without captures can still name a static, so the pointer carries the local vector
    // into the log callback. The output is reset right after the call, before the vector goes out
    // of scope.
    static std::vector<std::string>* sink;
    sink = &lines;
    xSetLogOutput([](const char* t) { sink->push_back(t); });
    digi(5)->xSetVolume(-200);
    xSetLogOutput(nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "xcDigi::xSetVolume: -200\n");
    // The log line shows the volume as asked for, -200, while the device gets it with the offset:
    // -200 + -300 = -500.
    EXPECT_TRUE(called("volume " + std::to_string(digi(5)->buffer) + " -500"));
}

TEST_F(Media, WavsUpTo32700BytesAreHeldWholeLargerOnesStream) {
    struct Case {
        size_t fileSize;
        // The limit goes by file size, not by sample count. wav8OfSize rounds the data down to an
        // even number, so files of 32700 and 32701 bytes both hold 32656 samples, and the second
        // merely has one trailing byte more.
        bool streamed;
    } cases[] = {{32700, false}, {32701, true}, {46, false}, {200000, true}};
    for (const auto& c : cases) {
        testenv::writeFile("W.WAV", wav8OfSize(c.fileSize));
        auto* d = new xcDigi;
        d->id = 50;
        tavr::copyField(d->fileName, sizeof d->fileName, "W");
        xMediaList.xReset();
        ASSERT_EQ(xMediaList.xSoundOn(), 0);
        xMediaList.xAddMedia(d);
        EXPECT_EQ(d->xLoad(), 0) << c.fileSize;
        EXPECT_EQ(bool(d->streamed), c.streamed) << c.fileSize;
        EXPECT_EQ(d->data.empty(), c.streamed) << c.fileSize;
    }
    // Missing and unplayable files.
    auto* d = new xcDigi;
    tavr::copyField(d->fileName, sizeof d->fileName, "NONE");
    xMediaList.xAddMedia(d);
    EXPECT_EQ(d->xLoad(), xk_ERROR_MEDIAFILE);
    testenv::writeFile("NONE.WAV", "RIFF\x04\0\0\0WAVE");
    EXPECT_EQ(d->xLoad(), xk_ERROR_SOUNDBUFFER);
}

// The mixed output between two times: true when it holds no run of silence
// longer than `gapFrames`.
bool noGap(const std::vector<int16_t>& out, double fromS, double toS, size_t gapFrames) {
    // The capture is interleaved in pairs at 44100 frames a second, so frame i is at 2 * i and the
    // left sample stands for both. The end is clipped to what was captured.
    size_t from = size_t(fromS * 44100), to = std::min(out.size() / 2, size_t(toS * 44100)), zeros = 0;
    for (size_t i = from; i < to; ++i) {
        zeros = out[2 * i] == 0 ? zeros + 1 : 0;
        // A run of exactly gapFrames still passes; the next silent frame fails it.
        if (zeros > gapFrames) return false;
    }
    return true;
}

bool silent(const std::vector<int16_t>& out, double fromS, double toS) {
    size_t from = size_t(fromS * 44100), to = std::min(out.size() / 2, size_t(toS * 44100));
    for (size_t i = from; i < to; ++i)
        if (out[2 * i] != 0) return false;
    return true;
}

TEST_F(Media, StreamedSoundsPlayTheirWholeDataThenStopOrLoopWithoutAGap) {
    // 8-bit mono at 22,050 Hz: a byte is 1/22,050 s; parts are 50,000 bytes.
    struct Case {
        // The sizes fall differently against the 50,000-byte parts: 40000 is less than one, 105000
        // and 120000 end inside the third, 150000 and 200000 end exactly on a boundary. Looping,
        // 70000 has to wrap 20000 bytes into its second part.
        size_t dataBytes;
        bool loop;
        double playsUntil;  // seconds of sound
        double stopsBy;     // playing flag clear by then: as its data ends
    } cases[] = {
        {40000, false, 40000 / 22050.0, 40000 / 22050.0 + 0.05},
        {105000, false, 105000 / 22050.0, 105000 / 22050.0 + 0.05},
        {120000, false, 120000 / 22050.0, 120000 / 22050.0 + 0.05},
        {150000, false, 150000 / 22050.0, 150000 / 22050.0 + 0.05},
        {200000, false, 200000 / 22050.0, 200000 / 22050.0 + 0.05},
        {40000, true, 9.0, 0},
        {70000, true, 9.0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.dataBytes) + (c.loop ? " looping" : ""));
        xMediaList.xReset();
        ASSERT_EQ(xMediaList.xSoundOn(), 0);
        testenv::writeFile("LONG.WAV", wav8OfSize(c.dataBytes + 44));
        auto* d = new xcDigi;
        d->id = 60;
        d->loop = c.loop;
        tavr::copyField(d->fileName, sizeof d->fileName, "LONG");
        xMediaList.xAddMedia(d);
        audio().captureOutput(true);
        d->xPlay();
        ASSERT_TRUE(d->playing);
        ASSERT_TRUE(d->streamed);
        double total = c.loop ? 9.5 : c.stopsBy + 0.5;
        // Stays -1 if the sound never stops, which then fails the lower bound below. Otherwise it
        // is the start of the 10 ms step in which the flag cleared.
        double stoppedAt = -1;
        for (double t = 0; t < total; t += 0.01) {
            pollFor(10);
            if (stoppedAt < 0 && !d->playing) stoppedAt = t;
        }
        const auto& out = audio().captured();
        // 20 frames are about 0.45 ms. The check ends 10 ms early so that the end of the data
        // itself does not count as a gap.
        EXPECT_TRUE(noGap(out, 0.0, c.playsUntil - 0.01, 20)) << "the data plays without gaps";
        if (c.loop) {
            EXPECT_TRUE(d->playing);
        } else {
            EXPECT_GT(stoppedAt, c.playsUntil - 0.05);
            EXPECT_LT(stoppedAt, c.stopsBy);
            EXPECT_TRUE(silent(out, c.playsUntil + 0.01, total)) << "nothing after the data";
            EXPECT_FALSE(d->loaded) << "a sound without preload is unloaded when it stops";
        }
        d->xStop();
        audio().captureOutput(false);
    }
}

TEST_F(Media, SoundOffUnloadsPreloadedSoundsAndSoundOnBringsThemBack) {
    testenv::writeFile("P.WAV", wav8OfSize(2000));
    testenv::writeFile("Q.WAV", wav8OfSize(2000));
    ASSERT_EQ(loadList({mediaRecord(1, "P", xMEDIA_DIGI, 1), mediaRecord(2, "Q", xMEDIA_DIGI)}), 0);
    digi(2)->xPlay();
    ASSERT_TRUE(digi(2)->playing);
    xMediaList.xSoundOff();
    EXPECT_FALSE(digi(2)->playing);
    EXPECT_FALSE(digi(1)->loaded);
    EXPECT_EQ(xSoundSystem.playingCount, 0);
    // Sound off leaves no buffer behind, neither of the playing sound nor of the preloaded one.
    EXPECT_EQ(audio().mixer().bufferCount(), 0);
    digi(1)->xPlay();
    EXPECT_FALSE(digi(1)->playing) << "silent while sound is off";
    EXPECT_EQ(xMediaList.xSoundOn(), 0);
    EXPECT_TRUE(digi(1)->loaded);
    digi(1)->xPlay();
    EXPECT_TRUE(digi(1)->playing);
}

TEST_F(Media, MidiWatchPlaysOnePieceAndRestartsALoopingOneWhenItEnds) {
    testenv::writeFile("M.MID", kMidiBytes);
    testenv::writeFile("N.MID", kMidiBytes);
    testenv::writeFile("BAD.MID", "not music");
    ASSERT_EQ(loadList({mediaRecord(10, "M", xMEDIA_MIDI, 0, 1), mediaRecord(11, "N", xMEDIA_MIDI),
                        mediaRecord(12, "GONE", xMEDIA_MIDI), mediaRecord(13, "BAD", xMEDIA_MIDI)}),
              0);
    audio().setMidiLength(1000);
    xcMedia* m = xMediaList.xFind(10);
    xcMedia* n = xMediaList.xFind(11);
    m->xPlay();
    EXPECT_EQ(xMediaList.watchMidi.mediaId, 10);
    EXPECT_NE(audio().midiPath().find("M.MID"), std::string::npos);
    audio().clearCalls();
    m->xPlay();
    // The log was cleared just before, so an empty one proves that the second play did not reach
    // the device at all.
    EXPECT_TRUE(audio().calls().empty()) << "the piece that plays is not restarted";
    n->xPlay();
    EXPECT_FALSE(m->playing);
    EXPECT_TRUE(n->playing);
    EXPECT_EQ(xMediaList.watchMidi.mediaId, 11);

    // A piece without loop ends and is forgotten; a looping one starts again,
    // noticed within 100 ms.
    pollFor(1000);
    // The piece is 1000 ms long, yet it still counts as playing here because its end is seen at
    // the watch's next check; the 110 ms that follow are enough to include one.
    EXPECT_TRUE(n->playing);
    pollFor(110);
    EXPECT_FALSE(n->playing);
    EXPECT_EQ(xMediaList.watchMidi.mediaId, 0);
    m->xPlay();
    audio().clearCalls();
    pollFor(1110);
    EXPECT_TRUE(called("midiPlay")) << "looping piece restarted";
    EXPECT_TRUE(m->playing);

    // Paused music is not ended by the poll.
    m->xPause();
    EXPECT_EQ(audio().midiMode(), plat::DeviceMode::Paused);
    audio().clearCalls();
    // Three times the piece's length, so an end wrongly noticed during the pause would show as a
    // restart.
    pollFor(3000);
    EXPECT_TRUE(m->playing);
    EXPECT_FALSE(called("midiPlay"));
    m->xResume();
    EXPECT_EQ(audio().midiMode(), plat::DeviceMode::Playing);
    m->xStop();
    EXPECT_EQ(audio().midiMode(), plat::DeviceMode::Closed);

    // A missing file does not play; a bad one shows the error box.
    EXPECT_EQ(xMediaList.xFind(12)->xLoad(), xk_ERROR_MEDIAFILE);
    xMediaList.xFind(12)->xPlay();
    EXPECT_EQ(xMediaList.watchMidi.mediaId, 0);
    xMediaList.xFind(13)->xPlay();
    EXPECT_FALSE(xMediaList.xFind(13)->playing);
    ASSERT_FALSE(host().messageBoxes().empty());
    EXPECT_EQ(host().messageBoxes().back().caption, "MCI Error");
    EXPECT_EQ(xMediaList.watchMidi.mediaId, 0);
}

int acceptsNineteen(int16_t tracks) { return tracks == 19 ? 1 : 0; }

TEST_F(Media, CdTracksNeedADriveAndTheMusicDiscIsChosenAmongSeveral) {
    ASSERT_EQ(loadList({mediaRecord(20, "7", xMEDIA_CD, 0, 1), mediaRecord(21, "30", xMEDIA_CD)}), 0);
    xcMedia* seven = xMediaList.xFind(20);
    seven->xPlay();
    EXPECT_FALSE(seven->playing) << "no drive: nothing plays";

    std::vector<uint32_t> disc(19, 60000);
    // Index 6 is track 7, shortened so that it ends within the 3100 ms polled below.
    disc[6] = 2000;
    // Drive 0 holds 12 tracks, which the callback refuses, and drive 1 holds 19, so the search
    // settles on drive 1.
    audio().setCdDrives({std::vector<uint32_t>(12, 1000), disc});
    xMediaList.xFindMusicCd(acceptsNineteen);
    EXPECT_EQ(xMediaList.cdDrive, 1);
    audio().setCdDrives({disc});
    xMediaList.xFindMusicCd(acceptsNineteen);
    EXPECT_EQ(xMediaList.cdDrive, 0) << "one drive: drive 0 stays";

    seven->xPlay();
    EXPECT_TRUE(seven->playing);
    EXPECT_EQ(audio().cdPlayingTrack(), 7);
    xMediaList.xFind(21)->xPlay();
    EXPECT_FALSE(xMediaList.xFind(21)->playing) << "no track 30 on the disc";
    // The old track is stopped even though track 30 cannot start, so track 7 has to be played
    // again before its loop is tested.
    EXPECT_FALSE(seven->playing) << "starting a track stops the one that played";
    seven->xPlay();
    audio().clearCalls();
    pollFor(3100);
    EXPECT_TRUE(called("cdPlay 7")) << "the looping track's end was noticed and it started again";
    xMediaList.xSetCdVolume(0x1234);
    EXPECT_EQ(audio().cdVolumeLeft(), 0x1234);
}

TEST_F(Media, TheIdleStepPollsTheMedia) {
    testenv::writeFile("S.WAV", wav8OfSize(2250));  // a tenth of a second
    ASSERT_EQ(loadList({mediaRecord(1, "S", xMEDIA_DIGI)}), 0);
    digi(1)->xPlay();
    ASSERT_EQ(xSoundSystem.playingCount, 1);
    // No explicit poll or clock step here: the message pump alone must bring the sound to its end.
    // The bound of 200 makes a sound that never ends fail the test instead of hanging it.
    for (int i = 0; i < 200 && xSoundSystem.playingCount; ++i) xPumpMessage(0);
    EXPECT_EQ(xSoundSystem.playingCount, 0);
    EXPECT_FALSE(digi(1)->loaded);
}

}  // namespace
