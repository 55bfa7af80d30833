// The sound layer's test record: what it keeps of the game's one-shot requests.
#include "audio/SNDInterface.h"
#include "audio/SNDRecord.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

nsAudio::emOneshotType Shot(int id) {
    return static_cast<nsAudio::emOneshotType>(id);
}

TEST(SNDRecord, KeepsEveryOneShotRequestInCallOrderAlsoWithoutASoundFront) {
    nsAudio::SNDRecord record;
    EXPECT_EQ(&record, nsAudio::SNDRecord::Active());
    nsAudio::SNDOneshotPlay(Shot(31));
    nsAudio::SNDOneshotPlay(Shot(108), 0.5f, 0);
    nsAudio::SNDOneshotPlay(Shot(31));
    EXPECT_EQ((std::vector<int>{31, 108, 31}), record.oneshots());
    ASSERT_EQ(3u, record.calls().size());
    EXPECT_EQ(nsAudio::SNDRecord::ONESHOT_PLAY, record.calls()[1].kind);
    record.clear();
    EXPECT_TRUE(record.oneshots().empty());
}

TEST(SNDRecord, RequestsOutsideARecordsLifeAreNotKept) {
    {
        nsAudio::SNDRecord const earlier;
    }
    EXPECT_EQ(nullptr, nsAudio::SNDRecord::Active());
    nsAudio::SNDOneshotPlay(Shot(15));  // nowhere to go, and no harm
    nsAudio::SNDRecord record;
    nsAudio::SNDOneshotPlay(Shot(23));
    EXPECT_EQ((std::vector<int>{23}), record.oneshots());
}

}  // namespace
