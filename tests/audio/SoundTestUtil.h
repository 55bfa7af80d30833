#pragma once

// Reading the sample banks and measuring what the output driver wrote.

#include "zvSound2/common/CzvSound2BankInfo.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace nsSoundTest {

// The 16-bit samples (scaled to -1..1) of a tone of a bank file.
inline std::vector<double> ToneSamples(std::string const& bankPath, int tone) {
    std::ifstream in(bankPath, std::ios::binary);
    std::vector<char> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<double> samples;
    if (image.empty()) return samples;
    uint32_t offset = 0;
    uint32_t size = 0;
    if (CzvSound2BankInfo::GetBankOffset(image.data(), tone, &offset) != 0 ||
        CzvSound2BankInfo::GetWaveSize(image.data(), tone, &size) != 0) {
        return samples;
    }
    size_t const body = static_cast<size_t>(CzvSound2BankInfo::GetHeaderFileSize(image.data()));
    for (size_t i = body + offset; i + 1 < body + offset + size && i + 1 < image.size(); i += 2) {
        int16_t const s = static_cast<int16_t>((static_cast<uint8_t>(image[i]) << 8) | static_cast<uint8_t>(image[i + 1]));
        samples.push_back(s / 32768.0);
    }
    return samples;
}

// Linear interpolation of a wave from its rate to another.
inline std::vector<double> Resample(std::vector<double> const& in, double from, double to) {
    std::vector<double> out;
    double const step = from / to;
    for (double at = 0.0; at + 1.0 < static_cast<double>(in.size()); at += step) {
        size_t const i = static_cast<size_t>(at);
        double const f = at - static_cast<double>(i);
        out.push_back(in[i] * (1.0 - f) + in[i + 1] * f);
    }
    return out;
}

inline double Rms(std::vector<double> const& samples, size_t from = 0, size_t count = 0) {
    size_t const end = count == 0 ? samples.size() : std::min(samples.size(), from + count);
    double sum = 0.0;
    for (size_t i = from; i < end; ++i) sum += samples[i] * samples[i];
    return end > from ? std::sqrt(sum / static_cast<double>(end - from)) : 0.0;
}

// Normalised correlation of b against a at a lag (b shifted right by lag).
inline double Correlation(std::vector<double> const& a, std::vector<double> const& b, size_t lag) {
    double ab = 0.0;
    double aa = 0.0;
    double bb = 0.0;
    for (size_t i = 0; i < b.size() && i + lag < a.size(); ++i) {
        ab += a[i + lag] * b[i];
        aa += a[i + lag] * a[i + lag];
        bb += b[i] * b[i];
    }
    return aa > 0.0 && bb > 0.0 ? ab / std::sqrt(aa * bb) : 0.0;
}

}  // namespace nsSoundTest
