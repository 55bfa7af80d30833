#include "Zevi/vxDispMesh.h"

#include "Zevi/Area/vxCAreaProcessorLoop.h"
#include "Zevi/Area/vxStage.h"
#include "Zevi/vxCSlit.h"
#include "draw/clDrawPrimitiveList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using vx::CDispMesh;

class DispMesh : public ::testing::Test {
protected:
    void SetUp() override {
        vx::Init_AllArea();
        loop.Init(vx::StageAry[vx::EStage_Chicago].pAreaList);
        slit.Init(loop);
        CDispMesh::Init();
    }
    void TearDown() override {
        CDispMesh::bRequested = false;
        CDispMesh::End();
    }
    static clDrawPrimitiveList& list() { return *clDrawPrimitiveList::getInstance(); }

    vx::CAreaProcessorLoop loop;
    vx::CSlit slit;
};

TEST_F(DispMesh, WithoutARequestNothingIsDrawnAndTheListStays) {
    clDrawPrimitiveList::stVector3 const corners[4] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}};
    clDrawPrimitiveList::stVector2 const uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    list().entryRoad(corners, uv);
    std::size_t const before = list().roadVertices().size();
    CDispMesh::Disp();  // no drawing context is needed when nothing is drawn
    EXPECT_EQ(list().roadVertices().size(), before);
    EXPECT_FALSE(CDispMesh::Fill());
}

TEST_F(DispMesh, TheRequestedNeighbourhoodBecomesRoadAndWalls) {
    vx::SAreaData const* const area = vx::Area_FromAreaId(vx::EAreaId_Chicago);
    // Near the start of the loop, so that the sections behind come from the area's end.
    slit.SetFirst(area, 3000.0f, 0.0f, 0.0f);
    CDispMesh::Request(slit);
    EXPECT_TRUE(CDispMesh::bRequested);
    EXPECT_EQ(CDispMesh::pAreaData, area);
    ASSERT_LT(CDispMesh::nSectionCur, 12);
    ASSERT_TRUE(CDispMesh::Fill());

    // 44 section pairs, each a road quad and two walls, each quad entered as 64 vertices.
    std::vector<clDrawPrimitiveList::stVertex> const& v = list().roadVertices();
    ASSERT_EQ(v.size(), 44u * 3u * 64u);
    int const first = area->nSection + CDispMesh::nSectionCur - 12;
    vx::SSectionData const& s = area->pSection[first];
    EXPECT_NEAR(v[0].x, s.GetV3Left().x * 0.01f, 1e-3f);
    EXPECT_NEAR(v[0].z, s.GetV3Left().z * 0.01f, 1e-3f);
    float const h = std::fabs(s.fRight - s.fLeft) / 60000.0f;
    EXPECT_NEAR(v[0].u, 0.5f - h, 1e-5f);
    EXPECT_EQ(v[0].v, 1.0f);
    // The left wall of the first pair rises 900 mm from the road's edge.
    vx::SSectionData const& t = area->pSection[first + 1];
    float low = 1e9f;
    float high = -1e9f;
    for (int i = 64; i < 128; ++i) {
        low = std::min(low, v[static_cast<std::size_t>(i)].y);
        high = std::max(high, v[static_cast<std::size_t>(i)].y);
    }
    EXPECT_NEAR(low, std::min(s.GetV3Left().y, t.GetV3Left().y) * 0.01f, 1e-3f);
    EXPECT_NEAR(high, std::max(s.GetV3Left().y, t.GetV3Left().y) * 0.01f + 9.0f, 1e-3f);
}

}  // namespace
