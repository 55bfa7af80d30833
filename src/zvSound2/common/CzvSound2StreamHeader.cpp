// The stream's header readers: they recognise the kind of sound from its first 1,024 bytes, fill
// the wave description and hand the voice its codec header and the stream buffer. Every field is
// read inside that area; a field that would lie beyond it counts as missing.

#include "zvSound2/common/CzvSound2Stream.h"

#include "xarnCore/codec/xarnCoreChunk.h"
#include "xarnCore/codec/xarnCoreCodecIS14.h"
#include "xarnCore/codec/xarnCoreCodecPCM.h"
#include "xarnCore/xarnCore.h"
#include "zvSound2/common/zvSound2BankFormat.h"
#include "zvSound2/common/zvSound2Bytes.h"
#include "zvSound2/common/zvSound2Error.h"

#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t AREA = CzvSound2Stream::HEADER_AREA_SIZE;
constexpr uint32_t CODEC_AT3P = XarnFourCC('A', 'T', '3', 'P');

// The array reference takes only literals of four characters plus the terminator. In "wav\0" the
// written-out zero is the fourth character, so that byte must be zero in the file too.
bool Is(uint8_t const* at, char const (&id)[5]) { return std::memcmp(at, id, 4) == 0; }

// Whether `bytes` bytes from `position` lie inside the header area.
bool Inside(uint64_t position, uint64_t bytes) { return position + bytes <= AREA; }

uint16_t BE16(uint8_t const* p) { return xarnCoreReadU16(p, false); }
uint32_t BE32(uint8_t const* p) { return xarnCoreReadU32(p, false); }

// The integer part of an 80-bit IEEE extended number (AIFF's sample rate); 0 when it is not a
// positive number below 2^32.
uint32_t ConvertFromIeeeExtended(uint8_t const* p) {
    // The low 15 bits are the exponent, biased by 16383; the top bit is the sign, tested below.
    uint32_t const exponent = ((p[0] & 0x7Fu) << 8) | p[1];
    uint64_t mantissa = 0;
    for (int i = 0; i < 8; ++i) {
        mantissa = (mantissa << 8) | p[2 + i];
    }
    // An exponent below 16383 means a value under 1, one above 16383 + 31 a value of 2^32 or more.
    // The limits also keep the shift below between 32 and 63.
    if ((p[0] & 0x80) != 0 || exponent < 16383 || exponent > 16383 + 31 || mantissa == 0) {
        return 0;
    }
    // The mantissa has its integer bit at the top, so the shift drops the fraction. For 48000 the
    // exponent is 16398 and the mantissa starts with 0xBB80: the shift is 63 - 15 = 48, which
    // leaves 0xBB80 = 48000.
    return static_cast<uint32_t>(mantissa >> (63 - (exponent - 16383)));
}

// 16-bit PCM of 1..6 channels, one frame per block: anything else would play as noise.
bool PlainPcm(uint32_t channels, uint32_t align, uint32_t rate) {
    // Stereo must have an align of 4, six channels 12. A pass also means that align is not zero,
    // so callers may divide by it afterwards.
    return channels >= 1 && channels <= static_cast<uint32_t>(CzvSound2Stream::CHANNEL_MAX) &&
           align == channels * 2 && rate > 0;
}

// Siren14 frames of 640 samples: bytes of the frames up to a sample position, as the codec counts.
// The codec's frame rounding, not a floor of the start: the reader must wrap at the frame where the decoder does.
uint64_t Is14Bytes(uint32_t blockAlign, uint32_t samples) {
    return xarnCoreIS14FrameBytes(blockAlign, samples);
}

}  // namespace

// Chooses the reader by the first four bytes. Lower-case tags mark a bank tone's voice record, the
// others the start of a sound file. Each reader fills a local stWave and ends in Submit, directly
// or through SubmitPcm, unless it refuses the sound first.
int32_t CzvSound2Stream::ReadHeader(uint8_t const* area) {
    if (Is(area, "wav\0") || Is(area, "vag\0") || Is(area, "at3\0") || Is(area, "is14")) {
        return ReadZvbHeader(area);
    }
    if (Is(area, "RIFF")) {
        return ReadRiffHeader(area);
    }
    if (Is(area, "VRIM")) {
        return Is(area + 8, "IS14") ? ReadIs14Header(area) : ZVD_SOUND2_ERROR_STREAM_UNSUPPORTED_FORMAT;
    }
    if (Is(area, "FORM")) {
        return ReadAiffHeader(area);
    }
    if (Is(area, "VAGp")) {
        return ReadVagHeader(area);
    }
    return ZVD_SOUND2_ERROR_STREAM_UNSUPPORTED_FORMAT;
}

// The last step of every reader. The description is stored before it is checked, so after a
// refusal the fields hold the refused sound's values, while the voice has been given nothing.
int32_t CzvSound2Stream::Submit(stWave const& w, void const* header, uint32_t size) {
    m_nChannels.store(w.nChannels);
    m_nSamplesPerSec.store(w.nSamplesPerSec);
    m_nDataLength.store(w.nDataLength);
    m_nDataAddr.store(w.nDataAddr);
    m_nLoopStart.store(w.nLoopStart);
    m_nLoopLength.store(w.nLoopLength);
    m_nFormat.store(w.nFormat);
    m_nBlockAlign.store(w.nBlockAlign);
    m_nSamplesPerBlock.store(w.nSamplesPerBlock);
    m_nLoopOffset.store(w.nLoopOffset);
    m_nTotalSamples.store(w.nTotalSamples);
    // A zero block geometry would divide by zero when the start position and buffer are counted.
    if (w.nFormat == 0 || w.nDataLength == 0 || w.nBlockAlign == 0 || w.nSamplesPerBlock == 0) {
        return ZVD_SOUND2_ERROR_STREAM_INVALID_FORMAT;
    }
    int32_t const result =
        xarnCoreVoiceSubmitStreamBuffer(m_nReqID.load(), w.nFormat, header, size, m_pBuffer, m_nBufferSize);
    return result < 0 ? ZVD_SOUND2_ERROR_STREAM_INVALID_FORMAT : ZVD_SOUND2_OK;
}

// stWave keeps the loop in bytes, but the PCM codec header wants frames. With 16-bit stereo, a
// loop start of 4000 bytes and a length of 16000 become 1000 and 4000.
int32_t CzvSound2Stream::SubmitPcm(stWave const& w) {
    uint8_t header[sizeof(XARNC_CODEC_PCM_HEADER)];
    // Only keeps the two divisions below defined; Submit still refuses a block align of zero.
    uint32_t const align = w.nBlockAlign == 0 ? 1 : w.nBlockAlign;
    uint32_t const fields[5] = {w.nChannels, w.nSamplesPerSec, w.nTotalSamples, w.nLoopStart / align,
                                w.nLoopLength / align};
    // The five words fill 20 bytes, so XARNC_CODEC_PCM_HEADER must not become smaller than that.
    for (int i = 0; i < 5; ++i) {
        zvSound2WriteU32(header + 4 * i, fields[i]);
    }
    return Submit(w, header, sizeof header);
}

int32_t CzvSound2Stream::ReadZvbHeader(uint8_t const* area) {
    ZVS_SOUND2_BANK_VOICE_INFO const info = zvSound2DecodeVoiceInfo(area);
    ZVS_SOUND2_BANK_VOICE_ATTR const& a = info.attr;
    ZVS_SOUND2_BANK_VOICE_DATA_SHEET const& sheet = info.sheet;
    stWave w;
    w.nDataLength = a.nWaveSize;
    // The tone's offset counts from the end of the bank header. A header of 2048 bytes and an
    // offset of 4096 put the data at 6144 from m_nOffset.
    w.nDataAddr = static_cast<uint32_t>(m_nBankHeaderSize) + a.nBankOffset;

    // Data sheet levels go to fields of their own, beside the ones set through the API, so loading
    // a tone does not overwrite the game's volume, pan or pitch. They are stored before the format
    // is checked and stay set if the tone is then refused.
    m_fCenter.store(sheet.fCenterBalance);
    m_nType3D.store(sheet.nType3D);
    m_fDataSheetVol.store(sheet.fVol);
    m_fDataSheetPan.store(sheet.fPan);
    m_fDataSheetStereoWide.store(sheet.fStereoWide);
    SetBus(sheet.nOutBus);
    m_fDataSheetFxVol.store(sheet.fFxSendVol);
    // There is no separate data sheet field for the bus, so the tone's effect bus replaces the
    // earlier one. The send level and bus are stored before _setFxVolume because it takes no
    // arguments and depends on the stream's fields.
    m_nFxBusNo.store(sheet.nFxSendBus);
    _setFxVolume();
    m_fDataSheetPitch.store(static_cast<float>(sheet.nPitch));
    m_fDataSheetLowPass.store(sheet.fLowPassFilter);
    m_fDataSheetHighPass.store(sheet.fHighPassFilter);
    if ((sheet.nFlag & 2) != 0) {
        xarnCoreVoiceSetBgm(m_nReqID.load(), true);
    }
    // Bit 0 allows pausing and bit 1 marks background music: a flag of 3 gives both, 0 gives
    // neither. Pausing is only switched off here, so a set bit leaves m_blPauseEnable as it was.
    if ((sheet.nFlag & 1) == 0) {
        m_blPauseEnable.store(false);
    }

    uint8_t const* const fmt = area + ZVD_SOUND2_BANK_FMT_OFFSET;
    if (Is(area, "wav\0")) {
        w.nFormat = XARN_CODEC_PCM;
        // The offsets are those of a RIFF "fmt " body: channels at 2, rate at 4, block align at
        // 12.
        w.nChannels = zvSound2ReadU16(fmt + 2);
        w.nSamplesPerSec = zvSound2ReadU32(fmt + 4);
        w.nBlockAlign = zvSound2ReadU16(fmt + 12);
        w.nSamplesPerBlock = 1;
        // Must come before the loop divisions, since it rules out a block align of zero.
        if (!PlainPcm(w.nChannels, w.nBlockAlign, w.nSamplesPerSec)) {
            return ZVD_SOUND2_ERROR_STREAM_INVALID_FORMAT;
        }
        // The bank gives the loop in bytes; dividing rounds it down to whole frames. With an align
        // of 4, a start of 10 becomes frame 2, byte 8. A length under one frame becomes 0 and the
        // tone plays without a loop.
        uint32_t const loopStart = a.nLoopStart / w.nBlockAlign;
        uint32_t const loopLength = a.nLoopLength / w.nBlockAlign;
        if (loopLength != 0) {
            // The voice wraps at the loop's end: the streamed data must end there too.
            uint64_t const end = (static_cast<uint64_t>(loopStart) + loopLength) * w.nBlockAlign;
            if (end > a.nWaveSize) {
                return ZVD_SOUND2_ERROR_STREAM_INVALID_FORMAT;
            }
            w.nLoopStart = loopStart * w.nBlockAlign;
            w.nLoopLength = loopLength * w.nBlockAlign;
            w.nDataLength = static_cast<uint32_t>(end);
        }
        // Counted after the cut, so a looped tone's total ends at the loop's end.
        w.nTotalSamples = w.nDataLength / w.nBlockAlign;
        return SubmitPcm(w);
    }
    if (Is(area, "is14")) {
        XarnIS14Format f;
        uint32_t const size = AREA - ZVD_SOUND2_BANK_FMT_OFFSET;
        if (!xarnCoreIS14ParseHeader(fmt, size, &f)) {
            return ZVD_SOUND2_ERROR_STREAM_INVALID_FORMAT;
        }
        w.nFormat = XARN_CODEC_IS14;
        w.nChannels = f.nNumChannels;
        w.nSamplesPerSec = f.nSamplesPerSec;
        w.nTotalSamples = f.nNumSamples;
        w.nBlockAlign = f.nBlockAlign;
        w.nSamplesPerBlock = XARN_IS14_FRAME_SAMPLES;
        // The codec header gives the loop in samples, the reader needs bytes of whole frames.
        // Without a loop, nDataLength stays the tone's full wave size.
        if (f.blLoop) {
            uint64_t const end = Is14Bytes(f.nBlockAlign, f.nLoopEnd);
            uint64_t const start = Is14Bytes(f.nBlockAlign, f.nLoopStart);
            if (end > a.nWaveSize || start >= end) {
                return ZVD_SOUND2_ERROR_STREAM_INVALID_FORMAT;
            }
            w.nLoopStart = static_cast<uint32_t>(start);
            w.nLoopLength = static_cast<uint32_t>(end - start);
            w.nDataLength = static_cast<uint32_t>(end);
        }
        return Submit(w, fmt, size);
    }
    return ZVD_SOUND2_ERROR_STREAM_INVALID_FORMAT;
}

int32_t CzvSound2Stream::ReadRiffHeader(uint8_t const* area) {
    if (!Is(area + 8, "WAVE")) {
        return ZVD_SOUND2_ERROR_STREAM_INVALID_FORMAT;
    }
    stWave w;
    bool haveFormat = false;
    bool haveData = false;
    uint32_t bits = 0;
    uint32_t tag = 0;
    uint32_t startSample = 0;
    uint32_t endSample = 0;
    bool loop = false;
    // The 64-bit position cannot wrap when a chunk claims a size near 4 GB; the walk simply ends.
    // A chunk of size 0 still moves it on by 8. The "data" chunk header has to start within the
    // area to be found.
    for (uint64_t position = 12; Inside(position, 8);) {
        uint8_t const* const chunk = area + position;
        uint32_t const size = zvSound2ReadU32(chunk + 4);
        // Eight bytes of chunk header and the 16 bytes that every "fmt " body has.
        if (Is(chunk, "fmt ") && Inside(position, 24)) {
            tag = zvSound2ReadU16(chunk + 8);
            w.nChannels = zvSound2ReadU16(chunk + 10);
            w.nSamplesPerSec = zvSound2ReadU32(chunk + 12);
            w.nBlockAlign = zvSound2ReadU16(chunk + 20);
            bits = zvSound2ReadU16(chunk + 22);
            w.nSamplesPerBlock = 1;
            if (tag == 0xFFFE) {
                w.nFormat = CODEC_AT3P;
                // A missing field gives 0, which Submit refuses as a block geometry.
                w.nSamplesPerBlock = Inside(position, 28) ? zvSound2ReadU16(chunk + 26) : 0;
            } else {
                // RIFF samples are little-endian, hence a different codec from the big-endian AIFF
                // samples. Any other tag lands here too and is sorted out by the tag check after
                // the walk.
                w.nFormat = XARN_CODEC_PCML;
            }
            haveFormat = true;
        } else if (Is(chunk, "smpl") && Inside(position, 60)) {
            // The first loop record follows 8 bytes of chunk header and 36 of sampler fields; its
            // start and end are its third and fourth words, at 52 and 56.
            startSample = zvSound2ReadU32(chunk + 52);
            endSample = zvSound2ReadU32(chunk + 56);
            loop = true;
        } else if (Is(chunk, "fact") && Inside(position, 20)) {
            w.nLoopOffset = zvSound2ReadU32(chunk + 16);
            // Only the AT3P path keeps this count; for PCM it is replaced by one taken from the
            // data length.
            w.nTotalSamples = zvSound2ReadU32(chunk + 8);
        } else if (Is(chunk, "data")) {
            w.nDataAddr = static_cast<uint32_t>(position + 8);
            w.nDataLength = size;
            haveData = true;
            // The walk stops here, so "fmt " and "smpl" count only when they come before the data.
            break;
        }
        position += 8ull + size;
    }
    if (!haveFormat || !haveData) {
        return ZVD_SOUND2_ERROR_STREAM_INVALID_FORMAT;
    }
    if (w.nFormat == CODEC_AT3P) {
        // The mixer has no codec for it: the submission is refused.
        uint8_t header[40] = {};
        std::memcpy(header, "RIFF", 4);
        zvSound2WriteU32(header + 4, 40);
        std::memcpy(header + 8, "WAVEfmt ", 8);
        zvSound2WriteU32(header + 16, 18);
        header[20] = 0xFE;
        header[21] = 0xFF;
        header[22] = static_cast<uint8_t>(w.nChannels);
        zvSound2WriteU32(header + 24, w.nSamplesPerSec);
        w.nDataAddr = 0;
        // The RIFF size leaves out its own tag and size word: a stored 1000 means a file of 1008
        // bytes, here described from its first byte.
        w.nDataLength = zvSound2ReadU32(area + 4) + 8;
        return Submit(w, header, sizeof header);
    }
    if (tag != 1 || bits != 16 || !PlainPcm(w.nChannels, w.nBlockAlign, w.nSamplesPerSec)) {
        return ZVD_SOUND2_ERROR_STREAM_INVALID_FORMAT;
    }
    if (loop) {
        // The end sample is exclusive; a loop must be non-empty and inside the data.
        uint64_t const start = static_cast<uint64_t>(startSample) * w.nBlockAlign;
        // With an align of 4, samples 1000 to 5000 give bytes 4000 to 20000: the loop length is
        // 16000, the data is cut to 20000 bytes and the total becomes 5000 frames.
        uint64_t const end = static_cast<uint64_t>(endSample) * w.nBlockAlign;
        if (end <= start || end > w.nDataLength) {
            return ZVD_SOUND2_ERROR_STREAM_INVALID_FORMAT;
        }
        w.nLoopStart = static_cast<uint32_t>(start);
        w.nLoopLength = static_cast<uint32_t>(end - start);
        w.nDataLength = static_cast<uint32_t>(end);
    }
    w.nTotalSamples = w.nDataLength / w.nBlockAlign;
    return SubmitPcm(w);
}

// The codec's parser supplies format and loop; the chunk walk is needed only to find where the
// sound data lies and how long it is.
int32_t CzvSound2Stream::ReadIs14Header(uint8_t const* area) {
    XarnIS14Format f;
    if (!xarnCoreIS14ParseHeader(area, AREA, &f)) {
        return ZVD_SOUND2_ERROR_STREAM_INVALID_FORMAT;
    }
    stWave w;
    w.nFormat = XARN_CODEC_IS14;
    w.nChannels = f.nNumChannels;
    w.nSamplesPerSec = f.nSamplesPerSec;
    w.nTotalSamples = f.nNumSamples;
    w.nBlockAlign = f.nBlockAlign;
    w.nSamplesPerBlock = XARN_IS14_FRAME_SAMPLES;
    // The container header counts 12 bytes; every chunk after it is padded to an even size.
    for (uint64_t position = 12; Inside(position, 8);) {
        uint8_t const* const chunk = area + position;
        uint32_t const size = BE32(chunk + 4);
        if (Is(chunk, "sdat")) {
            w.nDataAddr = static_cast<uint32_t>(position + 8);
            w.nDataLength = size;
            break;
        }
        position += 8ull + size + (size & 1u);
    }
    // Without an "sdat" chunk the length is still 0; the loop is skipped and Submit refuses the
    // sound.
    if (f.blLoop && w.nDataLength != 0) {
        uint64_t const end = Is14Bytes(f.nBlockAlign, f.nLoopEnd);
        uint64_t const start = Is14Bytes(f.nBlockAlign, f.nLoopStart);
        if (end > w.nDataLength || start >= end) {
            return ZVD_SOUND2_ERROR_STREAM_INVALID_FORMAT;
        }
        w.nLoopStart = static_cast<uint32_t>(start);
        w.nLoopLength = static_cast<uint32_t>(end - start);
        w.nDataLength = static_cast<uint32_t>(end);
    }
    return Submit(w, area, AREA);
}

int32_t CzvSound2Stream::ReadAiffHeader(uint8_t const* area) {
    if (!Is(area + 8, "AIFF")) {
        return ZVD_SOUND2_ERROR_STREAM_INVALID_FORMAT;
    }
    stWave w;
    uint32_t bits = 0;
    bool haveData = false;
    for (uint64_t position = 12; Inside(position, 8);) {
        uint8_t const* const chunk = area + position;
        uint32_t const size = BE32(chunk + 4);
        if (Is(chunk, "COMM") && Inside(position, 26)) {
            w.nFormat = XARN_CODEC_PCM;
            w.nSamplesPerBlock = 1;
            w.nChannels = BE16(chunk + 8);
            // The "COMM" body holds channels, a 4-byte frame count, bits and the 10-byte rate, 18
            // bytes in all. The frame count is passed over, as the total comes from the data
            // length.
            bits = BE16(chunk + 14);
            w.nSamplesPerSec = ConvertFromIeeeExtended(chunk + 16);
            // One block is one frame of every channel.
            w.nBlockAlign = w.nChannels * (bits / 8);
        } else if (Is(chunk, "SSND") && Inside(position, 16)) {
            // The offset word says how many bytes come before the first frame; they and the
            // block-size word are not sound.
            uint32_t const offset = BE32(chunk + 8);
            // The test for 8 comes first because size - 8 would otherwise wrap to a huge number
            // and let any offset through.
            if (size < 8 || offset > size - 8) {
                return ZVD_SOUND2_ERROR_STREAM_INVALID_FORMAT;
            }
            // With "COMM" alone in front, "SSND" starts at 38, so an offset of 0 puts the first
            // frame at byte 54.
            w.nDataAddr = static_cast<uint32_t>(position + 16 + offset);
            w.nDataLength = size - 8 - offset;
            haveData = true;
            break;
        }
        position += 8ull + size;
    }
    // No flag is needed for "COMM": if it did not come before the data, bits is still 0 and the
    // sound is refused.
    if (!haveData || bits != 16 || !PlainPcm(w.nChannels, w.nBlockAlign, w.nSamplesPerSec)) {
        return ZVD_SOUND2_ERROR_STREAM_INVALID_FORMAT;
    }
    w.nTotalSamples = w.nDataLength / w.nBlockAlign;
    // The big-endian samples go to the raw PCM codec with a header of their own.
    return SubmitPcm(w);
}

// The file header is 48 bytes, with big-endian size and rate at 12 and 16. The loop fields stay 0,
// so the sound is described as one without a loop.
int32_t CzvSound2Stream::ReadVagHeader(uint8_t const* area) {
    stWave w;
    w.nFormat = XARN_CODEC_VAG;
    w.nChannels = 1;
    w.nBlockAlign = 16;
    w.nSamplesPerBlock = 28;
    w.nSamplesPerSec = BE32(area + 16);
    w.nDataLength = BE32(area + 12);
    w.nDataAddr = 48;
    // Each 16-byte block decodes to 28 samples: 1600 bytes are 100 blocks, or 2800 samples.
    // Dividing first leaves out an incomplete last block.
    w.nTotalSamples = w.nDataLength / 16 * 28;
    if (w.nDataLength == 0) {
        return ZVD_SOUND2_ERROR_STREAM_INVALID_FORMAT;
    }
    // The codec gets a rebuilt header instead of the file's bytes: size and rate are written again
    // with zvSound2WriteU32, as in the other headers built here, and the rest stays zero.
    uint8_t header[64] = {};
    std::memcpy(header, "VAGp", 4);
    zvSound2WriteU32(header + 12, w.nDataLength);
    zvSound2WriteU32(header + 16, w.nSamplesPerSec);
    return Submit(w, header, sizeof header);
}
