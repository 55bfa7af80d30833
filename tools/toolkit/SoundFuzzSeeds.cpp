/*
 * Makes a set of named byte strings for exercising the sound file readers. Well-formed images come
 * from the bank and configuration writers or from a small name-list builder; the malformed ones
 * are mostly copies with a field overwritten or the end cut off. Nearly every seed starts with one
 * extra byte that tells which kind of image follows. Patch offsets count from the start of the
 * image, so patches are applied before that byte is added, and they must be kept in step with the
 * writers' layouts.
 */
#include "toolkit/SoundFuzzSeeds.h"

#include "toolkit/ByteWriter.h"
#include "toolkit/SoundBankWriter.h"
#include "toolkit/SoundConfigWriter.h"

#include <cstdint>

namespace nsToolkit {

namespace {

// Reads a little-endian word. The cast to uint8_t stops a byte of 0x80 or more from being
// sign-extended over the higher bits. The caller must make sure that four bytes exist at the
// offset.
uint32_t Get32(std::string const& s, uint32_t at) {
    uint32_t v = 0;
    for (uint32_t i = 0; i < 4; ++i) {
        v |= static_cast<uint32_t>(static_cast<uint8_t>(s[at + i])) << (8 * i);
    }
    return v;
}

// Takes the string by value, so the caller's image stays intact and can serve for many variants.
std::string Put32(std::string s, uint32_t at, uint32_t v) {
    for (uint32_t i = 0; i < 4; ++i) {
        s[at + i] = static_cast<char>(v >> (8 * i));
    }
    return s;
}

std::string Kind(char kind, std::string const& image) { return std::string(1, kind) + image; }

// Puts at least one entry in every section. The buses form a chain from 2 to 1 to 0, which ends at
// -1.
stSoundConfig SeedConfig() {
    stSoundConfig c;
    c.buses = {{-1, 0.0f, 0.0f, 0}, {0, -3.0f, 10.0f, 50}, {1, -6.0f, 0.0f, 0}};
    c.fxBuses = {{0, -10.0f, 0}};
    c.fxPresets = {1};
    c.groups = {{8, 0}};
    c.outputModes = {{-30, 30, 0, 0, -110, 110, 0, 0}};
    c.comps = {{2, 0, -20.0f, 0.5f, 1.0f, -6.0f}};
    c.mics = {{{0, -1, -2, -3, -4, -5, -6}, 0.0f}};
    return c;
}

stZvbBank SeedBank() {
    stZvbBank bank;
    bank.bankId = 3;
    for (int i = 0; i < 3; ++i) {
        stZvbTone tone;
        tone.fmt = i == 1 ? std::string() : PcmFormatRecord(1, 22050);
        // The waves are 40, 54 and 68 bytes long; none is a multiple of 16, so each one is
        // followed by padding. The middle tone has no format record.
        tone.wave = BigEndianPcm(std::vector<int16_t>(static_cast<size_t>(20 + 7 * i), static_cast<int16_t>(100 * i)));
        bank.tones.push_back(tone);
    }
    return bank;
}

// The count is written as given and not checked against the names, so the two can disagree. The
// header takes 16 bytes and each entry 48: a count of 3 with two names gives 112 bytes where 160
// would be needed.
std::string NameList(int32_t count, std::vector<std::string> const& names) {
    clByteWriter w;
    w.u8(1);
    w.reserve(3);
    w.i32(count);
    w.i32(0);
    w.i32(32);
    int32_t id = 10;
    for (std::string const& name : names) {
        w.i32(id++);
        w.reserve(12);
        w.put(name.data(), name.size() < 32 ? name.size() : 32);
        // A name of 32 characters fills the field and leaves no zero byte after it.
        w.reserve(name.size() < 32 ? static_cast<uint32_t>(32 - name.size()) : 0);
    }
    return w.bytes();
}

}  // namespace

std::vector<std::pair<std::string, std::string>> SoundFuzzSeeds() {
    std::string const config = WriteSoundConfig(SeedConfig());
    stSoundConfig loop = SeedConfig();
    // Bus 0 now leads to 2, 2 to 1 and 1 back to 0, so the chain never ends.
    loop.buses[0].next = 2;
    stSound3DConfig c3;
    c3.sets.resize(2);
    c3.sets[1][0] = 5.0f;
    std::string const config3d = WriteSound3DConfig(c3);
    stSound3DConfig wide = c3;
    wide.structSize = 320;
    std::string const bank = WriteZvb(SeedBank());
    // The first table entry follows the 32-byte header. With three tones the table ends at 44,
    // which is where the first record begins; its wave offset is at +24 and its format size at
    // +28.
    uint32_t const record0 = Get32(bank, 32);
    std::string badVersion = bank;
    badVersion[2] = 2;
    std::string badEndian = bank;
    badEndian[0] = 0;
    std::string configVersion = config;
    configVersion[6] = 1;
    // Cutting 20 bytes from the bank removes the 12 bytes of final padding and the last 8 bytes of
    // the third wave; cutting 12 or fewer would leave the waves whole. The set count 0x40000000
    // times the 304-byte stride is a multiple of 2 to the power 32, so a 32-bit product would wrap
    // to zero.
    return {
        {"ok_config.bin", Kind(0, config)},
        {"ok_config_empty.bin", Kind(0, WriteSoundConfig(stSoundConfig()))},
        {"bad_config_version.bin", Kind(0, configVersion)},
        {"bad_config_65_buses.bin", Kind(0, Put32(config, 16, 65))},
        {"bad_config_loop.bin", Kind(0, WriteSoundConfig(loop))},
        {"bad_config_truncated.bin", Kind(0, config.substr(0, config.size() - 4))},
        {"bad_config_offset.bin", Kind(0, Put32(config, 52, 0xFFFFFFF0u))},
        {"bad_config_header_cut.bin", Kind(0, config.substr(0, 40))},
        {"ok_config3d.bin", Kind(1, config3d)},
        {"ok_config3d_stride.bin", Kind(1, WriteSound3DConfig(wide))},
        {"bad_config3d_cut.bin", Kind(1, config3d.substr(0, config3d.size() - 1))},
        {"bad_config3d_stride.bin", Kind(1, Put32(config3d, 12, 16))},
        {"bad_config3d_count.bin", Kind(1, Put32(config3d, 8, 0x40000000u))},
        {"ok_bank.bin", Kind(2, bank)},
        {"ok_bank_split.bin", Kind(3, bank)},
        {"ok_bank_empty.bin", Kind(2, WriteZvb(stZvbBank()))},
        {"bad_bank_2049_tones.bin", Kind(2, Put32(bank, 12, 2049))},
        {"bad_bank_table_outside.bin", Kind(2, Put32(bank, 24, 0x7FFFFFF0u))},
        {"bad_bank_record_outside.bin", Kind(2, Put32(bank, 32, static_cast<uint32_t>(bank.size())))},
        {"bad_bank_wave_outside.bin", Kind(2, Put32(bank, record0 + 24, 0xFFFFFFF0u))},
        {"bad_bank_fmt_outside.bin", Kind(2, Put32(bank, record0 + 28, 0x7FFFFFFFu))},
        {"bad_bank_truncated.bin", Kind(2, bank.substr(0, bank.size() - 20))},
        {"bad_bank_split_body_short.bin", Kind(3, bank.substr(0, bank.size() - 20))},
        {"bad_bank_version.bin", Kind(2, badVersion)},
        {"bad_bank_endian.bin", Kind(2, badEndian)},
        {"bad_bank_head_only.bin", Kind(2, bank.substr(0, 20))},
        {"ok_names.bin", Kind(4, NameList(2, {"SE_ONESHOT", "BGM"}))},
        {"bad_names_count_past_end.bin", Kind(4, NameList(3, {"SE_ONESHOT", "BGM"}))},
        {"bad_names_unterminated.bin", Kind(4, NameList(1, {std::string(32, 'N')}))},
        {"bad_names_cut.bin", Kind(4, std::string("\x01\x00\x00", 3))},
        {"bad_empty.bin", std::string()},
        {"bad_kind.bin", Kind(9, config)},
    };
}

}  // namespace nsToolkit
