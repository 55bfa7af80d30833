/*
 * Records the sound into a WAV file while keeping the pace of a real device. Each write converts
 * the frames to little-endian bytes, appends them, rewrites the header with the new sizes and
 * flushes, so the file can be read while recording is still going on. The pacer is told the frame
 * count last and governs how much room wait reports.
 */
#include "ZqOutput.h"

#include <cstdio>
#include <vector>

namespace {

constexpr uint32_t HEADER_BYTES = 44;

// Stores the low byte first whatever the host's byte order: 0x1234 becomes 0x34, 0x12.
void PutU16(uint8_t* p, uint32_t value) {
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
}

void PutU32(uint8_t* p, uint32_t value) {
    PutU16(p, value);
    PutU16(p + 2, value >> 16);
}

// Writes every period into a RIFF/WAVE file of signed 32-bit samples, channels in the driver's
// order (front left, front right, surround left, surround right, centre, low-frequency), paced at
// the real-time rate like a device. The sizes in the header are kept current after every write.
class ZqWavOutput : public ZqOutput {
public:
    ZqWavOutput(FILE* file, int channels, int rate, int periodFrames)
        : m_file(file), m_channels(channels), m_rate(rate), m_pacer(rate, periodFrames * 4) {
        // Reserves the first 44 bytes, so the first samples land behind the header and a file
        // without sound still has one.
        writeHeader();
    }
    ~ZqWavOutput() override { std::fclose(m_file); }
    char const* name() const override { return "wav"; }
    int wait(int milliseconds) override { return m_pacer.wait(milliseconds); }
    int start() override {
        m_pacer.start();
        return 0;
    }
    int write(int32_t const* frames, int count) override {
        // 256 frames of 6 channels are 1536 samples, or 6144 bytes.
        size_t const samples = static_cast<size_t>(count) * static_cast<size_t>(m_channels);
        m_bytes.resize(samples * 4);
        for (size_t i = 0; i < samples; ++i) {
            PutU32(&m_bytes[i * 4], static_cast<uint32_t>(frames[i]));
        }
        std::fwrite(m_bytes.data(), 1, m_bytes.size(), m_file);
        m_dataBytes += static_cast<uint32_t>(samples * 4);
        writeHeader();
        // Rewriting the header leaves the file position at byte 44; without this seek the next
        // write would overwrite the first samples.
        std::fseek(m_file, 0, SEEK_END);
        std::fflush(m_file);
        m_pacer.wrote(count);
        return count;
    }
    void mixup(ZQADRV_HWMP* hwmp) override { ZqSoftMixerApply(hwmp); }
    int mixerStatus(int channel) const override { return channel == 0 ? 1 : 0; }

private:
    void writeHeader() {
        uint8_t header[HEADER_BYTES] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
        uint32_t const blockAlign = static_cast<uint32_t>(m_channels) * 4;
        // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the data, so 6144 data
        // bytes give 6180.
        PutU32(header + 4, 36 + m_dataBytes);
        PutU32(header + 16, 16);
        PutU16(header + 20, 1);  // integer PCM
        PutU16(header + 22, static_cast<uint32_t>(m_channels));
        PutU32(header + 24, static_cast<uint32_t>(m_rate));
        // Bytes per second: 6 channels make a 24-byte frame, and 48000 of them make 1152000.
        PutU32(header + 28, static_cast<uint32_t>(m_rate) * blockAlign);
        PutU16(header + 32, blockAlign);
        PutU16(header + 34, 32);
        header[36] = 'd';
        header[37] = 'a';
        header[38] = 't';
        header[39] = 'a';
        PutU32(header + 40, m_dataBytes);
        std::fseek(m_file, 0, SEEK_SET);
        std::fwrite(header, 1, sizeof header, m_file);
    }

    FILE* m_file;
    int m_channels;
    int m_rate;
    uint32_t m_dataBytes = 0;
    std::vector<uint8_t> m_bytes;  // one write in file order
    ZqPacer m_pacer;
};

}  // namespace

std::unique_ptr<ZqOutput> ZqOpenWav(std::string const& path, int channels, int rate, int periodFrames) {
    // Opening with "wb" empties an existing file. The output object takes over the handle and
    // closes it in its destructor.
    FILE* const file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return nullptr;
    }
    return std::make_unique<ZqWavOutput>(file, channels, rate, periodFrames);
}
