// The merge summaries of the stored players: the judge bitstream, bit for bit, what writing one
// does to the record, and what reading one builds.
#include "game/ghost/stGhostNonPinPlayerData.h"
#include "game/ghost/stGhostPinPlayerData.h"
#include "network/clProtocolTarget.h"
#include "support/SourcePath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Reads the stream as a string of bits, independently of the records' reader: bit n of the
// stream is bit (n mod 8) of judge byte (n div 8).
uint64_t Field(stMergeJudgeData const& judge, int at, int width) {
    // The first 8 bytes of the entry lie before the stream, so stream bit 0 is bit 0 of byte 8.
    // Bit 87, for example, is bit 7 of byte 18, since 87 / 8 is 10 with 7 left over.
    uint64_t value = 0;
    for (int i = 0; i < width; ++i) {
        int const n = at + i;
        // The shift right binds tighter than the mask, so one bit is picked out first. The cast
        // must come before the shift by i, because the PIN is read as one field of 48 bits and
        // shifting an int that far is undefined.
        value |= static_cast<uint64_t>(judge.data()[8 + n / 8] >> (n % 8) & 1) << i;
    }
    return value;
}

// The counterpart of Field: it hands the readers raw field values without going through a record's
// writer. Bits of the value above the width are ignored.
void SetField(stMergeJudgeData& judge, int at, int width, uint64_t value) {
    for (int i = 0; i < width; ++i) {
        int const n = at + i;
        uint8_t& byte = judge.data()[8 + n / 8];
        // Sets or clears one bit and keeps the other seven, so fields that share a byte can be set
        // one after another, and a field already set can be overwritten.
        byte = static_cast<uint8_t>((value >> i & 1) != 0 ? byte | 1 << (n % 8) : byte & ~(1 << (n % 8)));
    }
}

std::string Text(clDateTime const& date) {
    return date.toString();
}

// Fills only the parts of a PIN record that its summary carries: the id, the date and twelve
// digits, where -1 stands for no digit. The rest keeps its default.
stGhostPinPlayerData PinRecord(clGhostId const& id, clDateTime const& date, std::array<int, 12> const& pin) {
    stGhostPinPlayerData record;
    record.m_header.m_id = id;
    record.m_history.m_date = date;
    for (size_t k = 0; k < pin.size(); ++k) {
        record.m_pin[k] = static_cast<char>(pin[k]);
    }
    return record;
}

// The digits come back as plain ints, so that a whole PIN can be compared with NINES or NO_DIGITS
// in one check.
std::array<int, 12> Pin(stGhostPinPlayerData const& record) {
    std::array<int, 12> digits{};
    for (size_t k = 0; k < digits.size(); ++k) {
        digits[k] = record.m_pin[k].get();
    }
    return digits;
}

// A file that can't be opened gives an empty vector and no error, so callers must check the size
// before they use the bytes.
std::vector<uint8_t> ReadFixture(std::string const& name) {
    std::ifstream in(SourcePath("tests/game/ghost/fixtures/merge_judge/" + name), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Copies the whole entry, including the 8 bytes before the stream and the tail after it, so a
// comparison also covers bytes that the writer leaves alone.
std::vector<uint8_t> Bytes(stMergeJudgeData const& judge) {
    return std::vector<uint8_t>(judge.data(), judge.data() + stMergeJudgeData::SIZE);
}

constexpr std::array<int, 12> NINES{9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
constexpr std::array<int, 12> NO_DIGITS{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

// ---- writing a summary: what the record becomes ----

struct stRoundCase {
    char const* name;
    clDateTime played;
    clDateTime carried;  // the record's date after the summary was written
};

// Writing a summary also changes the record: its date is replaced by what the stream can hold.
// Record and summary then agree, which the checks prove by reading each summary back into a new
// record.
TEST(MergeJudgeData, WritingASummaryLeavesTheRecordWithExactlyTheDateTheSummaryCarries) {
    stRoundCase const cases[] = {
        {"milliseconds are cut", clDateTime(2030, 1, 2, 12, 34, 56, 789, 0), clDateTime(2030, 1, 2, 12, 34, 56, 0, 0)},
        {"the last second of 2099 stays", clDateTime(2099, 12, 31, 23, 59, 59, 0, 0),
         clDateTime(2099, 12, 31, 23, 59, 59, 0, 0)},
        {"2009 becomes the same day in 2010", clDateTime::fromUnixSeconds(1245061230),
         clDateTime(2010, 6, 15, 10, 20, 30, 0, 0)},
        {"2100 is year 0, bounded to 10", clDateTime::fromUnixSeconds(4107546123),
         clDateTime(2010, 3, 1, 1, 2, 3, 0, 0)},
    };
    for (stRoundCase const& c : cases) {
        SCOPED_TRACE(c.name);
        stGhostPinPlayerData pin = PinRecord(clGhostId(clGhostId::TYPE_PPL, 7, 8), c.played, NINES);
        stGhostNonPinPlayerData npl;
        npl.m_header.m_id = clGhostId(clGhostId::TYPE_NPL, 7, 2);
        npl.m_history.m_date = c.played;
        stMergeJudgeData pinJudge;
        stMergeJudgeData nplJudge;
        // Both calls must come before the checks, as they write the cut or bounded date back into
        // pin and npl.
        pin.GetMergeJudgeData(pinJudge);
        npl.GetMergeJudgeData(nplJudge);
        EXPECT_EQ(Text(c.carried), Text(pin.m_history.m_date));
        EXPECT_EQ(Text(c.carried), Text(npl.m_history.m_date));
        EXPECT_EQ(Text(c.carried), Text(stGhostPinPlayerData(pinJudge).m_history.m_date));
        EXPECT_EQ(Text(c.carried), Text(stGhostNonPinPlayerData(nplJudge).m_history.m_date));
    }
}

// Every bounded field is at its top here: serial 999999, a cabinet number that fills all 31 bits,
// the last second of 2099 and twelve nines. Neither writing nor reading may alter any of them.
TEST(MergeJudgeData, TheLargestPinRecordComesBackUnchangedThroughItsSummary) {
    clGhostId const id(clGhostId::TYPE_PPL, 999999, 2147483647);
    clDateTime const date(2099, 12, 31, 23, 59, 59, 0, 0);
    stGhostPinPlayerData record = PinRecord(id, date, NINES);
    stMergeJudgeData judge;
    record.GetMergeJudgeData(judge);
    EXPECT_EQ(id, record.GetId()) << "nothing to round";
    EXPECT_EQ(date, record.m_history.m_date);

    stGhostPinPlayerData back;
    // The summary carries neither of these two values. They are set to nonzero so that the zeros
    // found after reading can only come from the reset.
    back.m_history.m_count = 77;
    back.m_trail[2].m_skill = 5;
    back.Init(judge);
    EXPECT_EQ(id, back.GetId());
    EXPECT_EQ(date, back.m_history.m_date);
    EXPECT_EQ(NINES, Pin(back));
    EXPECT_EQ(0, back.m_history.m_count.get()) << "Init() ran first";
    EXPECT_EQ(0, back.m_trail[2].m_skill.get()) << "Init() ran first";
    EXPECT_EQ(stMergeJudgeData::KIND_EMPTY, judge.getKind()) << "kind and course belong to the list's builder";
    EXPECT_EQ(0, judge.getCourseIndex());
}

TEST(MergeJudgeData, TheStreamLaysEveryFieldLeastSignificantBitFirstAtItsPlace) {
    stGhostPinPlayerData record = PinRecord(clGhostId(clGhostId::TYPE_PPL, 123456, 7654321),
                                            clDateTime(2031, 5, 17, 8, 9, 10, 0, 0), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, -1, 5});
    stMergeJudgeData judge;
    record.GetMergeJudgeData(judge);
    struct stBits {
        int at;
        int width;
        uint64_t value;
    };
    // Each field starts where the one before it ends: type at 0, serial at 3, cabinet at 23, then
    // year, month, day, hour, minute and second from 54 to 86. The digits follow from 87 in four
    // bits each, stored as digit plus one: digit 0 gives 1, digit 9 at 123 gives 10, and no digit
    // at 127 gives 0. The stream ends at 87 + 12 * 4 = 135, and that next bit is the cleared rest
    // of its byte.
    stBits const fields[] = {{0, 3, 1},    {3, 20, 123456}, {23, 31, 7654321}, {54, 7, 31}, {61, 4, 5},
                             {65, 5, 17},  {70, 5, 8},      {75, 6, 9},        {81, 6, 10}, {87, 4, 1},
                             {91, 4, 2},   {123, 4, 10},    {127, 4, 0},       {131, 4, 6}, {135, 1, 0}};
    for (stBits const& f : fields) {
        EXPECT_EQ(f.value, Field(judge, f.at, f.width)) << "bits " << f.at << " width " << f.width;
    }
    // By hand: type 1 and the low five serial bits (123456 = 0x1E240: 00000) give byte 0 = 0x01.
    EXPECT_EQ(0x01, judge.data()[8]);
}

TEST(MergeJudgeData, APinOfNoDigitsIsFortyEightZeroBitsAndReadsBackAsNoDigits) {
    stGhostPinPlayerData record = PinRecord(clGhostId(clGhostId::TYPE_PPL, 1, 2), clDateTime(2020, 2, 2, 2, 2, 2, 0, 0), NO_DIGITS);
    stMergeJudgeData judge;
    // Bytes 8 to 23 hold stream bits 0 to 127. They start as ones, so zeros found in that part of
    // the PIN were written and not just left over.
    std::fill(judge.data() + 8, judge.data() + 24, 0xFF);
    record.GetMergeJudgeData(judge);
    EXPECT_EQ(0u, Field(judge, 87, 48));
    EXPECT_EQ(NO_DIGITS, Pin(stGhostPinPlayerData(judge)));
}

// One raw value put into the field at the given place and width, and the id that both kinds of
// record must read from it.
struct stReadCase {
    char const* name;
    int at;
    int width;
    uint64_t raw;
    clGhostId expected;
};

TEST(MergeJudgeData, FieldsOutOfRangeAreBoundedWhenRead) {
    stReadCase const cases[] = {
        {"serial 1048575 reads 999999", 3, 20, 1048575, clGhostId(1, 999999, 0)},
        {"type 7 reads 6", 0, 3, 7, clGhostId(6, 0, 0)},
        {"the largest cabinet stays", 23, 31, 2147483647, clGhostId(1, 0, 2147483647)},
    };
    for (stReadCase const& c : cases) {
        SCOPED_TRACE(c.name);
        stMergeJudgeData judge;
        // Type 1 is the base for all cases, which is why the expected ids carry it. The type case
        // then overwrites the same three bits with 7.
        SetField(judge, 0, 3, 1);
        SetField(judge, c.at, c.width, c.raw);
        // Both readers apply the same bounds to the id, and neither ties the type to its own kind
        // of record: the non-PIN reader returns type 1 as it stands.
        EXPECT_EQ(c.expected, stGhostPinPlayerData(judge).GetId());
        EXPECT_EQ(c.expected, stGhostNonPinPlayerData(judge).GetId());
    }
    stMergeJudgeData judge;
    // The six date fields take 7 + 4 + 5 + 5 + 6 + 6 = 33 bits, from 54 to 86. All ones mean year
    // 127, month 15, day 31, hour 31, minute 63 and second 63, each cut to its own limit. The
    // 64-bit 1 is needed, as an int can't be shifted by 33.
    SetField(judge, 54, 33, (uint64_t{1} << 33) - 1);  // every date field at its widest
    SetField(judge, 87, 48, (uint64_t{1} << 48) - 1);  // every digit 15
    stGhostPinPlayerData const wide(judge);
    EXPECT_EQ(Text(clDateTime(2099, 12, 31, 23, 59, 59, 0, 0)), Text(wide.m_history.m_date));
    EXPECT_EQ(NINES, Pin(wide)) << "a digit value above 10 reads as 9";
    stMergeJudgeData const zero;
    EXPECT_EQ(Text(clDateTime(2010, 1, 1, 0, 0, 0, 0, 0)), Text(stGhostNonPinPlayerData(zero).m_history.m_date))
        << "year, month and day 0 are bounded up";
}

// Each summary is written over an entry of zeros and over one of ones. A bit that is equal in both
// afterwards was written, and a bit that still differs was not touched.
TEST(MergeJudgeData, ASummaryTouchesNoBitPastItsStreamButTheRestOfItsLastByte) {
    struct stTail {
        char const* name;
        bool pin;
        int end;  // first bit after the stream
    };
    for (stTail const& t : {stTail{"PIN", true, 135}, stTail{"non-PIN", false, 87}}) {
        SCOPED_TRACE(t.name);
        stMergeJudgeData fresh;
        stMergeJudgeData full;
        std::fill(full.data() + 8, full.data() + stMergeJudgeData::SIZE, 0xFF);
        for (stMergeJudgeData* judge : {&fresh, &full}) {
            if (t.pin) {
                // The record is built anew for each entry, because writing a summary may change
                // the record it is taken from.
                stGhostPinPlayerData record = PinRecord(clGhostId(clGhostId::TYPE_PPL, 999999, 2147483647),
                                                        clDateTime(2099, 12, 31, 23, 59, 59, 0, 0), NINES);
                record.GetMergeJudgeData(*judge);
            } else {
                stGhostNonPinPlayerData record;
                record.m_header.m_id = clGhostId(clGhostId::TYPE_NPL, 999999, 2147483647);
                record.m_history.m_date = clDateTime(2099, 12, 31, 23, 59, 59, 0, 0);
                record.GetMergeJudgeData(*judge);
            }
        }
        // For the PIN stream 135 / 8 is 16, so byte 24 is the last one written and 25 the first
        // left alone; for the non-PIN stream these are 18 and 19. The sums below rely on the end
        // not being a multiple of 8, as the last byte would otherwise lie wholly past the stream.
        int const lastByte = t.end / 8;
        EXPECT_EQ(0u, Field(fresh, t.end, 8 - t.end % 8)) << "the rest of the last byte is cleared";
        EXPECT_EQ(0u, Field(full, t.end, 8 - t.end % 8)) << "the rest of the last byte is cleared";
        for (size_t byte = 8 + static_cast<size_t>(lastByte) + 1; byte < stMergeJudgeData::SIZE; ++byte) {
            ASSERT_EQ(0, fresh.data()[byte]) << "byte " << byte << " of a default entry stays 0";
            ASSERT_EQ(0xFF, full.data()[byte]) << "byte " << byte << " is never written";
        }
        EXPECT_TRUE(std::equal(fresh.data() + 8, fresh.data() + 9 + lastByte, full.data() + 8))
            << "every bit of the stream is written, whatever was there";
    }
}

// The stream has no place for milliseconds or for a year before 2010, so these three dates can't
// be told apart once they are summarised. The last one is the same day and time in 2009.
TEST(MergeJudgeData, RecordsThatDifferOnlyBelowTheSecondOrBefore2010GiveIdenticalSummaries) {
    clGhostId const id(clGhostId::TYPE_NPL, 5, 1);
    std::array<clDateTime, 3> const dates{clDateTime(2010, 6, 15, 10, 20, 30, 0, 0), clDateTime(2010, 6, 15, 10, 20, 30, 999, 0),
                                          clDateTime::fromUnixSeconds(1245061230)};
    std::vector<std::vector<uint8_t>> images;
    for (clDateTime const& date : dates) {
        stGhostNonPinPlayerData record;
        record.m_header.m_id = id;
        record.m_history.m_date = date;
        stMergeJudgeData judge;
        record.GetMergeJudgeData(judge);
        images.push_back(Bytes(judge));
    }
    EXPECT_EQ(images[0], images[1]);
    EXPECT_EQ(images[0], images[2]);
}

// The checked-in images were written by this build's writer (GAME_WRITE_GOLDEN=DIR writes them
// into DIR) and checked field by field against the table of the stream; any change of the layout
// shows here.
TEST(MergeJudgeData, SummariesOfAPinAndANonPinPlayerMatchTheirGoldenImages) {
    stGhostPinPlayerData pin = PinRecord(clGhostId(clGhostId::TYPE_PPL, 123456, 7654321),
                                         clDateTime(2031, 5, 17, 8, 9, 10, 0, 0), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, -1, 5});
    stMergeJudgeData pinJudge;
    // The test sets kind and course itself, since the record's writer fills only the stream. The
    // checks on the golden image below show that both values survive the writing.
    pinJudge.setKind(stMergeJudgeData::KIND_PIN);
    pinJudge.setCourseIndex(0);
    pin.GetMergeJudgeData(pinJudge);

    stGhostNonPinPlayerData npl;
    npl.m_header.m_id = clGhostId(clGhostId::TYPE_NPL, 42, 3);
    npl.m_history.m_date = clDateTime(2025, 12, 1, 23, 58, 7, 0, 0);
    stMergeJudgeData nplJudge;
    nplJudge.setKind(stMergeJudgeData::KIND_NON_PIN);
    nplJudge.setCourseIndex(2);
    npl.GetMergeJudgeData(nplJudge);

    // The images are written before any comparison, so new ones can be had even when the layout
    // has changed and the checks fail. The directory must already exist, as a stream doesn't
    // create it. The comparison still reads the checked-in fixtures, not these files.
    if (char const* const dir = std::getenv("GAME_WRITE_GOLDEN")) {
        std::ofstream(std::string(dir) + "/pin_summary.bin", std::ios::binary)
            .write(reinterpret_cast<char const*>(pinJudge.data()), stMergeJudgeData::SIZE);
        std::ofstream(std::string(dir) + "/non_pin_summary.bin", std::ios::binary)
            .write(reinterpret_cast<char const*>(nplJudge.data()), stMergeJudgeData::SIZE);
    }
    std::vector<uint8_t> const pinGolden = ReadFixture("pin_summary.bin");
    std::vector<uint8_t> const nplGolden = ReadFixture("non_pin_summary.bin");
    // This stops the test when a fixture is missing or cut short, before the copy into golden
    // below, which relies on the size to stay within the entry.
    ASSERT_EQ(216u, pinGolden.size());
    ASSERT_EQ(216u, nplGolden.size());
    EXPECT_EQ(pinGolden, Bytes(pinJudge));
    EXPECT_EQ(nplGolden, Bytes(nplJudge));
    // The non-PIN image: kind 1, course 2, then type 2, serial 42, cabinet 3, year 25, month 12,
    // day 1, 23:58:07 and nothing after bit 86.
    stMergeJudgeData golden;
    std::copy(nplGolden.begin(), nplGolden.end(), golden.data());
    EXPECT_EQ(1, golden.getKind());
    EXPECT_EQ(2, golden.getCourseIndex());
    // The fields are read with Field and not through a record, so an error shared by the records'
    // writer and reader can't hide here.
    EXPECT_EQ(2u, Field(golden, 0, 3));
    EXPECT_EQ(42u, Field(golden, 3, 20));
    EXPECT_EQ(3u, Field(golden, 23, 31));
    EXPECT_EQ(25u, Field(golden, 54, 7));
    EXPECT_EQ(12u, Field(golden, 61, 4));
    EXPECT_EQ(1u, Field(golden, 65, 5));
    EXPECT_EQ(23u, Field(golden, 70, 5));
    EXPECT_EQ(58u, Field(golden, 75, 6));
    EXPECT_EQ(7u, Field(golden, 81, 6));
    // The last stream bit, 86, lies in byte 8 + 10 = 18, so the bytes from 19 on keep the zeros of
    // a default entry.
    for (size_t byte = 8 + 11; byte < 216; ++byte) {
        ASSERT_EQ(0, nplGolden[byte]) << byte;
    }
}

}  // namespace
