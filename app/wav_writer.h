// SPDX-License-Identifier: MIT
// Writing captured sound to disk for listening and for tools.
#pragma once

#include <string>
#include <vector>

namespace kw {

// Interleaved stereo floats in [-1, 1] (clipped beyond) written as a 16-bit
// 44,100 Hz PCM WAV file. Returns false when the file cannot be written.
bool write_wav_stereo16(const std::string& path, const std::vector<float>& interleaved);

}  // namespace kw
