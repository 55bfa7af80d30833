/*
 * Turns one input into a selector byte and an image, runs a single sound parser over the image
 * and, once it is accepted, reads back what the parser hands out. WalkSoundData stops with false
 * at the first refusal; accepted banks go on to WalkBank, which follows the handle through the
 * bank manager to the memory manager and passes each block to Touch. Apart from the name list, the
 * contents are read but not judged, so a wrong pointer or size shows only as a memory error.
 * Managers and readers are built anew for each input, and the bus code is reset after use.
 */
#pragma once

#include "zvSound2/common/CzvSound2BankMgr.h"
#include "zvSound2/common/CzvSound2BankStringInfo.h"
#include "zvSound2/common/CzvSound2Config.h"
#include "zvSound2/common/CzvSound2Config3D.h"
#include "zvSound2/common/zvSnd2MemMgr.h"
#include "zvSound2/common/zvSound2Bus.h"
#include "zvSound2/common/zvSound2Error.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

// Drives the middleware's image parsers over one input. The first byte chooses the parser:
// 0 "config.bin" (then the bus graph built from it is walked from every bus), 1 "config_3d.bin",
// 2 a whole bank, 3 a split bank (header part up to nHdSize, the rest as body), 4 a bank-name
// list; the rest is the image. An accepted bank has every tone's record, format record and wave
// read. Returns whether the parser accepted the image.
namespace nsSoundDataWalk {

// Reads each byte of the range, so a block that reaches outside its buffer faults here. The sum
// wraps modulo 2^32, and a size of 0 leaves p unread.
inline uint32_t Touch(uint8_t const* p, size_t n) {
    uint32_t sum = 0;
    for (size_t i = 0; i < n; ++i) {
        sum += p[i];
    }
    return sum;
}

// The handle must come from a successful Register or RegisterSplit on these same banks, and mem
// must be the manager they were initialised with, since the tones' memory handles are looked up in
// it.
inline bool WalkBank(CzvSound2BankMgr& banks, zvSnd2MemMgr& mem, int32_t handle) {
    void* header = nullptr;
    banks.GetHeaderAddr(handle, &header);
    int32_t const tones = CzvSound2BankInfo::GetToneNum(header);
    uint32_t sum = 0;
    for (int32_t tone = 0; tone < tones; ++tone) {
        ZVS_SND2_MEM_ALLOC_INFO const& info = mem.GetMem(banks.GetMemHandle(handle, tone))->GetInfo();
        sum += Touch(info.pVoiceAttr, ZVD_SOUND2_BANK_FMT_OFFSET);
        // A tone may have no format record; its voice record and wave are read in either case.
        if (info.pFmt) {
            sum += Touch(info.pFmt, info.nFmtSize);
        }
        sum += Touch(info.pData, info.nSize);
        ZVS_SOUND2_BANK_VOICE_INFO const voice = zvSound2DecodeVoiceInfo(info.pVoiceAttr);
        sum += static_cast<uint32_t>(voice.attr.nToneNo);
    }
    return sum != 0xFFFFFFFFu || tones >= 0;
}

inline bool WalkSoundData(uint8_t const* data, size_t size) {
    if (size < 1) {
        return false;
    }
    uint8_t const kind = data[0];
    // An exactly sized copy, so that a read past the image is caught by the address sanitizer.
    std::vector<uint8_t> image(data + 1, data + size);
    size_t const n = image.size();
    // An input of just the selector byte reaches the parsers as a null pointer with size 0.
    uint8_t* const p = n ? image.data() : nullptr;
    switch (kind) {
        case 0: {
            auto config = std::make_unique<CzvSound2Config>();
            if (config->SetBinData(p, n) != ZVD_SOUND2_OK) {
                return false;
            }
            _zvSoundBusInit(config.get());
            for (uint32_t bus = 0; bus < 68; ++bus) {
                ZVS_SOUND_BUS_RETURN result;
                _zvSoundBusExec(bus, &result);
                zvSound2BusIsMute(bus);
            }
            // The bus code was given a raw pointer to config, which is freed on return, so it is
            // set to null first.
            _zvSoundBusInit(nullptr);
            return true;
        }
        case 1: {
            CzvSound2Config3DImage reader;
            if (reader.Open(p, n) != ZVD_SOUND2_OK) {
                return false;
            }
            ZVS_SOUND2_3D_CONFIG_PARAM set;
            // The type count comes from the image, so the loop stops at 64 whatever it claims;
            // zero or a negative count reads nothing.
            for (int32_t i = 0; i < reader.GetHeader().nTypeNum && i < 64; ++i) {
                reader.GetParam(i, &set);
            }
            return true;
        }
        case 2:
        case 3: {
            auto mem = std::make_unique<zvSnd2MemMgr>();
            auto banks = std::make_unique<CzvSound2BankMgr>();
            mem->Init(nullptr);
            banks->Init(mem.get());
            int32_t handle = -1;
            int32_t result;
            std::vector<uint8_t> header, body;
            if (kind == 2) {
                result = banks->Register(p, n, &handle);
            } else {
                // Little-endian header size at bytes 16 to 19: 40 00 00 00 in hex gives 64. An
                // image under 20 bytes has no such field and counts as 0.
                int32_t const split = n >= 20 ? static_cast<int32_t>(p[16] | (p[17] << 8) | (p[18] << 16) |
                                                                     (static_cast<uint32_t>(p[19]) << 24))
                                              : 0;
                // With n = 100, a split of 64 gives a 64-byte header and a 36-byte body. A split
                // of 0, a negative one or 200 makes the whole image the header and leaves the body
                // empty. Separate vectors keep a read past the header from landing unnoticed in
                // the body.
                size_t const at = split > 0 && static_cast<size_t>(split) <= n ? static_cast<size_t>(split) : n;
                header.assign(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(at));
                body.assign(image.begin() + static_cast<std::ptrdiff_t>(at), image.end());
                result = banks->RegisterSplit(header.empty() ? nullptr : header.data(), header.size(),
                                              body.empty() ? image.data() + n : body.data(), body.size(), &handle);
            }
            if (result != ZVD_SOUND2_OK) {
                return false;
            }
            WalkBank(*banks, *mem, handle);
            // Must run before the return: header and body were declared last, so they are
            // destroyed before banks and mem.
            banks->End();
            return true;
        }
        case 4: {
            int32_t const count = CzvSound2BankStringInfo::GetBankNum(p, n);
            if (count < 0) {
                return false;
            }
            bool all = true;
            for (int32_t i = 0; i < count && i < 4096; ++i) {
                char const* const name = CzvSound2BankStringInfo::GetBankNameIndex(p, n, i);
                // One missing name, or one of 32 characters or more, makes the result false, yet
                // the remaining lookups still run. An empty list gives true.
                all = all && name != nullptr && std::strlen(name) < 32;
                CzvSound2BankStringInfo::GetBankNameID(p, n, CzvSound2BankStringInfo::GetBankID(p, n, i));
            }
            return all;
        }
        default: return false;
    }
}

}  // namespace nsSoundDataWalk
