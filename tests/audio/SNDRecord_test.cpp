// The sound layer's test record: what it keeps of the game's one-shot requests.
#include "audio/SNDInterface.h"
#include "audio/SNDRecord.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

namespace {

// The tests name sounds by plain numbers, as the record gives them back, while the play calls take
// the enum.
nsAudio::emOneshotType Shot(int id) {
    return static_cast<nsAudio::emOneshotType>(id);
}

TEST(SNDRecord, KeepsEveryOneShotRequestInCallOrderAlsoWithoutASoundFront) {
    nsAudio::SNDRecord record;
    // Constructing a record is enough to make it the active one; nothing has to be registered.
    EXPECT_EQ(&record, nsAudio::SNDRecord::Active());
    nsAudio::SNDOneshotPlay(Shot(31));
    nsAudio::SNDOneshotPlay(Shot(108), 0.5f, 0);
    nsAudio::SNDOneshotPlay(Shot(31));
    // Both forms of the play call are kept, and a repeated id is kept each time.
    EXPECT_EQ((std::vector<int>{31, 108, 31}), record.oneshots());
    ASSERT_EQ(3u, record.calls().size());
    EXPECT_EQ(nsAudio::SNDRecord::ONESHOT_PLAY, record.calls()[1].kind);
    record.clear();
    EXPECT_TRUE(record.oneshots().empty());
}

TEST(SNDRecord, RequestsOutsideARecordsLifeAreNotKept) {
    {
        // Ends with its block, and its destructor has to withdraw it as the active record.
        nsAudio::SNDRecord const earlier;
    }
    EXPECT_EQ(nullptr, nsAudio::SNDRecord::Active());
    nsAudio::SNDOneshotPlay(Shot(15));  // nowhere to go, and no harm
    nsAudio::SNDRecord record;
    nsAudio::SNDOneshotPlay(Shot(23));
    EXPECT_EQ((std::vector<int>{23}), record.oneshots());
}

TEST(SNDRecord, KeepsVolumePitchStopsAndMusicCallsWithTheStampOfTheirFrame) {
    using R = nsAudio::SNDRecord;
    R record;
    // The stamp stays in force for all following calls until it is set again: the first two carry
    // 7, the other five 8.
    record.setStamp(7);
    nsAudio::SNDOneshotPlay(Shot(34), 0.25f, -120);
    nsAudio::SNDOneshotStop(Shot(120));
    record.setStamp(8);
    nsAudio::SNDStreamReady(11, static_cast<nsAudio::emSndReadyType>(0));
    nsAudio::SNDStreamGo(0);
    nsAudio::SNDStreamFade(500, 0.85f);
    nsAudio::SNDStreamFadeOut(3000);
    nsAudio::SNDStreamStop();
    // The id holds the first argument of each call, whatever its meaning: a sound's number, or 500
    // and 3000 for the fades. Calls without a volume or pitch are kept with 1.0 and 0.
    struct {
        R::emKind kind;
        int id;
        float volume;
        int pitch;
        int stamp;
    } const expected[] = {
        {R::ONESHOT_PLAY, 34, 0.25f, -120, 7}, {R::ONESHOT_STOP, 120, 1.0f, 0, 7}, {R::STREAM_READY, 11, 1.0f, 0, 8},
        {R::STREAM_GO, 0, 1.0f, 0, 8},         {R::STREAM_FADE, 500, 0.85f, 0, 8}, {R::STREAM_FADE_OUT, 3000, 1.0f, 0, 8},
        {R::STREAM_STOP, 0, 1.0f, 0, 8},
    };
    // Ends the test on a mismatch, so that the loop cannot index past the recorded calls.
    ASSERT_EQ(std::size(expected), record.calls().size());
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        R::stCall const& call = record.calls()[i];
        EXPECT_EQ(expected[i].kind, call.kind) << i;
        EXPECT_EQ(expected[i].id, call.id) << i;
        EXPECT_FLOAT_EQ(expected[i].volume, call.volume) << i;
        EXPECT_EQ(expected[i].pitch, call.pitch) << i;
        EXPECT_EQ(expected[i].stamp, call.stamp) << i;
    }
    EXPECT_EQ((std::vector<int>{34}), record.oneshots()) << "only plays count as one-shots played";
}

}  // namespace
