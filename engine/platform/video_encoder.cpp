/*
 * Encodes RGB pictures, with optional mono 16-bit sound, into an AVI file through FFmpeg. The
 * pictures become Motion-JPEG, or MPEG-4 when reordered pictures are asked for. writeAvi checks
 * its input, sets up the streams and encoders, then opens the file and writes the header; after
 * that each picture is converted and encoded with its share of sound, the encoders are flushed and
 * the trailer is written. Both streams go through Writer's encode and share its one packet.
 */
#include "engine/platform/video_encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <algorithm>

namespace plat {

namespace {

// Holds the FFmpeg objects of one file, so that each early return in writeAvi releases what was
// made so far. The two streams belong to out and are freed with it.
struct Writer {
    AVFormatContext* out = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    SwsContext* scaler = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    bool fileOpen = false;

    ~Writer() {
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        // The file handle hangs on the format context, so it is closed before the context is
        // freed.
        if (out && fileOpen) avio_closep(&out->pb);
        avformat_free_context(out);
    }

    // Sends a frame (null flushes) and writes what comes out.
    bool encode(AVCodecContext* codec, AVStream* stream, AVFrame* f) {
        if (avcodec_send_frame(codec, f) < 0) return false;
        // One frame may yield no packet or several. EAGAIN means the encoder wants more input and
        // EOF that a flush has emptied it; both count as success.
        for (;;) {
            int r = avcodec_receive_packet(codec, packet);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
            if (r < 0) return false;
            // Writing the header may change a stream's time base, so times are converted from the
            // encoder's units packet by packet.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // The muxer takes over the packet's data and leaves it blank, ready for the next turn
            // without an unref.
            if (av_interleaved_write_frame(out, packet) < 0) return false;
        }
    }
};

}  // namespace

bool writeAvi(const std::string& nativePath, const AviSource& src, std::string* error) {
    av_log_set_level(AV_LOG_QUIET);
    auto fail = [&](const char* why) {
        if (error) *error = std::string(why) + ": " + nativePath;
        return false;
    };
    // Even sides are needed because 4:2:0 pictures keep one colour sample for each 2x2 block of
    // pixels.
    if (src.width <= 0 || src.height <= 0 || src.width % 2 || src.height % 2 || src.framesPerSecond <= 0 ||
        src.pictures.empty())
        return fail("a video needs even sides, a frame rate and pictures");
    // The converter reads height rows of width x 3 bytes without knowing the vector's size: a
    // 320x240 picture must hold 230400 bytes.
    for (const auto& p : src.pictures)
        if (p.size() != size_t(src.width) * size_t(src.height) * 3) return fail("a picture is not of the video's size");

    Writer w;
    if (avformat_alloc_output_context2(&w.out, nullptr, "avi", nativePath.c_str()) < 0 || !w.out)
        return fail("no AVI writer");
    w.out->flags |= AVFMT_FLAG_BITEXACT;

    const bool reordered = src.reorderedPictures > 0;
    // Motion-JPEG takes full-range YUV, MPEG-4 the limited range.
    const AVPixelFormat pixels = reordered ? AV_PIX_FMT_YUV420P : AV_PIX_FMT_YUVJ420P;
    const AVCodec* codec = avcodec_find_encoder(reordered ? AV_CODEC_ID_MPEG4 : AV_CODEC_ID_MJPEG);
    if (!codec) return fail(reordered ? "no MPEG-4 encoder" : "no Motion-JPEG encoder");
    w.video = avcodec_alloc_context3(codec);
    w.videoStream = avformat_new_stream(w.out, nullptr);
    if (!w.video || !w.videoStream) return fail("out of memory");
    w.video->width = src.width;
    w.video->height = src.height;
    w.video->pix_fmt = pixels;
    w.video->time_base = AVRational{1, src.framesPerSecond};
    w.video->framerate = AVRational{src.framesPerSecond, 1};
    // QSCALE makes the encoder follow global_quality, a constant quantiser of 2, instead of aiming
    // at a bit rate.
    w.video->flags |= AV_CODEC_FLAG_QSCALE | AV_CODEC_FLAG_BITEXACT;
    w.video->global_quality = FF_QP2LAMBDA * 2;
    if (reordered) w.video->max_b_frames = src.reorderedPictures;
    // Must be set before the encoder is opened, which is when its headers are made.
    if (w.out->oformat->flags & AVFMT_GLOBALHEADER) w.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(w.video, codec, nullptr) < 0) return fail("the video encoder does not start");
    // Copied after opening, so that the stream also gets the header data the encoder produced.
    avcodec_parameters_from_context(w.videoStream->codecpar, w.video);
    w.videoStream->time_base = w.video->time_base;

    if (!src.sound.empty()) {
        const AVCodec* pcm = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
        if (!pcm) return fail("no PCM encoder");
        w.audio = avcodec_alloc_context3(pcm);
        w.audioStream = avformat_new_stream(w.out, nullptr);
        if (!w.audio || !w.audioStream) return fail("out of memory");
        w.audio->sample_fmt = AV_SAMPLE_FMT_S16;
        w.audio->sample_rate = src.soundRate;
        AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
        av_channel_layout_copy(&w.audio->ch_layout, &mono);
        // One tick is one sample, so sound times below are plain sample positions.
        w.audio->time_base = AVRational{1, src.soundRate};
        w.audio->flags |= AV_CODEC_FLAG_BITEXACT;
        if (avcodec_open2(w.audio, pcm, nullptr) < 0) return fail("the PCM encoder does not start");
        avcodec_parameters_from_context(w.audioStream->codecpar, w.audio);
        w.audioStream->time_base = w.audio->time_base;
    }

    // Opened only once the encoders have started, so a refusal before this point leaves the path
    // untouched.
    if (avio_open(&w.out->pb, nativePath.c_str(), AVIO_FLAG_WRITE) < 0) return fail("cannot create the file");
    w.fileOpen = true;
    if (avformat_write_header(w.out, nullptr) < 0) return fail("cannot write the AVI header");

    w.frame = av_frame_alloc();
    w.packet = av_packet_alloc();
    if (!w.frame || !w.packet) return fail("out of memory");
    w.scaler = sws_getContext(src.width, src.height, AV_PIX_FMT_RGB24, src.width, src.height, pixels,
                              SWS_POINT | SWS_BITEXACT, nullptr, nullptr, nullptr);
    if (!w.scaler) return fail("no colour converter");

    // Sound in pieces of one picture's length, written beside each picture.
    size_t perPicture = size_t(src.soundRate / src.framesPerSecond);
    size_t soundAt = 0;
    AVFrame* sound = av_frame_alloc();
    if (!sound) return fail("out of memory");
    bool ok = true;
    for (size_t i = 0; ok && i < src.pictures.size(); ++i) {
        // The encoder may still hold a reference to the last picture, above all when reordering,
        // so each one gets a fresh buffer.
        av_frame_unref(w.frame);
        w.frame->format = pixels;
        w.frame->width = src.width;
        w.frame->height = src.height;
        if (av_frame_get_buffer(w.frame, 0) < 0) {
            ok = false;
            break;
        }
        const uint8_t* in[1] = {src.pictures[i].data()};
        int inPitch[1] = {src.width * 3};
        sws_scale(w.scaler, in, inPitch, 0, src.height, w.frame->data, w.frame->linesize);
        w.frame->pts = int64_t(i);
        ok = w.encode(w.video, w.videoStream, w.frame);
        if (ok && w.audio && soundAt < src.sound.size()) {
            size_t n = std::min(perPicture, src.sound.size() - soundAt);
            // The last picture takes all the sound left, including what the division rounded off:
            // 44100 samples at 44100 Hz over 24 pictures at 24 a second go out as 23 pieces of
            // 1837 and one of 1849.
            if (i + 1 == src.pictures.size()) n = src.sound.size() - soundAt;
            av_frame_unref(sound);
            sound->format = AV_SAMPLE_FMT_S16;
            sound->sample_rate = src.soundRate;
            AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
            av_channel_layout_copy(&sound->ch_layout, &mono);
            sound->nb_samples = int(n);
            if (av_frame_get_buffer(sound, 0) < 0) {
                ok = false;
                break;
            }
            std::copy(src.sound.begin() + std::ptrdiff_t(soundAt), src.sound.begin() + std::ptrdiff_t(soundAt + n),
                      reinterpret_cast<int16_t*>(sound->data[0]));
            sound->pts = int64_t(soundAt);
            soundAt += n;
            ok = w.encode(w.audio, w.audioStream, sound);
        }
    }
    // Not held by Writer, so it is freed here; the breaks above lead here too.
    av_frame_free(&sound);
    // Flushing brings out pictures the encoder held back for reordering; it must come before the
    // trailer, which closes the stream data.
    if (ok) ok = w.encode(w.video, w.videoStream, nullptr);
    if (ok && w.audio) ok = w.encode(w.audio, w.audioStream, nullptr);
    if (!ok) return fail("cannot encode the video");
    if (av_write_trailer(w.out) < 0) return fail("cannot finish the AVI");
    return true;
}

}  // namespace plat
