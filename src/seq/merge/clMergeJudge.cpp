/*
 * Turns the target lists of the party's cabinets into one transfer plan. Collect files the
 * summaries in two multimaps, by player id and by PIN; DropPinDuplicates walks the PIN map and
 * fills the drop set; JudgeNewest walks the id map past the dropped players and writes the plan;
 * ApplyCapacities walks the plan and marks what exceeds the limits. Each stage reads what an
 * earlier one wrote, so their order is fixed. A stage returns false only when the yield callback
 * ends the judgement, and Judge then empties everything again.
 */
#include "seq/merge/clMergeJudge.h"

#include "game/ghost/MergeJudgeStream.h"

#include <boost/crc.hpp>

#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <utility>

namespace {

// CRC-64/XZ: a published check value ("123456789" gives 0x995DC9BBDF1939FA), so a digest printed
// by one build can be compared with another's.
using tCrc64 = boost::crc_optimal<64, 0x42F0E1EBA9EA3693ULL, ~0ULL, ~0ULL, true, true>;

// Appends the low size bytes of value, lowest first, whatever the byte order of the machine:
// 0x0102 with size 4 gives 02 01 00 00. A size above 8 would shift past the 64 bits.
void PutLe(std::vector<uint8_t>& bytes, uint64_t value, int size) {
    for (int i = 0; i < size; ++i) {
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

// Written field by field, 12 bytes in all, so that no padding of the struct can enter the digest.
void PutId(std::vector<uint8_t>& bytes, clGhostId const& id) {
    PutLe(bytes, static_cast<uint32_t>(id.m_type), 4);
    PutLe(bytes, id.m_serial.get(), 4);
    PutLe(bytes, id.m_pcbid.get(), 4);
}

int Bit(int pcb) { return 1 << pcb; }

}  // namespace

clMergeJudge::clMergeJudge(double const slice, tYield yield, tClock clock)
    : m_slice(slice), m_yield(std::move(yield)), m_clock(std::move(clock)) {}

// Only differences of this clock are used. It is steady, so setting the system time cannot stretch
// or shorten a slice.
double clMergeJudge::SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The map iterates by ascending key: keys 0, 1, 2 and 5 with count 3 give three entries. A missing
// index leaves no gap, and a count of 0 gives an empty list.
clMergeJudge::tList clMergeJudge::TakeList(std::map<int, stMergeJudgeData> const& list, int const count) {
    tList taken;
    for (auto const& entry : list) {
        if (entry.first >= 0 && entry.first < count) taken.push_back(entry.second);
    }
    return taken;
}

// The summary as the records' GetMergeJudgeData writes it behind byte 8: the id, the date to the
// second and, for a PIN player, the 12 digits, every field bounded. The date counts only to the
// second, so that two copies saved within one second are equally new on every cabinet.
clMergeJudge::stSummary clMergeJudge::ReadSummary(stMergeJudgeData const& summary, bool const withPin) {
    nsMergeJudgeStream::stFields const fields =
        nsMergeJudgeStream::Read(summary.data() + stMergeJudgeData::JUDGE, withPin);
    // Without withPin the caller ignores m_pin.
    clSortPin::tDigits digits{};
    for (size_t k = 0; k < digits.size(); ++k) {
        digits[k] = static_cast<int8_t>(fields.pin[k]);
    }
    return stSummary{fields.id, fields.date, clSortPin(digits)};
}

void clMergeJudge::Reset() {
    m_sort_id.clear();
    m_sort_pin.clear();
    m_drop_ids.clear();
    m_drop_set.clear();
    m_trans.clear();
    m_counts = stCounts();
    m_work = false;
}

bool clMergeJudge::Slice() {
    // Within a slice a call costs one clock reading. An empty callback counts as consent to go on.
    if (m_clock() - m_yield_time < m_slice) return true;
    bool const goOn = !m_yield || m_yield();
    // Read again after the yield, so that the time spent outside this fiber is not charged to the
    // next slice.
    m_yield_time = m_clock();
    return goOn;
}

clMergeJudge::emOutcome clMergeJudge::Judge(tLists const& lists, int const own, uint32_t const party) {
    // Emptying the last plan's sets takes time too: it belongs to the first slice.
    m_yield_time = m_clock();
    Reset();
    // Bits above cabinet 3 are cut off here, since JudgeNewest copies the mask into the receivers.
    uint32_t const members = party & ((1u << CABINETS) - 1u);
    if (!Collect(lists, members) || !DropPinDuplicates() || !JudgeNewest(members) || !ApplyCapacities(own)) {
        Reset();
        return OUTCOME_ABORTED;
    }
    return m_work ? OUTCOME_PLAN : OUTCOME_NO_WORK;
}

bool clMergeJudge::Collect(tLists const& lists, uint32_t const party) {
    for (int p = 0; p < CABINETS; ++p) {
        if ((party & static_cast<uint32_t>(Bit(p))) == 0) continue;
        for (stMergeJudgeData const& summary : lists[static_cast<size_t>(p)]) {
            if (!Slice()) return false;
            int const kind = summary.getKind();
            if (kind == stMergeJudgeData::KIND_PIN) {
                stSummary const read = ReadSummary(summary, true);
                // Every copy is kept, with the cabinet it came from: the copies of one player form
                // a group of equal keys, in the order they were inserted.
                m_sort_id.emplace(clSortId(clSortId::COURSE_PIN, read.m_id), stSort(p, read.m_date));
                m_sort_pin.emplace(read.m_pin, stPinSortData(read.m_id, read.m_date));
            } else if (kind == stMergeJudgeData::KIND_NON_PIN) {
                // A course outside the four would sort among the PIN players or open a fifth
                // course without capacity: such an entry comes from a broken list.
                int const course = summary.getCourseIndex();
                if (course < 0 || course >= COURSES) continue;
                stSummary const read = ReadSummary(summary, false);
                m_sort_id.emplace(clSortId(course, read.m_id), stSort(p, read.m_date));
            }
        }
    }
    return true;
}

bool clMergeJudge::DropPinDuplicates() {
    for (auto first = m_sort_pin.begin(); first != m_sort_pin.end();) {
        // One pass handles the group of entries with equal PIN, from first up to last.
        auto const last = m_sort_pin.upper_bound(first->first);
        // Copies arrive in cabinet order, then list order: among equally new ones the first stays.
        auto keeper = first;
        for (auto entry = first; entry != last; ++entry) {
            if (!Slice()) return false;
            if (entry->second.m_date > keeper->second.m_date) keeper = entry;
        }
        for (auto entry = first; entry != last; ++entry) {
            clGhostId const& id = entry->second.m_id;
            // Copies of the keeper's own id are the same player on other cabinets, not duplicates.
            // The insert fails for an id already dropped, so a loser held by three cabinets is
            // listed and logged once.
            if (id == keeper->second.m_id || !m_drop_set.insert(id).second) continue;
            m_drop_ids.push_back(id);
            LogDrop(keeper->second, entry->second);
        }
        first = last;
    }
    return true;
}

bool clMergeJudge::JudgeNewest(uint32_t const party) {
    // Duplicates alone make work: they have to leave the stores even if no record is sent.
    m_work = !m_drop_ids.empty();
    for (auto first = m_sort_id.begin(); first != m_sort_id.end();) {
        if (!Slice()) return false;
        auto const last = m_sort_id.upper_bound(first->first);
        clSortId const& key = first->first;
        // A dropped player gets no plan entry, so it is not sent and takes no place under the
        // capacities.
        if (key.m_id.m_type == clGhostId::TYPE_PPL && m_drop_set.count(key.m_id) != 0) {
            first = last;
            continue;
        }
        auto newest = first;
        for (auto entry = first; entry != last; ++entry) {
            // Strictly newer: among equal dates the first copy stays, which is the one of the
            // lowest cabinet, so every member names the same sender.
            if (entry->second.m_date > newest->second.m_date) newest = entry;
        }
        int holders = 0;
        for (auto entry = first; entry != last; ++entry) {
            if (entry->second.m_date == newest->second.m_date) holders |= Bit(entry->second.m_pcb);
        }
        int const sender = newest->second.m_pcb;
        // Example: party 0b0111, cabinet 0 has an older copy, cabinet 1 the newest, cabinet 2
        // none. Holders are 0b0010, the sender is 1 and the receivers are 0b0101, so an outdated
        // copy is replaced as well.
        int const receivers = static_cast<int>(party) & ~holders & ~Bit(sender);
        // A player that nobody lacks is entered too, with receivers 0, because it still takes a
        // place in ApplyCapacities.
        m_trans.emplace(clSortCourceDateId(key.m_course, newest->second.m_date, key.m_id),
                        stTrans(sender, receivers, false));
        if (receivers != 0) m_work = true;
        first = last;
    }
    return true;
}

bool clMergeJudge::ApplyCapacities(int const own) {
    // An own index outside 0-3 gives no bit: the totals are still counted, the send and receive
    // counters stay 0.
    int const ownBit = (own >= 0 && own < CABINETS) ? Bit(own) : 0;
    int pins = 0;
    std::array<int, COURSES> nonPins{};
    for (auto& planned : m_trans) {
        if (!Slice()) return false;
        bool const pin = planned.first.m_course == clSortId::COURSE_PIN;
        // Collect let only courses 0-3 through for non-PIN players, so the index stays inside the
        // array.
        int& kept = pin ? pins : nonPins[static_cast<size_t>(planned.first.m_course)];
        stTrans& trans = planned.second;
        // Places go in plan order. The 201st entry of one non-PIN course finds kept at 200 and is
        // cut, while the other courses go on counting. A cut entry stays in the plan, marked, and
        // enters no counter.
        if (kept >= (pin ? PIN_CAPACITY : NON_PIN_CAPACITY)) {
            trans.m_cut = true;
            continue;
        }
        ++kept;
        ++(pin ? m_counts.m_total_pin : m_counts.m_total_npl);
        // Counts records, not deliveries: sender 1 with receivers 0b0101 is one sent record for
        // cabinet 1 and one received for cabinets 0 and 2.
        if (ownBit != 0 && trans.m_send == own && trans.m_recv != 0) {
            ++m_counts.m_send_total;
            ++(pin ? m_counts.m_send_pin : m_counts.m_send_npl);
        } else if ((trans.m_recv & ownBit) != 0) {
            ++(pin ? m_counts.m_recv_pin : m_counts.m_recv_npl);
        }
    }
    return true;
}

void clMergeJudge::LogDrop(stPinSortData const& keeper, stPinSortData const& dropped) const {
    std::ostringstream text;
    text << "[MERGE] two players share one PIN: the newer stays,";
    keeper.m_id << text;
    text << " (last play " << keeper.m_date << "); the older leaves every store,";
    dropped.m_id << text;
    text << " (last play " << dropped.m_date << ")\n";
    std::fputs(text.str().c_str(), stdout);
    std::fflush(stdout);
}

// Widths and order of the fields are part of the result: changing one changes every digest. The
// send and receive counters are left out because they differ from cabinet to cabinet. Each list is
// preceded by its size, so entries cannot pass from one list to the other unnoticed; an empty plan
// still hashes 17 bytes.
uint64_t clMergeJudge::getDigest() const {
    std::vector<uint8_t> bytes;
    PutLe(bytes, m_trans.size(), 4);
    for (auto const& planned : m_trans) {
        PutLe(bytes, static_cast<uint32_t>(planned.first.m_course), 4);
        PutLe(bytes, static_cast<uint64_t>(planned.first.m_date.getImage()), 8);
        PutId(bytes, planned.first.m_id);
        PutLe(bytes, static_cast<uint32_t>(planned.second.m_send), 4);
        PutLe(bytes, static_cast<uint32_t>(planned.second.m_recv), 4);
        PutLe(bytes, planned.second.m_cut ? 1 : 0, 1);
    }
    PutLe(bytes, m_drop_ids.size(), 4);
    for (clGhostId const& id : m_drop_ids) {
        PutId(bytes, id);
    }
    PutLe(bytes, static_cast<uint32_t>(m_counts.m_total_pin), 4);
    PutLe(bytes, static_cast<uint32_t>(m_counts.m_total_npl), 4);
    PutLe(bytes, m_work ? 1 : 0, 1);
    tCrc64 crc;
    crc.process_bytes(bytes.data(), bytes.size());
    return crc.checksum();
}
