#include "platform/headless/headless_audio.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/sdl/asset_files.h"

namespace kw {

namespace {

std::uint64_t read_le(const unsigned char* p, int bytes) {
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

}  // namespace

double ogg_vorbis_duration(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return -1.0;
    unsigned char head[512];
    const std::size_t got = std::fread(head, 1, sizeof head, f);
    // First page: "OggS", 27-byte header, segment table, then the
    // identification packet "\x01vorbis" with the sample rate at offset 12.
    double rate = 0.0;
    if (got >= 28 && std::memcmp(head, "OggS", 4) == 0) {
        const std::size_t body = 27 + head[26];
        if (body + 16 <= got && head[body] == 1 && std::memcmp(head + body + 1, "vorbis", 6) == 0)
            rate = double(read_le(head + body + 12, 4));
    }
    double result = -1.0;
    if (rate > 0.0 && std::fseek(f, 0, SEEK_END) == 0) {
        const long size = std::ftell(f);
        const long tail_len = std::min<long>(size, 65536);
        std::vector<unsigned char> tail(static_cast<std::size_t>(tail_len));
        if (tail_len > 27 && std::fseek(f, size - tail_len, SEEK_SET) == 0 &&
            std::fread(tail.data(), 1, tail.size(), f) == tail.size()) {
            // The last page's granule position is the stream's sample count.
            for (long i = tail_len - 27; i >= 0; --i) {
                if (std::memcmp(tail.data() + i, "OggS", 4) == 0) {
                    const std::uint64_t granule = read_le(tail.data() + i + 6, 8);
                    if (granule != ~std::uint64_t(0)) result = double(granule) / rate;
                    break;
                }
            }
        }
    }
    std::fclose(f);
    return result;
}

double mp3_duration(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return -1.0;
    std::vector<unsigned char> data(65536);
    data.resize(std::fread(data.data(), 1, data.size(), f));
    long file_size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) file_size = std::ftell(f);
    std::fclose(f);
    std::size_t at = 0;
    // An ID3v2 tag in front: ten bytes and a size in 7-bit bytes.
    if (data.size() >= 10 && std::memcmp(data.data(), "ID3", 3) == 0) {
        at = 10 + ((std::size_t(data[6] & 0x7f) << 21) | (std::size_t(data[7] & 0x7f) << 14) |
                   (std::size_t(data[8] & 0x7f) << 7) | std::size_t(data[9] & 0x7f));
    }
    // The first frame header.
    while (at + 4 <= data.size() && !(data[at] == 0xff && (data[at + 1] & 0xe0) == 0xe0)) ++at;
    if (at + 4 > data.size()) return -1.0;
    const unsigned char* h = data.data() + at;
    const int version = (h[1] >> 3) & 3;  // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
    const int layer = (h[1] >> 1) & 3;    // 1: layer III
    const int bitrate_index = h[2] >> 4;
    const int rate_index = (h[2] >> 2) & 3;
    const bool mono = (h[3] >> 6) == 3;
    if (version == 1 || layer != 1 || rate_index == 3 || bitrate_index == 0 || bitrate_index == 15) return -1.0;
    static const int rates[3] = {44100, 48000, 32000};
    const int rate = rates[rate_index] / (version == 3 ? 1 : version == 2 ? 2 : 4);
    const int frame_samples = version == 3 ? 1152 : 576;
    static const int kbps_v1[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static const int kbps_v2[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
    const int kbps = (version == 3 ? kbps_v1 : kbps_v2)[bitrate_index];
    // A Xing or Info header in the first frame counts the frames, and the
    // encoder's tag after it tells the delay and padding that a gapless
    // decoder trims.
    const std::size_t side = version == 3 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    const std::size_t xing = at + 4 + side;
    if (xing + 8 <= data.size() &&
        (std::memcmp(data.data() + xing, "Xing", 4) == 0 || std::memcmp(data.data() + xing, "Info", 4) == 0)) {
        auto be32 = [&](std::size_t i) {
            return (std::uint32_t(data[i]) << 24) | (std::uint32_t(data[i + 1]) << 16) |
                   (std::uint32_t(data[i + 2]) << 8) | std::uint32_t(data[i + 3]);
        };
        const std::uint32_t flags = be32(xing + 4);
        std::size_t field = xing + 8;
        if ((flags & 1) && field + 4 <= data.size()) {
            const double frames = double(be32(field));
            field += 4;
            if (flags & 2) field += 4;
            if (flags & 4) field += 100;
            if (flags & 8) field += 4;
            double trimmed = 0.0;
            if (field + 24 <= data.size() && std::memcmp(data.data() + field, "LAME", 4) == 0) {
                const unsigned char* d = data.data() + field + 21;
                trimmed = double((int(d[0]) << 4) | (d[1] >> 4)) + double(((d[1] & 0x0f) << 8) | d[2]);
            }
            return std::max(0.0, frames * frame_samples - trimmed) / rate;
        }
    }
    // A constant bit rate without a header: the size tells the length.
    if (file_size <= long(at) || kbps <= 0) return -1.0;
    return double(file_size - long(at)) * 8.0 / (kbps * 1000.0);
}

HeadlessAudio::HeadlessAudio(std::string data_dir) : data_dir_(std::move(data_dir)) {}

HeadlessAudio::Player* HeadlessAudio::find(PlayerId id) {
    auto it = players_.find(id);
    return it == players_.end() ? nullptr : &it->second;
}

const HeadlessAudio::Player* HeadlessAudio::find(PlayerId id) const {
    auto it = players_.find(id);
    return it == players_.end() ? nullptr : &it->second;
}

void HeadlessAudio::record(const std::string& name, PlayerId id, double value, const std::string& text) {
    events_.push_back(AudioEvent{name, id, value, text});
}

double HeadlessAudio::duration_of(const std::string& asset_path) {
    if (asset_path.empty()) return -1.0;
    auto it = durations_.find(asset_path);
    if (it != durations_.end()) return it->second;
    std::string full = asset_path;
    if (asset_path.front() != '/' && !data_dir_.empty()) full = data_dir_ + "/" + asset_path;
    double d = -1.0;
    if (!is_asset_file(full)) full.clear();  // a folder or a huge file is as missing as no file
    if (full.size() >= 4 && full.compare(full.size() - 4, 4, ".ogg") == 0) d = ogg_vorbis_duration(full);
    if (full.size() >= 4 && full.compare(full.size() - 4, 4, ".mp3") == 0) d = mp3_duration(full);
    durations_[asset_path] = d;
    return d;
}

PlayerId HeadlessAudio::create_file_player(const std::string& asset_path, bool loop) {
    const PlayerId id = next_id_++;
    Player& p = players_[id];
    p.path = asset_path;
    p.loop = loop;
    p.duration = duration_of(asset_path);
    record("create_file", id, loop ? 1.0 : 0.0, asset_path);
    return id;
}

PlayerId HeadlessAudio::create_generator(double buffer_seconds) {
    const PlayerId id = next_id_++;
    Player& p = players_[id];
    p.generator = true;
    p.capacity = std::max(0, int(std::lround(std::max(0.0, buffer_seconds) * AUDIO_FRAME_RATE)));
    p.ring.assign(std::size_t(p.capacity) * 2, 0.0f);
    record("create_generator", id, buffer_seconds);
    return id;
}

void HeadlessAudio::set_stream(PlayerId id, const std::string& asset_path, bool loop) {
    Player* p = find(id);
    if (!p || p->generator) return;
    p->path = asset_path;
    p->loop = loop;
    p->duration = duration_of(asset_path);
    p->playing = false;
    p->paused = false;
    p->position = 0.0;
    record("set_stream", id, loop ? 1.0 : 0.0, asset_path);
}

std::string HeadlessAudio::stream(PlayerId id) const {
    const Player* p = find(id);
    return p ? p->path : std::string();
}

void HeadlessAudio::set_gain_db(PlayerId id, double gain) {
    Player* p = find(id);
    if (!p) return;
    p->gain_db = gain;
    record("gain", id, gain);
}

double HeadlessAudio::gain_db(PlayerId id) const {
    const Player* p = find(id);
    return p ? p->gain_db : 0.0;
}

void HeadlessAudio::play(PlayerId id) {
    Player* p = find(id);
    if (!p) return;
    record("play", id, 0.0, p->path);
    // A file player without a stream has nothing to play.
    if (!p->generator && p->path.empty()) return;
    p->playing = true;
    p->paused = false;
    p->position = 0.0;
}

void HeadlessAudio::stop(PlayerId id) {
    Player* p = find(id);
    if (!p) return;
    record("stop", id);
    p->playing = false;
    p->paused = false;
    p->position = 0.0;
}

void HeadlessAudio::set_paused(PlayerId id, bool paused) {
    Player* p = find(id);
    if (!p || p->paused == paused) return;
    p->paused = paused;
    record(paused ? "pause" : "resume", id);
}

bool HeadlessAudio::is_paused(PlayerId id) const {
    const Player* p = find(id);
    return p && p->paused;
}

bool HeadlessAudio::is_playing(PlayerId id) const {
    const Player* p = find(id);
    if (!p || !p->playing) return false;
    if (p->generator || p->loop || p->duration < 0.0) return true;
    return p->position < p->duration;
}

int HeadlessAudio::frames_available(PlayerId id) const {
    const Player* p = find(id);
    return p && p->generator ? p->capacity - p->size : 0;
}

int HeadlessAudio::queued_frames(PlayerId id) const {
    const Player* p = find(id);
    return p && p->generator ? p->size : 0;
}

int HeadlessAudio::capacity_frames(PlayerId id) const {
    const Player* p = find(id);
    return p && p->generator ? p->capacity : 0;
}

long long HeadlessAudio::dropped_frames(PlayerId id) const {
    const Player* p = find(id);
    return p ? p->dropped : 0;
}

int HeadlessAudio::push_frames(PlayerId id, const float* interleaved, int frame_count) {
    Player* p = find(id);
    if (!p || !p->generator || !interleaved || frame_count <= 0) return 0;
    const int accepted = std::min(frame_count, p->capacity - p->size);
    for (int i = 0; i < accepted; ++i) {
        const int slot = (p->head + p->size) % p->capacity;
        p->ring[2 * slot] = interleaved[2 * i];
        p->ring[2 * slot + 1] = interleaved[2 * i + 1];
        ++p->size;
    }
    p->capture.insert(p->capture.end(), interleaved, interleaved + 2 * accepted);
    p->dropped += frame_count - accepted;
    return accepted;
}

std::vector<float> HeadlessAudio::take_capture(PlayerId id) {
    Player* p = find(id);
    if (!p) return {};
    std::vector<float> out;
    out.swap(p->capture);
    return out;
}

double HeadlessAudio::position(PlayerId id) const {
    const Player* p = find(id);
    return p ? p->position : 0.0;
}

std::vector<PlayerId> HeadlessAudio::players() const {
    std::vector<PlayerId> ids;
    for (const auto& [id, p] : players_) ids.push_back(id);
    return ids;
}

void HeadlessAudio::advance(double seconds) {
    if (!(seconds > 0.0)) return;
    for (auto& [id, p] : players_) {
        if (!p.playing || p.paused) continue;
        if (!p.generator) {
            p.position += seconds;
            if (p.loop && p.duration > 0.0) p.position = std::fmod(p.position, p.duration);
            continue;
        }
        // The output takes whole frames; the fraction carries over.
        const double want = seconds * AUDIO_FRAME_RATE + p.drain_carry;
        // A sliver of tolerance so that sixty 1/60 s frames make exactly one
        // second's worth of frames despite rounding in the sums.
        const double whole = std::floor(want + 1e-6);
        p.drain_carry = std::max(0.0, want - whole);
        const int take = int(std::min<double>(whole, p.size));
        if (p.capacity > 0) p.head = (p.head + take) % p.capacity;
        p.size -= take;
    }
}

}  // namespace kw
