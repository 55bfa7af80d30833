// The sun's visibility query on an OpenGL without a sample counter: no query object, no query.
#include "effects/clOcclusionQuery.h"

#include <gtest/gtest.h>

namespace {

// No OpenGL is loaded here: a query begun, ended or read would call through a null pointer.
TEST(SunQuery, WithoutASampleCounterNoQueryIsEverIssuedAndTheFirstPollReportsNoResult) {
    clOcclusionQuery query(0);
    EXPECT_EQ(query.GetId(), 0u);
    EXPECT_TRUE(query.IsReady());
    EXPECT_EQ(query.GetResult(), 1u) << "visible until a result says otherwise";
    query.Begin();
    query.End();
    EXPECT_TRUE(query.IsPending());
    query.Poll();
    EXPECT_FALSE(query.IsReady());
    EXPECT_EQ(query.GetResult(), 1u);
    query.Begin();
    query.End();
    query.Poll();
    EXPECT_FALSE(query.IsReady()) << "no further query";
}

}  // namespace
