#pragma once

// A started middleware over the mixer core without its device: tests and the benchmark key tones
// on, tick and render periods themselves, and read the mixed frame.

#include "toolkit/SoundBankWriter.h"
#include "toolkit/SoundConfigWriter.h"
#include "xarnCore/xarnCore.h"
#include "zvSound2/common/zvSound2.h"

#include <cstdint>
#include <string>
#include <deque>
#include <vector>

namespace nsMiddlewareTest {

// A mono 48 kHz tone of constant samples, heard at full level on the R speaker unless changed:
// 0 dB, pan 30 degrees fully directional, probability 100, open filters, group 0, bus 0.
inline nsToolkit::stZvbTone ConstantTone(uint32_t frames, int16_t value = 16384) {
    nsToolkit::stZvbTone t;
    t.fmt = nsToolkit::PcmFormatRecord(1, 48000);
    t.wave = nsToolkit::BigEndianPcm(std::vector<int16_t>(frames, value));
    t.SetInt(nsToolkit::ZVB_LINK_NO, -1);
    t.SetFloat(nsToolkit::ZVB_PAN, 30.0f);
    t.SetFloat(nsToolkit::ZVB_SP_DIST, 1.0f);
    t.SetFloat(nsToolkit::ZVB_LOW_PASS, 1.0f);
    t.SetFloat(nsToolkit::ZVB_HIGH_PASS, 1.0f);
    t.SetFloat(nsToolkit::ZVB_ADJUST_PITCH, 1.0f);
    t.SetInt(nsToolkit::ZVB_PROB, 100);
    t.SetInt(nsToolkit::ZVB_PRIOR, 10);
    return t;
}

// Head room 0 so that a 0 dB tone reaches the mixer at gain 1; bus 1 feeds bus 0 at -6 dB; the
// FX bus is silent, so that only the dry voices are heard.
// Groups: 0 takes every channel, 1 holds two and takes over its own, 2 holds two and refuses more.
inline std::string TestConfig() {
    nsToolkit::stSoundConfig c;
    c.headRoom = 0.0f;
    c.buses = {{-1, 0.0f, 0.0f, 0}, {0, -6.0f, 0.0f, 0}};
    c.fxBuses = {{0, -90.0f, -1}};  // silent: no voice sends to the reverb
    c.groups = {{192, 0}, {2, 0}, {2, 1}, {192, 0}};
    c.outputModes = {{-30, 30, 0, 0, -110, 110, 0, 0}, {-30, 30, 0, 0, -110, 110, 0, 0}};
    return nsToolkit::WriteSoundConfig(c);
}

class Middleware {
public:
    enum { L, R, C, LFE, LS, RS };

    explicit Middleware(std::string const& config = TestConfig()) {
        _zvSound2SetOfflineMixing(true);
        m_nInit = zvSound2Init(config.data(), config.size());
    }
    ~Middleware() {
        zvSound2Quit();
        _zvSound2SetOfflineMixing(false);
    }
    Middleware(Middleware const&) = delete;
    Middleware& operator=(Middleware const&) = delete;

    int32_t InitResult() const { return m_nInit; }

    int32_t Register(nsToolkit::stZvbBank const& bank) {
        m_Banks.push_back(nsToolkit::WriteZvb(bank));
        int32_t handle = -1;
        int32_t const r = zvSound2BankRegister(&m_Banks.back()[0], m_Banks.back().size(), &handle);
        return r == ZVD_SOUND2_OK ? handle : r;
    }

    // One tick, then one period mixed; returns the last frame's six speakers.
    std::vector<float> Step(uint32_t ms = 16) {
        zvSound2Main(ms);
        return Render();
    }
    static std::vector<float> Render() {
        xarnCoreRenderPeriod();
        float const* const master = xarnCoreGetMasterBuffer();
        return std::vector<float>(master + 255 * 8, master + 255 * 8 + 6);
    }

    static int32_t ChannelOf(uint32_t id) {
        for (int32_t ch = 0; ch < 192; ++ch) {
            if (_zvSound2GetRequestId(ch) == id) {
                return ch;
            }
        }
        return -1;
    }

private:
    int32_t m_nInit;
    std::deque<std::string> m_Banks;  // registered images stay in place while registered
};

}  // namespace nsMiddlewareTest
