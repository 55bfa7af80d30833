// The sample sounds: the middleware's configuration images, the operator volume table, every bank
// the game's sound layer loads and the course environment-sound sets. One-shots and environment
// sounds are spoken words (espeak-ng), car loops are synthesized noises and tones, and engine
// layers are sines at their recorded engine speeds, so that the engine model audibly follows the
// rpm. Everything is deterministic.
#include "datagen/DataGenerator.h"
#include "datagen/SoundSamples.h"

#include "audio/clAudioDataManage.h"
#include "toolkit/ByteWriter.h"
#include "toolkit/SoundBankWriter.h"
#include "toolkit/SoundConfigWriter.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace nsDataGen {

namespace {

using nsToolkit::stZvbBank;
using nsToolkit::stZvbTone;

double const kPi = 3.14159265358979323846;
// The speaker check's one-shots ("sou_test.wav", "sou_test_l.wav", "sou_test_r.wav").
int const kSpeakerCheckBoth = 28;
int const kSpeakerCheckLeft = 29;
int const kSpeakerCheckRight = 30;
char const kSampleDir[] = "data/sound/sample/";

// The buses the sound front drives, all summed through the switch (10) and master (8) buses.
enum { BUS_OUT = 0, BUS_SE = 2, BUS_VOICE = 3, BUS_ENGINE = 5, BUS_SE2 = 7, BUS_MASTER = 8, BUS_SWITCH = 10 };

std::string SystemConfig() {
    nsToolkit::stSoundConfig c;
    // Level as recorded: a voice at 0 dB reaches the output at its own amplitude.
    c.headRoom = 0.0f;
    c.buses.assign(11, nsToolkit::stSoundConfig::stBus{BUS_SWITCH, 0.0f, 0.0f, 0});
    c.buses[BUS_OUT].next = -1;
    c.buses[BUS_MASTER].next = BUS_OUT;
    c.buses[BUS_SWITCH].next = BUS_MASTER;
    c.fxBuses = {{BUS_OUT, -90.0f, -1}};
    c.groups = {{192, 0}};
    c.outputModes = {{-30, 30, 0, 0, -110, 110, 0, 0}};
    return nsToolkit::WriteSoundConfig(c);
}

// One 3-D set: full level up to 20 units, then 6 dB less per doubling; no reverb, no LFE.
std::string Config3D() {
    nsToolkit::stSound3DConfig c;
    std::array<float, 76> set{};
    float const distance[10] = {0, 20, 40, 80, 160, 320, 640, 1280, 2560, 5120};
    float const volume[10] = {0, 0, -6, -12, -18, -24, -30, -36, -42, -90};
    for (int row = 0; row < 10; ++row) {
        float* const r = &set[static_cast<size_t>(row) * 7];
        r[0] = distance[row];
        r[1] = volume[row];
        r[2] = -90.0f;  // reverb
        r[3] = -90.0f;  // LFE
        r[4] = 1.0f;    // low-pass open
        r[5] = 1.0f;    // high-pass open
        r[6] = 1.0f;    // priority
    }
    set[70] = 0.0f;    // radius
    set[71] = 360.0f;  // inner cone
    set[72] = 360.0f;  // outer cone
    c.sets.push_back(set);
    return nsToolkit::WriteSound3DConfig(c);
}

std::string TotalVolumeCsv() {
    // 0 dB at level 12, 2 dB a level below it, silence at level 0.
    std::string csv = "comment,operator volume levels\r\n<<volume>>,,\r\n,name,decibel\r\n";
    for (int level = 0; level < 16; ++level) {
        int const dB = level == 0 ? -90 : 2 * (level - 12);
        csv += "," + std::string("vol_") + std::to_string(level) + "," + std::to_string(dB) + "\r\n";
    }
    return csv + "<<end_volume>>,,\r\n";
}

stZvbTone Tone(std::vector<int16_t> const& samples, int bus, bool loop, bool threeD) {
    stZvbTone t;
    t.fmt = nsToolkit::PcmFormatRecord(1, kSoundSampleRate);
    t.wave = nsToolkit::BigEndianPcm(samples);
    if (loop) {
        t.attrFlag = 1;
        t.loopStart = 0;
        t.loopLength = static_cast<uint32_t>(samples.size() * 2);
    }
    t.SetInt(nsToolkit::ZVB_LINK_NO, -1);
    t.SetFloat(nsToolkit::ZVB_LFE_VOL, -90.0f);
    t.SetFloat(nsToolkit::ZVB_PAN, 0.0f);
    t.SetFloat(nsToolkit::ZVB_SP_DIST, 1.0f);
    t.SetFloat(nsToolkit::ZVB_CENTER_BALANCE, 1.0f);
    t.SetInt(nsToolkit::ZVB_TYPE_3D, threeD ? 0 : -1);
    t.SetFloat(nsToolkit::ZVB_LOW_PASS, 1.0f);
    t.SetFloat(nsToolkit::ZVB_HIGH_PASS, 1.0f);
    t.SetInt(nsToolkit::ZVB_OUT_BUS, bus);
    t.SetFloat(nsToolkit::ZVB_FX_SEND_VOL, -90.0f);
    t.SetInt(nsToolkit::ZVB_PRIOR, 10);
    t.SetInt(nsToolkit::ZVB_PROB, 100);
    t.SetFloat(nsToolkit::ZVB_ADJUST_PITCH, 1.0f);
    return t;
}

std::vector<int16_t> ToPcm(std::vector<double> const& wave) {
    std::vector<int16_t> pcm(wave.size());
    for (size_t i = 0; i < wave.size(); ++i) {
        double const v = std::max(-1.0, std::min(1.0, wave[i]));
        pcm[i] = static_cast<int16_t>(std::lround(v * 32767.0));
    }
    return pcm;
}

// The samples of the first data chunk of a 16-bit mono WAV image; empty when it has none.
std::vector<int16_t> WavSamples(std::string const& image) {
    size_t at = 12;
    while (at + 8 <= image.size()) {
        std::string const id = image.substr(at, 4);
        uint32_t size = 0;
        for (int i = 3; i >= 0; --i) size = (size << 8) | static_cast<uint8_t>(image[at + 4 + static_cast<size_t>(i)]);
        at += 8;
        if (id == "data") {
            size_t const end = std::min(image.size(), at + size);
            std::vector<int16_t> samples;
            for (size_t i = at; i + 1 < end; i += 2) {
                samples.push_back(static_cast<int16_t>(static_cast<uint8_t>(image[i]) |
                                                       (static_cast<uint8_t>(image[i + 1]) << 8)));
            }
            return samples;
        }
        at += size + (size & 1);
    }
    return {};
}

// Speaks every text with espeak-ng in one run, the texts apart by long pauses, and cuts the result
// at those pauses; each word is scaled to the same peak. Empty when espeak-ng fails or the cut does
// not give one piece per text.
std::vector<std::vector<int16_t>> Speak(std::vector<std::string> const& texts) {
    char dir[] = "/tmp/datagen_speakXXXXXX";
    if (mkdtemp(dir) == nullptr) return {};
    std::string const textPath = std::string(dir) + "/words.xml";
    std::string const wavPath = std::string(dir) + "/words.wav";
    std::string ssml = "<speak>";
    for (std::string const& text : texts) ssml += text + "<break time=\"600ms\"/>";
    ssml += "</speak>";
    if (FILE* const f = std::fopen(textPath.c_str(), "wb")) {
        std::fwrite(ssml.data(), 1, ssml.size(), f);
        std::fclose(f);
    }
    std::string const command = "espeak-ng -m -s 160 -w '" + wavPath + "' -f '" + textPath + "' 2>/dev/null";
    int const status = std::system(command.c_str());
    std::string image;
    if (FILE* const f = std::fopen(wavPath.c_str(), "rb")) {
        char buffer[65536];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) image.append(buffer, n);
        std::fclose(f);
    }
    std::remove(textPath.c_str());
    std::remove(wavPath.c_str());
    rmdir(dir);
    if (status != 0) {
        std::fprintf(stderr, "[DATAGEN] espeak-ng failed; install it (scripts/setup.sh)\n");
        return {};
    }
    std::vector<int16_t> const all = WavSamples(image);
    // Words are pieces of sound apart by at least 250 ms of near silence.
    int const threshold = 300;
    size_t const gap = kSoundSampleRate / 4;
    size_t const margin = kSoundSampleRate / 50;
    std::vector<std::vector<int16_t>> words;
    size_t start = 0;
    size_t last = 0;
    bool inWord = false;
    auto cut = [&](size_t from, size_t to) {
        size_t const a = from > margin ? from - margin : 0;
        size_t const b = std::min(all.size(), to + margin);
        std::vector<int16_t> word(all.begin() + static_cast<long>(a), all.begin() + static_cast<long>(b));
        int peak = 1;
        for (int16_t const s : word) peak = std::max(peak, std::abs(static_cast<int>(s)));
        double const scale = kSoundWordPeak * 32767.0 / peak;
        for (int16_t& s : word) s = static_cast<int16_t>(std::lround(s * scale));
        words.push_back(std::move(word));
    };
    for (size_t i = 0; i < all.size(); ++i) {
        if (std::abs(static_cast<int>(all[i])) <= threshold) continue;
        if (!inWord) {
            start = i;
            inWord = true;
        } else if (i - last > gap) {
            cut(start, last);
            start = i;
        }
        last = i;
    }
    if (inWord) cut(start, last);
    if (words.size() != texts.size()) {
        std::fprintf(stderr, "[DATAGEN] espeak-ng gave %zu words for %zu texts\n", words.size(), texts.size());
        return {};
    }
    return words;
}

std::string Spelled(std::string stem) {
    for (char const* prefix : {"system_se_", "race_se_"}) {
        if (stem.rfind(prefix, 0) == 0) stem = stem.substr(std::string(prefix).size());
    }
    bool const voice = !stem.empty() && stem[0] == 'V' && std::isupper(static_cast<unsigned char>(stem[1]));
    if (voice) stem = stem.substr(1);
    std::string words = voice ? "voice " : "";
    std::string number;
    auto flush = [&] {
        if (!number.empty()) words += " " + std::to_string(std::atoi(number.c_str())) + " ";
        number.clear();
    };
    for (char const c : stem) {
        if (std::isdigit(static_cast<unsigned char>(c))) {
            number += c;
            continue;
        }
        flush();
        words += c == '_' ? ' ' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    flush();
    return words;
}

// Pseudo-random noise from a fixed seed.
struct stNoise {
    uint32_t state;
    double next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
    }
};

// One second of a car loop: noise through a resonator at its own centre, a tone of its own and a
// throb of its own, seamless at the loop point.
std::vector<double> LoopWave(int loop) {
    int const n = kSoundSampleRate;
    double const centre = 300.0 + 220.0 * loop;          // Hz
    double const tone = 110.0 * (1 + loop % 6) + loop;   // Hz, whole cycles per second
    double const throb = 2.0 + loop % 5;                 // Hz
    double const q = 0.97;
    stNoise noise{0x5eed0000u + static_cast<uint32_t>(loop)};
    std::vector<double> wave(static_cast<size_t>(n));
    double y1 = 0.0;
    double y2 = 0.0;
    double const w = 2.0 * kPi * centre / kSoundSampleRate;
    for (int i = 0; i < 2 * n; ++i) {  // the first second lets the resonator settle
        double const y = noise.next() * (1.0 - q) + 2.0 * q * std::cos(w) * y1 - q * q * y2;
        y2 = y1;
        y1 = y;
        if (i < n) continue;
        int const k = i - n;
        double const t = static_cast<double>(k) / kSoundSampleRate;
        double const env = 0.6 + 0.4 * std::sin(2.0 * kPi * throb * t);
        wave[static_cast<size_t>(k)] = env * (2.0 * y + 0.15 * std::sin(2.0 * kPi * tone * t));
    }
    // Cross-fade the end into the start so the loop point does not click.
    int const fade = n / 20;
    std::vector<double> out(wave.begin(), wave.end());
    for (int i = 0; i < fade; ++i) {
        double const a = static_cast<double>(i) / fade;
        out[static_cast<size_t>(n - fade + i)] = wave[static_cast<size_t>(n - fade + i)] * (1.0 - a) + wave[static_cast<size_t>(i)] * a;
    }
    double peak = 1e-9;
    for (double const v : out) peak = std::max(peak, std::fabs(v));
    for (double& v : out) v *= 0.4 / peak;
    return out;
}

// The reverb version of a looped wave: three decaying echoes that wrap around the loop.
std::vector<double> WithEcho(std::vector<double> const& wave) {
    std::vector<double> out(wave);
    size_t const n = wave.size();
    size_t const delays[3] = {n / 9, n / 5, n / 3};
    double const gains[3] = {0.5, 0.3, 0.18};
    for (int e = 0; e < 3; ++e) {
        for (size_t i = 0; i < n; ++i) out[(i + delays[e]) % n] += gains[e] * wave[i];
    }
    for (double& v : out) v /= 1.98;
    return out;
}

std::vector<double> EngineWave(int set, int layer) {
    int const n = kSoundSampleRate;
    double const f = EngineLayerFrequency(set, layer);
    std::vector<double> wave(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        wave[static_cast<size_t>(i)] = kSoundEngineAmplitude * std::sin(2.0 * kPi * f * i / kSoundSampleRate);
    }
    return wave;
}

bool WriteBank(stContext const& context, std::string const& name, stZvbBank const& bank) {
    return WriteFile(context, kSampleDir + name, nsToolkit::WriteZvb(bank));
}

bool WriteEngineBanks(stContext const& context) {
    for (int set = 0; set < nsAudio::clAudioDataManage::ENGINE_SET_NUM; ++set) {
        stZvbBank normal;
        stZvbBank reverb;
        normal.bankId = SOUND_BANK_ENGINE + set;
        reverb.bankId = SOUND_BANK_ENGINE_REVERB + set;
        for (int layer = 0; layer < nsAudio::clAudioDataManage::ENGINE_LAYER_NUM; ++layer) {
            std::vector<double> const wave = EngineWave(set, layer);
            normal.tones.push_back(Tone(ToPcm(wave), BUS_ENGINE, true, true));
            reverb.tones.push_back(Tone(ToPcm(WithEcho(wave)), BUS_ENGINE, true, true));
        }
        char name[32];
        std::snprintf(name, sizeof name, "ENGINE_%02d", set);
        if (!WriteBank(context, std::string(name) + ".zvb", normal)) return false;
        if (!WriteBank(context, std::string(name) + "_REV.zvb", reverb)) return false;
    }
    return true;
}

bool WriteLoopBanks(stContext const& context) {
    stZvbBank normal;
    stZvbBank reverb;
    normal.bankId = SOUND_BANK_LOOP;
    reverb.bankId = SOUND_BANK_LOOP_REVERB;
    for (int loop = 0; loop < nsAudio::clAudioDataManage::LOOP_TABLE_NUM; ++loop) {
        std::vector<double> const wave = LoopWave(loop);
        normal.tones.push_back(Tone(ToPcm(wave), BUS_SE2, true, true));
        reverb.tones.push_back(Tone(ToPcm(WithEcho(wave)), BUS_SE2, true, true));
    }
    stZvbBank other;
    other.bankId = SOUND_BANK_OTHER;
    other.tones.push_back(Tone(ToPcm(LoopWave(18)), BUS_SE2, true, true));
    return WriteBank(context, "LOOP.zvb", normal) && WriteBank(context, "LOOP_REV.zvb", reverb) &&
           WriteBank(context, "OTHER.zvb", other);
}

// The operator's speaker check plays one-shot 29 on the left speakers only, 30 on the right only
// and 28 on the two front speakers, so that a dead or swapped speaker is heard. Without a centre
// share the pan alone places them: 70 degrees lies midway between a front speaker (30) and the
// surround speaker behind it (110), and 0 between the front pair. Every other one-shot keeps the
// centre placement.
void SpeakerCheckPlacement(int oneshot, stZvbTone& tone) {
    float pan = 0.0f;
    if (oneshot == kSpeakerCheckLeft) {
        pan = -70.0f;
    } else if (oneshot == kSpeakerCheckRight) {
        pan = 70.0f;
    } else if (oneshot != kSpeakerCheckBoth) {
        return;
    }
    tone.SetFloat(nsToolkit::ZVB_PAN, pan);
    tone.SetFloat(nsToolkit::ZVB_CENTER_BALANCE, 0.0f);
}

bool WriteSpokenBanks(stContext const& context) {
    std::vector<std::string> texts;
    for (int n = 0; n < nsAudio::clAudioDataManage::ONESHOT_TABLE_NUM; ++n) texts.push_back(OneshotWords(n));
    for (int n = 0; n < kSoundEnvironmentTones; ++n) texts.push_back("ambience " + std::to_string(n));
    std::vector<std::vector<int16_t>> const words = Speak(texts);
    if (words.empty()) return false;
    stZvbBank oneshots;
    oneshots.bankId = SOUND_BANK_ONESHOT;
    for (int n = 0; n < nsAudio::clAudioDataManage::ONESHOT_TABLE_NUM; ++n) {
        bool const voice = n >= 109;
        bool const positioned = nsAudio::clAudioDataManage::GetOneshotWaveDescPtr(n)->positioned == 1;
        stZvbTone tone = Tone(words[static_cast<size_t>(n)], voice ? BUS_VOICE : BUS_SE, false, positioned);
        SpeakerCheckPlacement(n, tone);
        oneshots.tones.push_back(tone);
    }
    stZvbBank environment;
    environment.bankId = SOUND_BANK_ENVIRONMENT;
    for (int n = 0; n < kSoundEnvironmentTones; ++n) {
        // The sources that play while the car is near loop; the others sound once.
        bool const loop = n == 1 || n == 2 || n == 3 || n == 6;
        std::vector<int16_t> word = words[static_cast<size_t>(nsAudio::clAudioDataManage::ONESHOT_TABLE_NUM + n)];
        if (loop) word.resize(word.size() + kSoundSampleRate / 2, 0);
        environment.tones.push_back(Tone(word, BUS_SE2, loop, true));
    }
    return WriteBank(context, "SE_ONESHOT.zvb", oneshots) && WriteBank(context, "SE_ENVIRONMENT.zvb", environment);
}

// A course's environment sources: a few points and lines along its first straight.
std::string CourseSetData(int course) {
    nsToolkit::clByteWriter w;
    struct stRecord {
        uint32_t tone;
        int32_t kind;
        float start[3];
        float end[3];
        float radius;
        float height;
        float volume;
    };
    float const x = 100.0f * static_cast<float>(course);
    stRecord const records[] = {
        {1, 0, {x, 0, -50}, {0, 0, 0}, 40.0f, 10.0f, 1.0f},
        {2, 1, {x - 30, 0, -200}, {x + 30, 0, -200}, 30.0f, 10.0f, 0.8f},
        {10, 0, {x, 0, -400}, {0, 0, 0}, 25.0f, 8.0f, 1.0f},
        {11, 0, {x, 0, -600}, {0, 0, 0}, 25.0f, 8.0f, 1.0f},
    };
    w.i32(static_cast<int32_t>(sizeof records / sizeof records[0]));
    w.u32(0);
    w.u32(0);
    for (stRecord const& r : records) {
        w.u32(r.tone);
        w.i32(r.kind);
        for (float const v : r.start) w.f32(v);
        for (float const v : r.end) w.f32(v);
        w.f32(r.radius);
        w.f32(r.height);
        w.f32(r.volume);
        w.u32(0);
    }
    return w.bytes();
}

bool WriteSound(stContext const& context) {
    if (!WriteFile(context, std::string(kSampleDir) + "config.bin", SystemConfig())) return false;
    if (!WriteFile(context, std::string(kSampleDir) + "config_3d.bin", Config3D())) return false;
    if (!WriteFile(context, "data/csv/sound/total_volume.csv", TotalVolumeCsv())) return false;
    char const* const courses[] = {"chicago", "london", "sanfrancisco", "newyork"};
    for (int course = 1; course <= 4; ++course) {
        std::string const path = std::string("data/editor/sound_bin_file/ajust_game/") + courses[course - 1] + ".bin";
        if (!WriteFile(context, path, CourseSetData(course))) return false;
    }
    return WriteEngineBanks(context) && WriteLoopBanks(context) && WriteSpokenBanks(context);
}

}  // namespace

std::string OneshotWords(int oneshot) {
    if (oneshot == 0) return "credit quiet";
    std::string stem = nsAudio::clAudioDataManage::GetOneshotWaveDescPtr(oneshot)->name;
    stem = stem.substr(0, stem.find(".wav"));
    return Spelled(stem);
}

}  // namespace nsDataGen

DATAGEN_STEP("sound", nsDataGen::WriteSound);
