// SPDX-License-Identifier: MIT
#include "wav_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "platform/audio.h"
#include "platform/system_files.h"

namespace kw {

namespace {

// Builds a whole WAV file in memory, a 44-byte header and then the samples, and writes it in one
// call. The helpers append integers low byte first, whatever the machine's own order.
void put_u32(std::vector<unsigned char>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xff);
}
void put_u16(std::vector<unsigned char>& b, std::uint16_t v) {
    b.push_back(v & 0xff);
    b.push_back(v >> 8);
}
void put_tag(std::vector<unsigned char>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

}  // namespace

bool write_wav_stereo16(const std::string& path, const std::vector<float>& interleaved) {
    // An odd last float is dropped: 5 floats make 2 frames, 8 data bytes.
    const std::size_t frames = interleaved.size() / 2;
    const std::uint32_t data_bytes = std::uint32_t(frames * 4);
    std::vector<unsigned char> b;
    b.reserve(44 + data_bytes);
    put_tag(b, "RIFF");
    // Counts what follows this field: the 44 header bytes less the first 8.
    put_u32(b, 36 + data_bytes);
    put_tag(b, "WAVE");
    put_tag(b, "fmt ");
    put_u32(b, 16);
    put_u16(b, 1);  // PCM
    put_u16(b, 2);
    put_u32(b, AUDIO_FRAME_RATE);
    put_u32(b, AUDIO_FRAME_RATE * 4);
    put_u16(b, 4);
    put_u16(b, 16);
    put_tag(b, "data");
    put_u32(b, data_bytes);
    for (std::size_t i = 0; i < frames * 2; ++i) {
        float v = interleaved[i];
        // NaN would pass through the clamp and leave lround without a defined result.
        if (!std::isfinite(v)) v = 0.0f;
        v = std::clamp(v, -1.0f, 1.0f);
        put_u16(b, std::uint16_t(std::int16_t(std::lround(v * 32767.0f))));
    }
    std::FILE* f = sys::open_stream(path, "wb");
    if (!f) return false;
    bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    // Closing flushes buffered bytes, so a full disk may only show here.
    if (std::fclose(f) != 0) ok = false;
    return ok;
}

}  // namespace kw
