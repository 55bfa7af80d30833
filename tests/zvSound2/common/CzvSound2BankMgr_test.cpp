/*
 * Builds sound banks in memory with the toolkit's writers, hands them to the bank manager and
 * checks handles, errors and decoded fields. Registering a bank takes one of 64 slots and one
 * memory descriptor per tone, and the descriptors point into the image, so the fixture keeps
 * images alive while the manager may use them. Damaged banks are good images that were cut short
 * or had bytes changed. The last tests read banks, wave format records and name lists straight
 * from their bytes, without a manager.
 */
#include "zvSound2/common/CzvSound2BankMgr.h"
#include "zvSound2/common/CzvSound2BankStringInfo.h"
#include "zvSound2/common/zvSnd2MemMgr.h"
#include "zvSound2/common/zvSound2Error.h"
#include "toolkit/ByteWriter.h"
#include "toolkit/SoundBankWriter.h"
#include "toolkit/SoundConfigWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using nsToolkit::stZvbBank;
using nsToolkit::stZvbTone;

// Tones differ in wave length, sample value, volume, output bus and channel count (odd tones are
// stereo), so a mix-up between them shows. Tone 0 loses its format record at the end, so tones
// must be at least 1.
stZvbBank SmallBank(int32_t id, int tones = 3) {
    stZvbBank bank;
    bank.bankId = id;
    for (int i = 0; i < tones; ++i) {
        stZvbTone tone;
        tone.fmt = nsToolkit::PcmFormatRecord(static_cast<uint16_t>(1 + i % 2), 22050);
        tone.wave = nsToolkit::BigEndianPcm(std::vector<int16_t>(static_cast<size_t>(10 + i), static_cast<int16_t>(i)));
        tone.SetFloat(nsToolkit::ZVB_VOL, -3.0f * static_cast<float>(i));
        tone.SetInt(nsToolkit::ZVB_OUT_BUS, i);
        bank.tones.push_back(tone);
    }
    bank.tones[0].fmt.clear();  // a tone without a format record
    return bank;
}

uint32_t Get32(std::string const& s, uint32_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        // Going through uint8_t matters where char is signed: a byte of 0x80 or more would
        // otherwise fill the upper bits with ones.
        v |= static_cast<uint32_t>(static_cast<uint8_t>(s[at + i])) << (8 * i);
    }
    return v;
}

// Takes the image by value, so the caller's copy stays good. Words are little-endian: 2049 is
// stored as the bytes 1, 8, 0, 0.
std::string Put32(std::string s, uint32_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        s[at + i] = static_cast<char>(v >> (8 * i));
    }
    return s;
}

class BankManager : public ::testing::Test {
protected:
    void SetUp() override {
        m_MemMgr->Init(nullptr);
        ASSERT_EQ(m_Mgr->Init(m_MemMgr.get()), ZVD_SOUND2_OK);
    }
    // Bank memory the manager points into: kept alive by the fixture.
    std::string& Keep(std::string image) {
        // Each string has its own heap object, so a reference returned earlier, and the bytes a
        // bank points to, stay put when the vector grows.
        m_Images.push_back(std::make_unique<std::string>(std::move(image)));
        return *m_Images.back();
    }
    int32_t Register(std::string& image, int32_t* handle = nullptr) {
        return m_Mgr->Register(&image[0], image.size(), handle);
    }
    // Declared ahead of m_Mgr, so it is destroyed after the manager, which was given its address
    // in Init.
    std::unique_ptr<zvSnd2MemMgr> m_MemMgr = std::make_unique<zvSnd2MemMgr>();
    std::unique_ptr<CzvSound2BankMgr> m_Mgr = std::make_unique<CzvSound2BankMgr>();
    std::vector<std::unique_ptr<std::string>> m_Images;
};

TEST_F(BankManager, RegisteredBankReadsBackEveryFieldAsWritten) {
    stZvbBank bank = SmallBank(42);
    bank.tones[1].ext = "vag";
    bank.tones[1].fileFormat = 2;
    bank.tones[1].randFlag = 5;
    bank.tones[1].loopStart = 4;
    bank.tones[1].loopLength = 8;
    bank.tones[1].attrFlag = 1;
    bank.tones[1].linkNum = 2;
    for (int w = 0; w < nsToolkit::ZVB_SHEET_WORDS; ++w) {
        bank.tones[1].sheet[w] = 0x01000000u + static_cast<uint32_t>(w);
    }
    std::string& image = Keep(nsToolkit::WriteZvb(bank));
    int32_t handle = -1;
    ASSERT_EQ(Register(image, &handle), ZVD_SOUND2_OK);
    EXPECT_EQ(handle, 0);

    void* header = nullptr;
    ASSERT_EQ(m_Mgr->GetHeaderAddr(handle, &header), ZVD_SOUND2_OK);
    ZVS_SOUND2_BANK_HEADER const h = CzvSound2BankInfo::GetHeaderInfo(header);
    EXPECT_EQ(h.nBankId, 42);
    EXPECT_EQ(h.nToneNum, 3);
    EXPECT_EQ(h.nTablePos, 32u);
    void const* body = nullptr;
    ASSERT_EQ(m_Mgr->GetBodyAddr(handle, &body), ZVD_SOUND2_OK);
    // In a one-piece bank the body follows the header part directly, nHdSize bytes into the image.
    EXPECT_EQ(static_cast<char const*>(body), image.data() + h.nHdSize);

    ZVS_SOUND2_BANK_VOICE_INFO const v = zvSound2DecodeVoiceInfo(CzvSound2BankInfo::GetVoiceInfo(header, 1));
    EXPECT_EQ(std::memcmp(&v.attr.nExtString, "vag", 4), 0);
    EXPECT_EQ(v.attr.nBankId, 42);
    EXPECT_EQ(v.attr.nToneNo, 1);
    EXPECT_EQ(v.attr.nFileFormat, 2);
    EXPECT_EQ(v.attr.nRandFlag, 5);
    EXPECT_EQ(v.attr.nWaveSize, bank.tones[1].wave.size());
    EXPECT_EQ(v.attr.nFmtChunkSize, 18);
    EXPECT_EQ(v.attr.nLoopStart, 4u);
    EXPECT_EQ(v.attr.nLoopLength, 8u);
    EXPECT_EQ(v.attr.nAttrFlag, 1);
    EXPECT_EQ(v.attr.nLinkNum, 2);
    uint32_t words[nsToolkit::ZVB_SHEET_WORDS];
    std::memcpy(words, &v.sheet, sizeof words);
    for (int w = 0; w < nsToolkit::ZVB_SHEET_WORDS; ++w) {
        EXPECT_EQ(words[w], bank.tones[1].sheet[w]) << w;
    }
    // The tone's descriptor points at its wave and format record.
    int32_t const block = m_Mgr->GetMemHandle(handle, 1);
    ASSERT_GE(block, 0);
    ZVS_SND2_MEM_ALLOC_INFO const& info = m_MemMgr->GetMem(block)->GetInfo();
    EXPECT_EQ(info.nSize, bank.tones[1].wave.size());
    EXPECT_EQ(std::string(reinterpret_cast<char const*>(info.pData), info.nSize), bank.tones[1].wave);
    EXPECT_EQ(std::string(reinterpret_cast<char const*>(info.pFmt), info.nFmtSize), bank.tones[1].fmt);
    EXPECT_EQ(zvSound2WaveGetChNum(1, info.pFmt), 2);
    // A tone with no format record has none.
    EXPECT_EQ(CzvSound2BankInfo::GetFmtAddr(header, 0), nullptr);
    EXPECT_EQ(m_MemMgr->GetMem(m_Mgr->GetMemHandle(handle, 0))->GetInfo().pFmt, nullptr);
    // The budget counts the body alone; the header part is not included.
    EXPECT_EQ(m_MemMgr->GetTotalMem(), static_cast<int32_t>(h.nBdSize));
}

TEST_F(BankManager, DamagedBanksGiveTheirErrorAndTakeNothing) {
    std::string const good = nsToolkit::WriteZvb(SmallBank(1));
    uint32_t const hdSize = Get32(good, 16);
    // The word at 32 + 4 is entry 1 of the table and gives the place of tone 1's record in the
    // image. Tone 0 has no format record, so tone 1 serves for the damaged offsets.
    uint32_t const record1 = Get32(good, 32 + 4);
    // Both the version and the byte order are wrong; the version error must win, so the version is
    // looked at first.
    std::string badBoth = good;
    badBoth[1] = 2;
    badBoth[2] = 2;
    badBoth[0] = 0;
    std::string badEndian = good;
    badEndian[0] = 0;
    std::string badVersion = good;
    badVersion[2] = 2;
    // Word offsets in the header: 12 tone count, 16 size of the header part, 24 table position. In
    // a voice record: 20 wave size, 24 wave position, 28 format position. 2049 is one above the
    // largest bank registered below, and 0xFFFFFFFF is -1 as a signed count. A table at hdSize - 4
    // has room for one entry of three. The wave position 0xFFFFFFF0 plus the wave's 22 bytes would
    // wrap to 6 in 32 bits and look as if it lay inside.
    struct Case {
        char const* what;
        std::string image;
        int32_t result;
    } const cases[] = {
        {"version 2.2 with a wrong byte order", badBoth, ZVD_SOUND2_ERROR_BANK_INVALID_VERSION},
        {"version 2.2", badVersion, ZVD_SOUND2_ERROR_BANK_INVALID_VERSION},
        {"byte order 0", badEndian, ZVD_SOUND2_ERROR_BANK_INVALID_ENDIAN},
        {"2049 tones", Put32(good, 12, 2049), ZVD_SOUND2_NG},
        {"negative tone count", Put32(good, 12, 0xFFFFFFFFu), ZVD_SOUND2_NG},
        {"shorter than its header", good.substr(0, 31), ZVD_SOUND2_NG},
        {"header part beyond the file", Put32(good, 16, static_cast<uint32_t>(good.size()) + 1), ZVD_SOUND2_NG},
        {"header part inside the header", Put32(good, 16, 8), ZVD_SOUND2_NG},
        {"table outside", Put32(good, 24, hdSize - 4), ZVD_SOUND2_NG},
        {"voice record outside", Put32(good, 36, hdSize - 100), ZVD_SOUND2_NG},
        {"format record outside", Put32(good, record1 + 28, 0x7FFFFFF0u), ZVD_SOUND2_NG},
        {"wave beyond the body", Put32(good, record1 + 24, 0xFFFFFFF0u), ZVD_SOUND2_NG},
        {"wave size beyond the body", Put32(good, record1 + 20, static_cast<uint32_t>(good.size())), ZVD_SOUND2_NG},
        {"truncated body", good.substr(0, good.size() - 16), ZVD_SOUND2_NG},
    };
    for (Case const& c : cases) {
        std::string& image = Keep(c.image);
        EXPECT_EQ(Register(image), c.result) << c.what;
        EXPECT_EQ(m_Mgr->GetRegisteredNum(), 0) << c.what;
        EXPECT_FALSE(m_MemMgr->GetMem(0)->IsAllocated()) << c.what;
        EXPECT_EQ(m_MemMgr->GetTotalMem(), 0) << c.what;
    }
}

TEST_F(BankManager, HandlesStatesAndSearch) {
    std::string& a = Keep(nsToolkit::WriteZvb(SmallBank(7)));
    std::string& b = Keep(nsToolkit::WriteZvb(SmallBank(7)));
    int32_t ha = -1, hb = -1;
    ASSERT_EQ(Register(a, &ha), ZVD_SOUND2_OK);
    ASSERT_EQ(Register(b, &hb), ZVD_SOUND2_OK);
    EXPECT_EQ(m_Mgr->SearchHandle(7), ha);  // the lower slot
    EXPECT_EQ(m_Mgr->SearchHandle(8), ZVD_SOUND2_ERROR_BANK_NOT_FOUND_ID);
    int32_t state = 0;
    ASSERT_EQ(m_Mgr->GetState(hb, &state), ZVD_SOUND2_OK);
    EXPECT_EQ(state, 3);  // never 1 to the caller
    // Handles run from 0 to 63. Out of that range gives the invalid handle error, a free slot
    // within it gives the not registered error, and the output is set to -1 in both cases.
    EXPECT_EQ(m_Mgr->GetState(64, &state), ZVD_SOUND2_ERROR_BANK_INVALID_HANDLE);
    EXPECT_EQ(state, -1);
    EXPECT_EQ(m_Mgr->GetState(0, nullptr), ZVD_SOUND2_ERROR_BANK_STATUS_NULL);
    int32_t id = 0;
    EXPECT_EQ(m_Mgr->GetID(5, &id), ZVD_SOUND2_ERROR_BANK_NOT_REGISTERED_HANDLE);
    EXPECT_EQ(id, -1);
    EXPECT_EQ(m_Mgr->GetID(-1, &id), ZVD_SOUND2_ERROR_BANK_INVALID_HANDLE);
    EXPECT_EQ(m_Mgr->GetMemHandle(ha, 3), ZVD_SOUND2_ERROR_VOICE_INVALID_TONE_NO);
    EXPECT_EQ(m_Mgr->GetMemHandle(ha, -1), ZVD_SOUND2_ERROR_VOICE_INVALID_TONE_NO);
    EXPECT_EQ(m_Mgr->GetMemHandle(9, 0), ZVD_SOUND2_ERROR_BANK_NOT_REGISTERED_HANDLE);
    // Create is told its slot, unlike Register, which looks for a free one; a used slot is
    // refused, not replaced.
    EXPECT_EQ(m_Mgr->Create(ha, &a[0], a.size(), nullptr, 0), ZVD_SOUND2_ERROR_BANK_USED_HANDLE);

    // Both banks with ID 7 are still registered, so releasing the five-tone bank must return
    // exactly its own share.
    int32_t const before = m_MemMgr->GetTotalMem();
    std::string& c = Keep(nsToolkit::WriteZvb(SmallBank(9, 5)));
    int32_t hc = -1;
    ASSERT_EQ(Register(c, &hc), ZVD_SOUND2_OK);
    ASSERT_EQ(m_Mgr->Release(hc), ZVD_SOUND2_OK);
    EXPECT_EQ(m_MemMgr->GetTotalMem(), before);
    EXPECT_EQ(m_Mgr->Release(hc), ZVD_SOUND2_ERROR_BANK_NOT_REGISTERED_HANDLE);
    EXPECT_EQ(m_Mgr->Release(64), ZVD_SOUND2_ERROR_BANK_INVALID_HANDLE);
    ASSERT_EQ(m_Mgr->ReleaseAll(), ZVD_SOUND2_OK);
    EXPECT_EQ(m_MemMgr->GetTotalMem(), 0);
    EXPECT_EQ(m_Mgr->GetRegisteredNum(), 0);
}

TEST_F(BankManager, PushAndPopWorkLikeAStack) {
    std::string& a = Keep(nsToolkit::WriteZvb(SmallBank(1)));
    std::string& b = Keep(nsToolkit::WriteZvb(SmallBank(2)));
    int32_t h = -1;
    ASSERT_EQ(m_Mgr->Push(&a[0], a.size(), &h), ZVD_SOUND2_OK);
    EXPECT_EQ(h, 0);
    ASSERT_EQ(m_Mgr->Push(&b[0], b.size(), &h), ZVD_SOUND2_OK);
    EXPECT_EQ(h, 1);
    ASSERT_EQ(m_Mgr->Pop(), ZVD_SOUND2_OK);
    EXPECT_EQ(m_Mgr->SearchHandle(2), ZVD_SOUND2_ERROR_BANK_NOT_FOUND_ID);
    EXPECT_EQ(m_Mgr->SearchHandle(1), 0);
    ASSERT_EQ(m_Mgr->Pop(), ZVD_SOUND2_OK);
    EXPECT_EQ(m_Mgr->Pop(), ZVD_SOUND2_ERROR_BANK_NO_BANK);

    // A split push without a body changes nothing.
    EXPECT_EQ(m_Mgr->PushSplit(&a[0], a.size(), nullptr, 0, &h), ZVD_SOUND2_ERROR_BANK_BODY_NULL);
    EXPECT_EQ(m_Mgr->GetPopHandle(), 0);
    // A push into a slot that a register took fails and leaves the cursor.
    ASSERT_EQ(Register(a), ZVD_SOUND2_OK);
    EXPECT_EQ(m_Mgr->Push(&b[0], b.size(), &h), ZVD_SOUND2_ERROR_BANK_USED_HANDLE);
    EXPECT_EQ(m_Mgr->GetPopHandle(), 0);
}

TEST_F(BankManager, SplitBankReadsItsWavesFromTheSeparateBody) {
    // Cutting at hdSize gives a header part and a body that work as they are; no offset has to be
    // patched for the split form.
    std::string const whole = nsToolkit::WriteZvb(SmallBank(3));
    uint32_t const hdSize = Get32(whole, 16);
    std::string& header = Keep(whole.substr(0, hdSize));
    std::string& body = Keep(whole.substr(hdSize));
    int32_t h = -1;
    ASSERT_EQ(m_Mgr->RegisterSplit(&header[0], header.size(), body.data(), body.size(), &h), ZVD_SOUND2_OK);
    // Both ends of the wave must lie in the separate string, not in the bytes after the header.
    ZVS_SND2_MEM_ALLOC_INFO const& info = m_MemMgr->GetMem(m_Mgr->GetMemHandle(h, 2))->GetInfo();
    EXPECT_GE(info.pData, reinterpret_cast<uint8_t const*>(body.data()));
    EXPECT_LE(info.pData + info.nSize, reinterpret_cast<uint8_t const*>(body.data()) + body.size());
    // The header is unchanged, but the body length passed in is 20 bytes short and no longer
    // covers what the header declares.
    EXPECT_EQ(m_Mgr->RegisterSplit(&header[0], header.size(), body.data(), body.size() - 20, &h), ZVD_SOUND2_NG);
}

TEST_F(BankManager, FullTablesAndExhaustedDescriptorsAreRefusedCleanly) {
    // One tone per bank keeps descriptors plentiful, so the 64 slots run out first. The same image
    // may be registered many times.
    std::string& one = Keep(nsToolkit::WriteZvb(SmallBank(1, 1)));
    for (int i = 0; i < 64; ++i) {
        ASSERT_EQ(Register(one), ZVD_SOUND2_OK) << i;
    }
    EXPECT_EQ(Register(one), ZVD_SOUND2_ERROR_BANK_NOT_HANDLESPACE);
    m_Mgr->ReleaseAll();
    for (int i = 0; i < 64; ++i) {
        ASSERT_EQ(m_Mgr->Push(&one[0], one.size(), nullptr), ZVD_SOUND2_OK);
    }
    EXPECT_EQ(m_Mgr->Push(&one[0], one.size(), nullptr), ZVD_SOUND2_ERROR_BANK_NOT_HANDLESPACE);
    m_Mgr->ReleaseAll();

    // Two banks of 2048 tones take 4096 descriptors; a third bank's tones find none, and the
    // blocks it had taken are given back.
    std::string& big = Keep(nsToolkit::WriteZvb(SmallBank(5, 2048)));
    ASSERT_EQ(Register(big), ZVD_SOUND2_OK);
    ASSERT_EQ(Register(big), ZVD_SOUND2_OK);
    EXPECT_EQ(Register(one), ZVD_SOUND2_ERROR_BANK_MEMMGR_ALLOC_FAILED);
    EXPECT_EQ(m_Mgr->GetRegisteredNum(), 2);
    // Bank 1 gives back its 2048 descriptors, so a small bank fits again.
    ASSERT_EQ(m_Mgr->Release(1), ZVD_SOUND2_OK);
    EXPECT_EQ(Register(one), ZVD_SOUND2_OK);

    // A body that would pass the 512 MiB budget.
    m_Mgr->ReleaseAll();
    // 0x20000001 is 512 MiB plus one byte. The image itself is tiny: the body size stated at
    // offset 20 is enough for the budget to refuse it.
    std::string& huge = Keep(Put32(nsToolkit::WriteZvb(SmallBank(6, 1)), 20, 0x20000001u));
    EXPECT_EQ(Register(huge), ZVD_SOUND2_ERROR_BANK_OVERFLOW_MEMSIZE);
    EXPECT_FALSE(m_MemMgr->GetMem(0)->IsAllocated());  // its descriptor was given back
}

TEST(BankInfo, AccessorsAndInPlaceSetters) {
    std::string image = nsToolkit::WriteZvb(SmallBank(11));
    void* const header = &image[0];
    EXPECT_EQ(CzvSound2BankInfo::GetEndian(header), 1);
    EXPECT_EQ(CzvSound2BankInfo::GetMajorVersion(header), 2);
    EXPECT_EQ(CzvSound2BankInfo::GetMinorVersion(header), 1);
    EXPECT_EQ(CzvSound2BankInfo::GetBankID(nullptr), -1);
    EXPECT_EQ(CzvSound2BankInfo::GetHeaderFileSize(nullptr), 0);
    uint32_t size = 99;
    EXPECT_EQ(CzvSound2BankInfo::GetWaveSize(header, 3, &size), ZVD_SOUND2_NG);
    EXPECT_EQ(size, 0u);
    int32_t fmt = 0;
    EXPECT_EQ(CzvSound2BankInfo::GetFmtChunkSize(header, -1, &fmt), ZVD_SOUND2_NG);
    EXPECT_EQ(fmt, -1);
    // Setters write into the image itself, so the getters and the decoder read the new value from
    // the same bytes.
    ASSERT_EQ(CzvSound2BankInfo::SetWaveSize(header, 2, 6), ZVD_SOUND2_OK);
    ASSERT_EQ(CzvSound2BankInfo::GetWaveSize(header, 2, &size), ZVD_SOUND2_OK);
    EXPECT_EQ(size, 6u);
    ASSERT_EQ(CzvSound2BankInfo::SetVol(header, 2, -7.5f), ZVD_SOUND2_OK);
    EXPECT_EQ(zvSound2DecodeVoiceInfo(CzvSound2BankInfo::GetVoiceInfo(header, 2)).sheet.fVol, -7.5f);
    EXPECT_EQ(CzvSound2BankInfo::SetVol(header, 3, 0.0f), ZVD_SOUND2_NG);
    // Changes the stated size only; the image keeps its length.
    ASSERT_EQ(CzvSound2BankInfo::SetBodyFileSize(header, 1234), ZVD_SOUND2_OK);
    EXPECT_EQ(CzvSound2BankInfo::GetBodyFileSize(header), 1234u);
    EXPECT_EQ(CzvSound2BankInfo::SetBodyFileSize(nullptr, 1), ZVD_SOUND2_NG);
}

TEST(WaveChannels, ComeFromEachFormatsRecord) {
    // One buffer serves several formats, as the channel count does not sit in the same place for
    // each; different values keep the places apart.
    uint8_t fmt[24] = {};
    fmt[2] = 2;    // PCM channels
    fmt[8] = 6;    // format 6 channel word
    fmt[23] = 1;   // big-endian 16-bit at 22
    EXPECT_EQ(zvSound2WaveGetChNum(1, fmt), 2);
    EXPECT_EQ(zvSound2WaveGetChNum(3, fmt), 2);
    EXPECT_EQ(zvSound2WaveGetChNum(2, fmt), 1);
    EXPECT_EQ(zvSound2WaveGetChNum(5, fmt), 1);
    EXPECT_EQ(zvSound2WaveGetChNum(6, fmt), 6);
    EXPECT_EQ(zvSound2WaveGetChNum(7, fmt), 1);
    EXPECT_EQ(zvSound2WaveGetChNum(4, fmt), -1);
}

// Image layout: a 16-byte header with the entry count at 4, then 48 bytes per entry: the ID, 12
// reserved bytes and a name field of 32. Entry i starts at 16 + 48 * i.
std::string NameList(std::vector<std::pair<int32_t, std::string>> const& entries) {
    nsToolkit::clByteWriter w;
    w.u8(1);
    w.reserve(3);
    w.i32(static_cast<int32_t>(entries.size()));
    w.i32(0);
    w.i32(32);
    for (auto const& e : entries) {
        w.i32(e.first);
        w.reserve(12);
        uint32_t const at = w.reserve(32);
        // A name of 32 characters fills the field and leaves no zero behind it, which the
        // unterminated case below needs.
        for (size_t i = 0; i < e.second.size() && i < 32; ++i) {
            w.patch8(at + static_cast<uint32_t>(i), static_cast<uint8_t>(e.second[i]));
        }
    }
    return w.bytes();
}

TEST(BankNameList, FindsNamesByIdAndIndexWithinTheImage) {
    std::string const list = NameList({{3, "SE_ONESHOT"}, {5, "BGM"}, {3, "DUPLICATE"}});
    EXPECT_EQ(CzvSound2BankStringInfo::GetBankNum(list.data(), list.size()), 3);
    // ID 3 occurs twice; the search by ID returns the first, while index 2 still reaches the
    // second.
    EXPECT_STREQ(CzvSound2BankStringInfo::GetBankNameID(list.data(), list.size(), 3), "SE_ONESHOT");
    EXPECT_STREQ(CzvSound2BankStringInfo::GetBankNameIndex(list.data(), list.size(), 1), "BGM");
    EXPECT_EQ(CzvSound2BankStringInfo::GetBankID(list.data(), list.size(), 2), 3);
    EXPECT_EQ(CzvSound2BankStringInfo::GetBankNameIndex(list.data(), list.size(), 3), nullptr);
    EXPECT_EQ(CzvSound2BankStringInfo::GetBankID(list.data(), list.size(), -1), -1);
    EXPECT_EQ(CzvSound2BankStringInfo::GetBankNameID(list.data(), list.size(), 9), nullptr);
    EXPECT_EQ(CzvSound2BankStringInfo::GetBankNum(nullptr, 0), -1);
    // A list that promises more entries than it holds: the missing ones do not exist.
    std::string const cut = list.substr(0, 16 + 48 + 20);
    EXPECT_STREQ(CzvSound2BankStringInfo::GetBankNameIndex(cut.data(), cut.size(), 0), "SE_ONESHOT");
    EXPECT_EQ(CzvSound2BankStringInfo::GetBankNameIndex(cut.data(), cut.size(), 1), nullptr);
    EXPECT_EQ(CzvSound2BankStringInfo::GetBankNameID(cut.data(), cut.size(), 5), nullptr);
    // A name that fills its field without a terminating zero is not read past its field.
    std::string const unterminated = NameList({{1, std::string(32, 'A')}});
    EXPECT_EQ(CzvSound2BankStringInfo::GetBankNameIndex(unterminated.data(), unterminated.size(), 0), nullptr);
}

TEST(ToneNameFile, EntriesSitAtTheirFieldOffsets) {
    nsToolkit::stToneNames names;
    names.bankId = 12;
    names.bankName = "SE_ONESHOT";
    names.names = {{"tone0", "wave0"}, {"tone1", "wave1"}, {"coin", "coin_wave"}};
    std::string const file = nsToolkit::WriteToneNames(names);
    // 64 bytes of header, then 48 per tone: 16 for the tone name and 32 for the wave name. Entry 2
    // therefore starts at 64 + 2 * 48 = 160 and its wave name at 176.
    ASSERT_EQ(file.size(), 64u + 3u * 48u);
    EXPECT_EQ(file[0], 1);
    EXPECT_EQ(Get32(file, 4), 12u);
    EXPECT_EQ(Get32(file, 8), 3u);
    EXPECT_EQ(Get32(file, 12), file.size());
    EXPECT_EQ(Get32(file, 16), 16u);
    EXPECT_EQ(Get32(file, 20), 32u);
    EXPECT_STREQ(file.c_str() + 32, "SE_ONESHOT");
    EXPECT_STREQ(file.c_str() + 160, "coin");  // entry 2's tone name
    EXPECT_STREQ(file.c_str() + 176, "coin_wave");
}

}  // namespace
