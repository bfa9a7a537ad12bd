#include "engine/platform/video_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace plat {

namespace {

// The containers the game's videos come in, and the codecs each may hold:
// what our kit writes and the intro and campaign videos use. Nothing else
// reaches a decoder.
struct Form {
    const char* container;     // FFmpeg's name of the reader
    const char* codecs;        // FFmpeg's names of the decoders, for its own checks
    AVCodecID allowed[4];      // the same, checked before a decoder is opened
};
const Form kForms[] = {
    {"avi", "mjpeg,mpeg4,pcm_s16le", {AV_CODEC_ID_MJPEG, AV_CODEC_ID_MPEG4, AV_CODEC_ID_PCM_S16LE, AV_CODEC_ID_NONE}},
    // Smacker sound is packed or plain 8- or 16-bit PCM.
    {"smk", "smackvid,smackaud,pcm_u8,pcm_s16le",
     {AV_CODEC_ID_SMACKVIDEO, AV_CODEC_ID_SMACKAUDIO, AV_CODEC_ID_PCM_U8, AV_CODEC_ID_PCM_S16LE}},
};

const Form* formNamed(const char* container) {
    if (!container) return nullptr;
    for (const Form& f : kForms)
        if (std::strcmp(f.container, container) == 0) return &f;
    return nullptr;
}

}  // namespace

struct VideoDecoder::Impl {
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    int videoStream = -1, audioStream = -1;
    SwsContext* scaler = nullptr;
    SwrContext* resampler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int width = 0, height = 0;
    int64_t lastPts = AV_NOPTS_VALUE;  // the last picture's time, stream time base
    bool inputEnded = false;
    SoundSink sink;
    int soundRate = 44100;
    std::vector<int16_t> soundOut;
    // The scaler's output: its SIMD paths write up to some 45 bytes past the
    // end of a line (seen for small widths), so each line is padded and the
    // picture copied out line by line.
    std::vector<uint8_t> scaled;

    ~Impl() {
        sws_freeContext(scaler);
        swr_free(&resampler);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        avformat_close_input(&format);
    }

    AVCodecContext* openCodec(int stream, const Form& form) {
        const AVCodecParameters* par = format->streams[stream]->codecpar;
        if (par->codec_id == AV_CODEC_ID_NONE ||
            std::find(std::begin(form.allowed), std::end(form.allowed), par->codec_id) == std::end(form.allowed))
            return nullptr;
        const AVCodec* codec = avcodec_find_decoder(par->codec_id);
        if (!codec) return nullptr;
        AVCodecContext* ctx = avcodec_alloc_context3(codec);
        if (!ctx) return nullptr;
        if (avcodec_parameters_to_context(ctx, par) < 0 || avcodec_open2(ctx, codec, nullptr) < 0) {
            avcodec_free_context(&ctx);
            return nullptr;
        }
        return ctx;
    }

    // A file's sound plays only at a rate and with channels a sound of ours
    // can have: the resampler's set-up grows with the ratio of the rates, and
    // a damaged header's rate of a billion hertz kept it busy for seconds.
    static constexpr int kLowestSoundRate = 1000, kHighestSoundRate = 192000, kMostSoundChannels = 8;

    void startResampler() {
        swr_free(&resampler);
        if (audio->sample_rate < kLowestSoundRate || audio->sample_rate > kHighestSoundRate ||
            audio->ch_layout.nb_channels > kMostSoundChannels)
            return;
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        AVChannelLayout in = audio->ch_layout;
        if (in.nb_channels <= 0) av_channel_layout_default(&in, 1);
        if (swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_S16, soundRate, &in, audio->sample_fmt,
                                audio->sample_rate, 0, nullptr) < 0 ||
            swr_init(resampler) < 0)
            swr_free(&resampler);
    }

    void sendSound(const AVFrame* f) {
        if (!sink || !resampler || f->nb_samples <= 0) return;
        int room = swr_get_out_samples(resampler, f->nb_samples);
        if (room <= 0) return;
        soundOut.resize(size_t(room) * 2);
        uint8_t* out = reinterpret_cast<uint8_t*>(soundOut.data());
        int n = swr_convert(resampler, &out, room, const_cast<const uint8_t**>(f->extended_data), f->nb_samples);
        if (n > 0) sink(soundOut.data(), size_t(n));
    }

    // Drains decoded sound frames.
    void drainAudio() {
        while (audio && avcodec_receive_frame(audio, frame) == 0) {
            sendSound(frame);
            av_frame_unref(frame);
        }
    }

    bool toRgb(std::vector<uint8_t>& rgb, uint32_t* ms) {
        if (frame->width != width || frame->height != height) return false;
        scaler = sws_getCachedContext(scaler, width, height, AVPixelFormat(frame->format), width, height,
                                      AV_PIX_FMT_RGB24, SWS_POINT, nullptr, nullptr, nullptr);
        if (!scaler) return false;
        const size_t line = size_t(width) * 3, padded = ((line + 63) & ~size_t(63)) + 64;
        scaled.assign(padded * size_t(height) + 64, 0);
        uint8_t* dst[4] = {scaled.data(), nullptr, nullptr, nullptr};
        int pitch[4] = {int(padded), 0, 0, 0};
        sws_scale(scaler, frame->data, frame->linesize, 0, height, dst, pitch);
        rgb.resize(line * size_t(height));
        for (int y = 0; y < height; ++y)
            std::memcpy(rgb.data() + size_t(y) * line, scaled.data() + size_t(y) * padded, line);
        stamp(ms);
        return true;
    }

    bool toIndexed(std::vector<uint8_t>& pixels, uint8_t rgb[256][3], uint32_t* ms) {
        if (frame->width != width || frame->height != height || frame->format != AV_PIX_FMT_PAL8 || !frame->data[1])
            return false;
        pixels.resize(size_t(width) * size_t(height));
        for (int y = 0; y < height; ++y)
            std::memcpy(pixels.data() + size_t(y) * size_t(width), frame->data[0] + ptrdiff_t(y) * frame->linesize[0],
                        size_t(width));
        // The palette plane holds 256 native-order 32-bit ARGB values.
        for (int i = 0; i < 256; ++i) {
            uint32_t argb = 0;
            std::memcpy(&argb, frame->data[1] + 4 * i, 4);
            rgb[i][0] = uint8_t(argb >> 16);
            rgb[i][1] = uint8_t(argb >> 8);
            rgb[i][2] = uint8_t(argb);
        }
        stamp(ms);
        return true;
    }

    // The current picture's time in milliseconds from the start.
    void stamp(uint32_t* ms) {
        AVRational base = format->streams[videoStream]->time_base;
        int64_t pts = frame->best_effort_timestamp;
        // A picture handed over without a time (the last ones of a file with
        // reordered pictures) stands one frame after its predecessor.
        if (pts == AV_NOPTS_VALUE) {
            int64_t step = frameStep(base);
            pts = lastPts == AV_NOPTS_VALUE ? 0 : (lastPts > INT64_MAX - step ? lastPts : lastPts + step);
        }
        lastPts = pts;
        int64_t t = av_rescale_q(pts, base, AVRational{1, 1000});
        *ms = t < 0 ? 0 : uint32_t(t > 0x7FFFFFFF ? 0x7FFFFFFF : t);
    }

    // Decodes until a picture that `take` accepts; false at the end.
    template <class Take>
    bool nextPicture(Take take) {
        for (;;) {
            int r = avcodec_receive_frame(video, frame);
            if (r == 0) {
                bool ok = take();
                av_frame_unref(frame);
                if (ok) return true;
                continue;  // a picture of another size or form is skipped
            }
            if (r != AVERROR(EAGAIN) || inputEnded) return false;
            if (av_read_frame(format, packet) < 0) {
                inputEnded = true;
                avcodec_send_packet(video, nullptr);
                if (audio) {
                    avcodec_send_packet(audio, nullptr);
                    drainAudio();
                }
                continue;
            }
            if (packet->stream_index == videoStream) {
                avcodec_send_packet(video, packet);
            } else if (packet->stream_index == audioStream) {
                if (avcodec_send_packet(audio, packet) == 0) drainAudio();
            }
            av_packet_unref(packet);
        }
    }

    // One picture's time in the stream's time base: from its frame rate, else
    // from the picture's own duration, else a tenth of a second.
    int64_t frameStep(AVRational base) {
        AVRational rate = av_guess_frame_rate(format, format->streams[videoStream], frame);
        int64_t step = 0;
        if (rate.num > 0 && rate.den > 0) step = av_rescale_q(1, av_inv_q(rate), base);
        if (step <= 0) step = frame->pkt_duration;
        if (step <= 0) step = av_rescale_q(1, AVRational{1, 10}, base);
        return step > 0 ? step : 1;
    }
};

VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::open(const std::string& nativePath, std::string* error, const char* container) {
    close();
    av_log_set_level(AV_LOG_QUIET);
    auto fail = [&](const char* why) {
        if (error) *error = std::string(why) + ": " + nativePath;
        impl_.reset();
        return false;
    };
    impl_ = std::make_unique<Impl>();
    Impl& d = *impl_;
    const Form* form = formNamed(container);
    const AVInputFormat* only = form ? av_find_input_format(form->container) : nullptr;
    if (!only) return fail("no reader for the video's form");
    // Only a plain file: never a FIFO, a device or a folder.
    struct stat st {};
    if (::stat(nativePath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return fail("not a plain file");
    // The reader is the one named, whatever the file says; it opens nothing
    // but this file, and its probing decodes only the form's codecs.
    d.format = avformat_alloc_context();
    if (!d.format) return fail("out of memory for the video");
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", form->container, 0);
    av_dict_set(&options, "codec_whitelist", form->codecs, 0);
    const int opened = avformat_open_input(&d.format, nativePath.c_str(), only, &options);
    av_dict_free(&options);
    if (opened < 0) return fail("cannot open the video");
    if (avformat_find_stream_info(d.format, nullptr) < 0) return fail("cannot read the video");
    d.videoStream = av_find_best_stream(d.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (d.videoStream < 0) return fail("no picture stream in the video");
    d.video = d.openCodec(d.videoStream, *form);
    if (!d.video) return fail("the video's pictures cannot be decoded");
    d.width = d.video->width;
    d.height = d.video->height;
    if (d.width <= 0 || d.height <= 0 || d.width > kMaxSide || d.height > kMaxSide)
        return fail("the video's picture size is not one we show");
    d.audioStream = av_find_best_stream(d.format, AVMEDIA_TYPE_AUDIO, -1, d.videoStream, nullptr, 0);
    if (d.audioStream >= 0) {
        d.audio = d.openCodec(d.audioStream, *form);
        // A sound track we cannot decode leaves a silent video.
        if (!d.audio) d.audioStream = -1;
    }
    d.packet = av_packet_alloc();
    d.frame = av_frame_alloc();
    if (!d.packet || !d.frame) return fail("out of memory for the video");
    return true;
}

void VideoDecoder::close() { impl_.reset(); }
bool VideoDecoder::isOpen() const { return impl_ != nullptr; }
int VideoDecoder::width() const { return impl_ ? impl_->width : 0; }
int VideoDecoder::height() const { return impl_ ? impl_->height : 0; }

void VideoDecoder::setSoundSink(SoundSink sink, int rate) {
    if (!impl_) return;
    impl_->sink = std::move(sink);
    impl_->soundRate = rate > 0 ? rate : 44100;
    if (impl_->audio && impl_->sink) impl_->startResampler();
}

bool VideoDecoder::next(std::vector<uint8_t>& rgb, uint32_t* ms) {
    if (!impl_) return false;
    return impl_->nextPicture([&] { return impl_->toRgb(rgb, ms); });
}

bool VideoDecoder::isIndexed() const { return impl_ && impl_->video->pix_fmt == AV_PIX_FMT_PAL8; }

bool VideoDecoder::nextIndexed(std::vector<uint8_t>& pixels, uint8_t rgb[256][3], uint32_t* ms) {
    if (!isIndexed()) return false;
    return impl_->nextPicture([&] { return impl_->toIndexed(pixels, rgb, ms); });
}

}  // namespace plat
