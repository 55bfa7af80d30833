/*
 * Serialises three kinds of sound settings into byte strings: the mixing configuration, the 3D
 * parameter sets and the tone-name list. Each function writes a fixed header and then its records
 * in order. Where a size or position is not yet known, a placeholder is written and patched later
 * from the writer's current size, so the order of the writes decides the layout.
 */
#include "toolkit/SoundConfigWriter.h"

#include "toolkit/ByteWriter.h"

namespace nsToolkit {

namespace {

// Writes text into a field of fixed length and keeps the last byte as a terminator, so a 32-byte
// field takes at most 31 characters and longer text is cut. A length of zero writes nothing.
void Field(clByteWriter& w, std::string const& text, uint32_t length) {
    uint32_t const at = w.reserve(length);
    for (uint32_t i = 0; i + 1 < length && i < text.size(); ++i) {
        w.patch8(at + i, static_cast<uint8_t>(text[i]));
    }
}

}  // namespace

std::string WriteSoundConfig(stSoundConfig const& c) {
    clByteWriter w;
    w.put("ZCFG", 4);
    w.u8(1);
    w.u8(2);
    w.u8(3);
    w.u8(0);
    uint32_t const fileSizeAt = w.u32(0);
    uint32_t const commonAt = w.u32(0);
    // Seven pairs of count and position, starting at offset 16. Section 4, for example, has its
    // count at 48 and its position at 52.
    uint32_t const sections = w.reserve(7 * 8);
    w.reserve(8);
    w.patch32(commonAt, w.size());
    for (float f : {c.headRoom, c.zeroLevel, c.downmixRearVolOfs, c.progVolTargetGain, c.progVolTargetPoint,
                    c.wiiControllerGain}) {
        w.f32(f);
    }
    w.u32(0);
    w.u32(0);
    // Records the current size as the section's position, so it must be called just before that
    // section's records are written. An empty section gets count 0 and the position where the next
    // one starts.
    auto begin = [&](int section, size_t count) {
        w.patch32(sections + 8 * section, static_cast<uint32_t>(count));
        w.patch32(sections + 8 * section + 4, w.size());
    };
    begin(0, c.buses.size());
    for (auto const& b : c.buses) {
        w.i32(b.next);
        w.f32(b.vol);
        w.f32(b.pan);
        w.i32(b.pitch);
    }
    begin(1, c.fxBuses.size());
    for (auto const& f : c.fxBuses) {
        w.i32(f.next);
        w.f32(f.vol);
        w.i32(f.fxType);
        w.u32(0);
    }
    begin(2, c.fxPresets.size());
    for (int32_t preset : c.fxPresets) {
        w.i32(preset);
        // Pads the record to 16 bytes, the same size as a bus or group record.
        w.reserve(12);
    }
    begin(3, c.groups.size());
    for (auto const& g : c.groups) {
        w.i32(g.voiceNum);
        w.i32(g.aheadFlag);
        w.reserve(8);
    }
    begin(4, c.outputModes.size());
    for (auto const& mode : c.outputModes) {
        for (int32_t angle : mode) {
            w.i32(angle);
        }
    }
    begin(5, c.comps.size());
    for (auto const& k : c.comps) {
        w.i32(k.inputBus);
        w.i32(k.compBus);
        w.f32(k.threshold);
        w.f32(k.attack);
        w.f32(k.release);
        w.f32(k.gain);
        w.reserve(8);
    }
    begin(6, c.mics.size());
    for (auto const& m : c.mics) {
        for (float level : m.angleVol) {
            w.f32(level);
        }
        w.f32(m.gain);
    }
    w.patch32(fileSizeAt, w.size());
    return w.bytes();
}

std::string WriteSound3DConfig(stSound3DConfig const& c) {
    clByteWriter w;
    w.put("Z3DC", 4);
    w.u8(1);
    w.u8(2);
    w.u8(3);
    w.u8(0);
    w.i32(static_cast<int32_t>(c.sets.size()));
    w.u32(c.structSize);
    w.f32(c.gameRange);
    w.f32(c.sonicSpeed);
    w.f32(c.dopplerLimit);
    w.f32(c.dynamicsBoostRate);
    for (auto const& set : c.sets) {
        uint32_t const start = w.size();
        for (float f : set) {
            w.f32(f);
        }
        // A stride of 320 adds 16 zero bytes after each set. The test also keeps the unsigned
        // subtraction from wrapping when the stride is below 304.
        if (c.structSize > 304) {
            w.reserve(c.structSize - (w.size() - start));
        }
    }
    return w.bytes();
}

// The two name lengths go into the header and also set the field widths, so they must not be
// negative. With the defaults, entries start at offset 64 and take 48 bytes each.
std::string WriteToneNames(stToneNames const& n) {
    clByteWriter w;
    w.u8(1);
    w.reserve(3);
    w.i32(n.bankId);
    w.i32(static_cast<int32_t>(n.names.size()));
    uint32_t const fileSizeAt = w.u32(0);
    w.i32(n.toneNameLength);
    w.i32(n.waveNameLength);
    w.reserve(8);
    Field(w, n.bankName, 32);
    for (auto const& entry : n.names) {
        Field(w, entry.first, static_cast<uint32_t>(n.toneNameLength));
        Field(w, entry.second, static_cast<uint32_t>(n.waveNameLength));
    }
    // The size covers the whole file, header included, so it is patched last.
    w.patch32(fileSizeAt, w.size());
    return w.bytes();
}

}  // namespace nsToolkit
