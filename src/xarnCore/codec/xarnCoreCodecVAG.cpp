/*
 * Decodes mono ADPCM blocks into 8-channel float frames, from data in memory or from a ring that
 * another thread fills. Init builds the state in the caller's area and must succeed before the
 * other calls. Decode unpacks one block at a time into fHistory and keeps unused samples there for
 * its next call, so requests need not match block borders. The ring position counts bytes fetched,
 * while nCursor counts samples played and is compared with nCurrentEnd to finish or loop.
 */
#include "xarnCore/codec/xarnCoreCodecVAG.h"

#include "xarnCore/codec/xarnCoreChunk.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// The end of a stream that does not loop: never reached.
constexpr uint32_t STREAM_NO_END_SAMPLES = 3221225444u;
constexpr float SCALE = 1.0f / 32768.0f;

XARN_CODEC_VAG_STATE& State(void* state) { return *static_cast<XARN_CODEC_VAG_STATE*>(state); }

// Rounds up, so that a partly used block counts whole: 28 samples give 1 block, 29 give 2. The sum
// is taken in 64 bits because adding 27 to a large count could overflow 32.
uint32_t BlocksFor(uint32_t samples) {
    return static_cast<uint32_t>((static_cast<uint64_t>(samples) + XARN_VAG_BLOCK_SAMPLES - 1) / XARN_VAG_BLOCK_SAMPLES);
}

// The ring positions of the end and of the loop start: whole blocks.
uint32_t EndBytes(XARN_CODEC_VAG_STATE const& s) {
    return BlocksFor(s.nCurrentEnd.load(std::memory_order_relaxed)) * XARN_VAG_BLOCK_BYTES;
}
uint32_t LoopBytes(XARN_CODEC_VAG_STATE const& s) { return BlocksFor(s.nLoopStart) * XARN_VAG_BLOCK_BYTES; }

void Output(float* out, float const* samples, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        float const value = samples[i] * SCALE;
        std::fill(out, out + XARN_FRAME_CHANNELS, value);
        out += XARN_FRAME_CHANNELS;
    }
}

}  // namespace

float const g_xarnVagFilter[XARN_VAG_FILTERS][2] = {
    {0.0f, 0.0f}, {0.9375f, 0.0f}, {1.796875f, -0.8125f}, {1.53125f, -0.859375f}, {1.90625f, -0.9375f}};

// Each sample is its scaled nibble plus a weighted sum of the two samples before it, so blocks
// must be decoded in order with the same predict array. With filter 1, a last sample of 100,
// nibble 1 and shift 8, the result is 16 + 93.75 = 109.75.
bool xarnCoreVagDecodeBlock(uint8_t const* block, float* predict, float* out) {
    int32_t const predictor = block[0] >> 4;
    int32_t const shift = block[0] & 0x0F;
    if (predictor >= XARN_VAG_FILTERS) {
        return false;
    }
    float const f0 = g_xarnVagFilter[predictor][0];
    float const f1 = g_xarnVagFilter[predictor][1];
    for (uint32_t i = 0; i < XARN_VAG_BLOCK_SAMPLES; ++i) {
        uint8_t const byte = block[2 + i / 2];
        // The low half of a byte is the earlier sample. Values 8 to 15 stand for -8 to -1, so 0xF
        // with shift 4 gives -4096 >> 4 = -256.
        int32_t const nibble = (i % 2 == 0) ? (byte & 0x0F) : (byte >> 4);
        int32_t const signedNibble = nibble >= 8 ? nibble - 16 : nibble;
        int32_t const delta = (signedNibble * 4096) >> shift;
        float const sample = static_cast<float>(delta) + f0 * predict[0] + f1 * predict[1];
        predict[1] = predict[0];
        predict[0] = sample;
        out[i] = sample;
    }
    return true;
}

int32_t xarnCoreCodecVAGInit(void* state, void const* header, uint32_t headerSize, void const* body,
                             uint32_t bodySize, bool stream, XARN_CODEC_INITIAL_ATTR* attr) {
    // Only the rate and loop fields are read, but the record must hold them.
    if (!header || headerSize < XARN_VAG_HEADER_SIZE) {
        return XARNC_ERROR_CODEC_INVALID_HEADER;
    }
    uint8_t const* const record = static_cast<uint8_t const*>(header);
    uint32_t const rate = xarnCoreReadU32(record + 16, true);
    uint32_t const loopStart = xarnCoreReadU32(record + 20, true);
    uint32_t const loopLength = xarnCoreReadU32(record + 24, true);
    uint8_t const* data = static_cast<uint8_t const*>(body);
    uint32_t size = bodySize;
    if (!data) {
        data = record + XARN_VAG_HEADER_SIZE;
        size = headerSize - XARN_VAG_HEADER_SIZE;
    }
    bool const loop = loopLength != 0;
    // Summed in 64 bits so that a large start and length cannot wrap to a small end; the limit
    // checked next also makes the later cast to 32 bits lossless.
    uint64_t const loopEnd = static_cast<uint64_t>(loopStart) + loopLength;
    if (rate == 0 || (loop && loopEnd > STREAM_NO_END_SAMPLES)) {
        return XARNC_ERROR_CODEC_INVALID_HEADER;
    }
    XARN_CODEC_VAG_STATE& s = *new (state) XARN_CODEC_VAG_STATE{};
    s.ring.pBuffer = const_cast<uint8_t*>(data);  // written only for a stream, whose ring the caller owns
    s.ring.nBufferSize = size;
    s.nLoopStart = loopStart;
    s.nLoopEnd = loop ? static_cast<uint32_t>(loopEnd) : size / XARN_VAG_BLOCK_BYTES * XARN_VAG_BLOCK_SAMPLES;
    s.ring.blLoop = loop;
    s.blStream = stream;
    uint32_t const wholeBlocks = size / XARN_VAG_BLOCK_BYTES;
    if (!stream) {
        // Resident data is read in place: the blocks up to the end must all be there.
        uint32_t const end = loop ? s.nLoopEnd : wholeBlocks * XARN_VAG_BLOCK_SAMPLES;
        if (BlocksFor(end) > wholeBlocks) {
            return XARNC_ERROR_CODEC_INVALID_HEADER;
        }
        s.nCurrentEnd.store(end, std::memory_order_relaxed);
    } else {
        uint32_t const end = loop ? s.nLoopEnd : STREAM_NO_END_SAMPLES;
        s.nCurrentEnd.store(end, std::memory_order_relaxed);
        // EndBytes needs nCurrentEnd, stored just above. A ring of whole blocks never splits a
        // block across its end, so Decode can read 16 bytes in one piece. Keeping it no larger
        // than the sound makes xarnCoreStreamRingReaderWrap count a wrap whenever a stream loops.
        s.ring.nBufferSize = std::min(wholeBlocks * XARN_VAG_BLOCK_BYTES, EndBytes(s));
        if (s.ring.nBufferSize == 0) {
            return XARNC_ERROR_CODEC_INVALID_HEADER;
        }
    }
    attr->nNumChannels = 1;
    attr->nSamplesPerSec = rate;
    attr->nLoopCnt = loop ? -1 : 0;
    return XARNC_OK;
}

void xarnCoreCodecVAGQuit(void*) {}

int32_t xarnCoreCodecVAGDecode(void* state, XARN_CODEC_RUNTIME_ATTR* request, uint32_t* flag) {
    XARN_CODEC_VAG_STATE& s = State(state);
    int32_t const need = std::max(request->nNeedSamples, 0);
    std::memset(request->pDecodeBuffer, 0, sizeof(float) * XARN_FRAME_CHANNELS * static_cast<size_t>(need));
    int32_t delivered = 0;
    while (delivered < need) {
        // Fetches a block when the last one is used up. A request for 40 samples on a fresh state
        // takes 28 from the first block and 12 from the second, leaving 16 for the next call.
        if (s.nNumHistories == 0) {
            uint8_t const* block = nullptr;
            uint32_t const position = xarnCoreStreamRingReaderBytes(s.ring);
            if (s.blStream) {
                if (!xarnCoreStreamRingHasData(s.ring, position, XARN_VAG_BLOCK_BYTES)) {
                    return delivered;  // the rest stays silent until the writer catches up
                }
                block = s.ring.pBuffer + xarnCoreStreamRingOffset(s.ring, position);
            } else if (static_cast<uint64_t>(position) + XARN_VAG_BLOCK_BYTES <= s.ring.nBufferSize) {
                block = s.ring.pBuffer + position;
            }
            // An end block, a missing block or a predictor outside the five filters ends the sound.
            if (!block || block[1] == XARN_VAG_FLAG_END || !xarnCoreVagDecodeBlock(block, s.fPredict, s.fHistory)) {
                *flag = XARN_DECODE_FINISHED;
                return delivered;
            }
            // fHistory now holds the samples, so the block's ring bytes can go back to the writer
            // before they are played.
            xarnCoreStreamRingSetReaderBytes(s.ring, position + XARN_VAG_BLOCK_BYTES);
            s.nNumHistories = XARN_VAG_BLOCK_SAMPLES;
        }
        // Read anew on each round, since the stream thread may lower the end during playback. If
        // nCursor is already there, left is 0 and nothing from the block just fetched is output.
        uint32_t const end = s.nCurrentEnd.load(std::memory_order_acquire);
        uint32_t const left = s.nCursor < end ? end - s.nCursor : 0;
        uint32_t const count =
            std::min({left, static_cast<uint32_t>(need - delivered), s.nNumHistories});
        Output(request->pDecodeBuffer + static_cast<size_t>(delivered) * XARN_FRAME_CHANNELS,
               s.fHistory + (XARN_VAG_BLOCK_SAMPLES - s.nNumHistories), count);
        s.nNumHistories -= count;
        s.nCursor += count;
        delivered += static_cast<int32_t>(count);
        if (s.nCursor >= end) {
            if (!s.ring.blLoop) {
                *flag = XARN_DECODE_FINISHED;
                return delivered;
            }
            // What remains of the last block lies past the end and is dropped. fPredict carries
            // over into the loop's first block, and the same call goes on filling the request from
            // there.
            xarnCoreStreamRingReaderWrap(s.ring, s.blStream, EndBytes(s), LoopBytes(s));
            s.nNumHistories = 0;
            s.nCursor = s.nLoopStart;
            *flag = XARN_DECODE_LOOPED;
            if (s.nLoopStart >= end) {
                return delivered;  // an empty loop would never deliver
            }
        }
    }
    return delivered;
}

uint32_t xarnCoreCodecVAGGetWritableStreamDataSize(void* state) {
    XARN_CODEC_VAG_STATE& s = State(state);
    return s.blStream ? xarnCoreStreamRingWritable(s.ring, EndBytes(s)) : 0;
}

uint32_t xarnCoreCodecVAGAddStreamData(void* state, void const* data, uint32_t size, uint32_t flag) {
    XARN_CODEC_VAG_STATE& s = State(state);
    uint32_t position = 0;
    if (!s.blStream || !xarnCoreStreamRingAdd(s.ring, data, size, EndBytes(s), LoopBytes(s), &position)) {
        return 0;
    }
    if (flag == XARN_STREAM_DATA_LAST) {
        // The sound ends with the last whole block written (a looping one keeps its loop).
        if (!s.ring.blLoop) {
            // A trailing partial block is left out: at 100 bytes the end is 6 blocks, or 168
            // samples. The end is stored before blFinished, so a reader that sees the finished
            // mark also sees the new end.
            s.nCurrentEnd.store(position / XARN_VAG_BLOCK_BYTES * XARN_VAG_BLOCK_SAMPLES, std::memory_order_release);
        }
        s.ring.blFinished.store(true, std::memory_order_release);
    }
    return size;
}

XARN_CODEC_INFO const g_xarnCoreCodecInfoVAG = {
    XARN_CODEC_VAG, 184, 144, xarnCoreCodecVAGInit, xarnCoreCodecVAGQuit, xarnCoreCodecVAGDecode,
    xarnCoreCodecVAGGetWritableStreamDataSize, xarnCoreCodecVAGAddStreamData, nullptr, nullptr};
