/*
 * Turns 16-bit samples into AAC packets inside an MPEG-4 file. create() sets up muxer, encoder and
 * output, and hands out a writer only once the header is written. From then on write() queues
 * samples as floats, sendPending() cuts the queue into encoder frames, and encode() moves the
 * finished packets into the muxer. finish() comes last and once: it drains the queue, then the
 * encoder, and closes the file.
 */
#include "platform/AacFileWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
}

#include <vector>

struct AacFileWriter::Handles
{
    AVFormatContext *format = nullptr;
    AVCodecContext *codec = nullptr;
    AVStream *stream = nullptr;
    AVFrame *frame = nullptr;
    AVPacket *packet = nullptr;
    // Samples not yet sent; after a successful write() fewer than one encoder frame remains here.
    std::vector<float> pending;
    // Counted in samples, since the codec's time base is 1/16000 s: a pts of 16000 is one second
    // in.
    std::int64_t nextPts = 0;
    bool headerWritten = false;

    // Also runs for a half-built writer when create() gives up, so any handle may still be null.
    // avformat_free_context() does not close the output, hence the separate close; after finish()
    // pb is already null.
    ~Handles()
    {
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        if (format) {
            if (format->pb)
                avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }
};

AacFileWriter::AacFileWriter() : m_av(std::make_unique<Handles>()) {}
AacFileWriter::~AacFileWriter() = default;

std::unique_ptr<AacFileWriter> AacFileWriter::create(const QString &path)
{
    av_log_set_level(AV_LOG_ERROR);
    std::unique_ptr<AacFileWriter> writer(new AacFileWriter);
    Handles &av = *writer->m_av;
    const QByteArray file = path.toUtf8();
    const AVCodec *aac = avcodec_find_encoder_by_name("aac");
    if (!aac || avformat_alloc_output_context2(&av.format, nullptr, "ipod", file.constData()) < 0)
        return nullptr;
    av.stream = avformat_new_stream(av.format, nullptr);
    av.codec = avcodec_alloc_context3(aac);
    if (!av.stream || !av.codec)
        return nullptr;
    av.codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
    av.codec->sample_rate = sampleRate;
    av_channel_layout_default(&av.codec->ch_layout, 1);
    av.codec->profile = FF_PROFILE_AAC_LOW;
    av.codec->time_base = AVRational{1, sampleRate};
    // Such a container keeps the codec setup in its header, so the flag has to be set before the
    // encoder opens.
    if (av.format->oformat->flags & AVFMT_GLOBALHEADER)
        av.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(av.codec, aac, nullptr) < 0
        || avcodec_parameters_from_context(av.stream->codecpar, av.codec) < 0)
        return nullptr;
    // Only a proposal: writing the header may change it, which is why encode() rescales each
    // packet.
    av.stream->time_base = av.codec->time_base;
    if (avio_open(&av.format->pb, file.constData(), AVIO_FLAG_WRITE) < 0
        || avformat_write_header(av.format, nullptr) < 0)
        return nullptr;
    av.headerWritten = true;
    av.frame = av_frame_alloc();
    av.packet = av_packet_alloc();
    if (!av.frame || !av.packet)
        return nullptr;
    return writer;
}

bool AacFileWriter::write(const std::int16_t *samples, std::size_t count)
{
    // Scales to -1.0 up to just under 1.0: -32768 gives -1.0, 16384 gives 0.5.
    for (std::size_t i = 0; i < count; ++i)
        m_av->pending.push_back(float(samples[i]) / 32768.0f);
    return sendPending(false);
}

bool AacFileWriter::finish()
{
    Handles &av = *m_av;
    // The null frame starts draining; the encoder takes no more samples after it.
    if (!sendPending(true) || avcodec_send_frame(av.codec, nullptr) < 0 || !encode(true))
        return false;
    const bool written = av_write_trailer(av.format) == 0;
    return avio_closep(&av.format->pb) == 0 && written;
}

// Hands the encoder whole frames; a short last frame only when flushing.
bool AacFileWriter::sendPending(bool flushing)
{
    Handles &av = *m_av;
    const std::size_t frameSize = std::size_t(av.codec->frame_size);
    std::size_t used = 0;
    // With a frame size of 1024 and 2500 samples pending, two frames go out and 452 samples wait;
    // when flushing, those 452 form a third, short frame.
    while (av.pending.size() - used >= frameSize || (flushing && used < av.pending.size())) {
        const std::size_t take = std::min(frameSize, av.pending.size() - used);
        // Unref clears the frame's fields as well as its buffer, so format, rate, count and layout
        // are set anew each round.
        av_frame_unref(av.frame);
        av.frame->format = av.codec->sample_fmt;
        av.frame->sample_rate = sampleRate;
        av.frame->nb_samples = int(take);
        if (av_channel_layout_copy(&av.frame->ch_layout, &av.codec->ch_layout) < 0
            || av_frame_get_buffer(av.frame, 0) < 0)
            return false;
        std::copy_n(av.pending.data() + used, take, reinterpret_cast<float *>(av.frame->data[0]));
        av.frame->pts = av.nextPts;
        av.nextPts += std::int64_t(take);
        used += take;
        if (avcodec_send_frame(av.codec, av.frame) < 0 || !encode(false))
            return false;
    }
    av.pending.erase(av.pending.begin(), av.pending.begin() + std::ptrdiff_t(used));
    return true;
}

// Takes packets until the encoder wants more input (EAGAIN) or, when flushing, is empty (EOF). EOF
// at any other time counts as a failure.
bool AacFileWriter::encode(bool flushing)
{
    Handles &av = *m_av;
    while (true) {
        const int received = avcodec_receive_packet(av.codec, av.packet);
        if (received == AVERROR(EAGAIN) || (flushing && received == AVERROR_EOF))
            return true;
        if (received < 0)
            return false;
        av_packet_rescale_ts(av.packet, av.codec->time_base, av.stream->time_base);
        av.packet->stream_index = av.stream->index;
        if (av_interleaved_write_frame(av.format, av.packet) < 0)
            return false;
    }
}
