/*
 * Encodes samples in memory through libvorbis and libogg, and generates sine samples to feed it.
 * The three Vorbis headers go out first, then the samples in chunks, which pass through analysis
 * blocks and packets into pages whose bytes collect in one string.
 */
#include "sound/support/oggencoder.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <vorbis/vorbisenc.h>

namespace {

void appendPage(std::string& out, const ogg_page& page)
{
    out.append(reinterpret_cast<const char*>(page.header), size_t(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), size_t(page.body_len));
}

} // namespace

std::string encodeOggVorbis(const std::vector<int16_t>& interleaved, int channels, int rate)
{
    vorbis_info info;
    vorbis_info_init(&info);
    if(vorbis_encode_init_vbr(&info, channels, rate, 0.6f) != 0)
        throw std::runtime_error("vorbis_encode_init_vbr failed");

    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);

    std::string out;
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    // Flushing ends the page after the headers even when it is not full, as Vorbis audio has to
    // begin on a fresh page.
    while(ogg_stream_flush(&stream, &page) != 0)
        appendPage(out, page);

    // An incomplete last frame is dropped: 7 samples in 2 channels make 3 frames.
    const size_t frames = interleaved.size() / size_t(channels);
    constexpr size_t chunk = 1024;
    for(size_t done = 0;; done += chunk) {
        // For 2500 frames the counts are 1024, 1024, 452 and 0. The inner min keeps the unsigned
        // subtraction from wrapping once `done`, here 3072, has passed `frames`.
        const size_t count = std::min(chunk, frames - std::min(frames, done));
        if(count == 0) {
            vorbis_analysis_wrote(&dsp, 0); // end of stream
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, int(count));
            for(size_t i = 0; i < count; ++i)
                for(int c = 0; c < channels; ++c)
                    buffer[c][i] = float(interleaved[(done + i) * size_t(channels) + size_t(c)]) / 32768.0f;
            vorbis_analysis_wrote(&dsp, int(count));
        }
        // A chunk may complete no block or several, so every stage is drained before more samples
        // go in.
        while(vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while(vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while(ogg_stream_pageout(&stream, &page) != 0)
                    appendPage(out, page);
            }
        }
        if(count == 0)
            break;
    }
    while(ogg_stream_flush(&stream, &page) != 0)
        appendPage(out, page);

    // The info is cleared last, since the dsp state points to it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

std::vector<int16_t> sineTone(int frames, int channels, int rate, double frequency)
{
    std::vector<int16_t> samples(size_t(frames) * size_t(channels));
    for(int i = 0; i < frames; ++i) {
        // At 441 Hz and a rate of 44100 a period takes 100 frames, so frame 25 holds the peak,
        // 16000.
        const auto value = int16_t(std::lround(16000.0 * std::sin(2.0 * M_PI * frequency * i / rate)));
        for(int c = 0; c < channels; ++c)
            samples[size_t(i) * size_t(channels) + size_t(c)] = value;
    }
    return samples;
}
