#include "Zevi/vxDispMesh.h"

#include "Zevi/Area/vxCAreaProcessorLoop.h"
#include "Zevi/Area/vxStage.h"
#include "Zevi/vxCMapRunner.h"
#include "common/MathUtil.h"
#include "draw/clMMTEXCTRL.h"
#include "draw/clMMVIEW.h"
#include "game/car_interface/carSeqStatus.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"

#include "support/GLTestWindow.h"
#include "support/TempDir.h"
#include "toolkit/DdsWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

using vx::CDispMesh;

constexpr int W = GLTestWindow::WIDTH;
constexpr int H = GLTestWindow::HEIGHT;
constexpr float DISPLAY = 0.01f;  // display units per mm

stRGBA const ROAD{0, 255, 0, 255};
stRGBA const WALL{255, 0, 0, 255};
stRGBA const CLEAR{0, 0, 0, 0};

// The road test texture: red where the walls' narrow band of u (0.012..0.023) samples it, green
// across the middle where the road lies (u = 0.5 on its centre line).
void WriteRoadTexture(std::string const& path) {
    nsToolkit::stImage image;
    image.width = 64;
    image.height = 4;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            bool const wall = x < 8;
            image.rgba.insert(image.rgba.end(), {static_cast<std::uint8_t>(wall ? 255 : 0),
                                                 static_cast<std::uint8_t>(wall ? 0 : 255), 0, 255});
        }
    }
    std::ofstream(path, std::ios::binary) << nsToolkit::WriteDDS(nsToolkit::enDDSFormat::RGBA8, image, false);
}

// The developers' free run on Chicago, its camera 2.1 m up and 8 m behind the runner looking
// along the road, the sun straight above and the road texture in the table.
class DispMeshPicture : public GLTest {
protected:
    void SetUp() override {
        std::string const dir = temp.file("data/model/test/debug_menu");
        std::filesystem::create_directories(dir);
        WriteRoadTexture(dir + "/road_sample.dds");
        cwd = std::make_unique<ScopedWorkingDirectory>(temp.path());
        GLTest::SetUp();
        ASSERT_EQ(mmCreateTextureControler(), 1);

        vx::Init_AllArea();
        loop.Init(vx::StageAry[vx::EStage_Chicago].pAreaList);
        runner.Init(loop);
        area = vx::Area_FromAreaId(vx::EAreaId_Chicago);
        view = std::make_unique<clMMVIEW>(0, 0, W, H, 73.0f, 1.0f, 10000.0f);

        clRenderState& rs = *clRenderState::getInstance();
        stLightState light = rs.GetLightState();
        light.light[0].enable = 1;
        light.light[0].position[0] = 0.0f;
        light.light[0].position[1] = 1.0f;
        light.light[0].position[2] = 0.0f;
        light.light[0].position[3] = 0.0f;
        rs.SetLightState(light);

        CDispMesh::Init();
    }
    void TearDown() override {
        CDispMesh::bRequested = false;
        CDispMesh::End();
        view.reset();
        clMMVIEW::active = nullptr;
        mmDestoryTextureControler();
        GLTest::TearDown();
        cwd.reset();
    }

    // The runner on the area's first section, lateral mm right of the road's middle, and the
    // free run's camera behind it.
    void Place(float lateral) {
        runner.SetFirst(area, 3000.0f, lateral);
        ASSERT_EQ(runner.slit.nSectCur, 0);
        view->setupView();
        SInfoCarCamera camera;
        runner.GetInfoCarCamera(&camera);
        clMatrixStack::getInstance()->LoadMatrix(MATRIX_VIEW, camera.mView);
    }

    // A point on the line between two sections' points, t of the way.
    static geo::CVector3 Between(geo::CVector3 const& a, geo::CVector3 const& b, float t) {
        return a + (b - a) * t;
    }

    // The window pixel a world point (mm) falls on through the camera.
    static void Pixel(geo::CVector3 const& p, int& x, int& y) {
        clMatrixStack const& ms = *clMatrixStack::getInstance();
        clMatrix44f const clip = MultiplyMatrix(ms.GetMatrix(MATRIX_PROJECTION), ms.GetMatrix(MATRIX_VIEW));
        clVector4f const c = TransformColumnMajor(clip, clVector4f(p.x * DISPLAY, p.y * DISPLAY, p.z * DISPLAY, 1.0f));
        x = static_cast<int>((c.x / c.w * 0.5f + 0.5f) * W);
        y = static_cast<int>((c.y / c.w * 0.5f + 0.5f) * H);
    }

    static stRGBA At(RgbaImage const& image, geo::CVector3 const& p) {
        int x = 0;
        int y = 0;
        Pixel(p, x, y);
        EXPECT_TRUE(x >= 0 && x < W && y >= 0 && y < H) << "(" << x << ", " << y << ") lies outside the window";
        if (x < 0 || x >= W || y < 0 || y >= H) return CLEAR;
        return image.at(x, y);
    }

    static RgbaImage Picture(std::string const& name) {
        RgbaImage const image = ReadPixels(0, 0, W, H);
        if (char const* dir = std::getenv("GL_TEST_PICTURES")) {
            image.SavePPM(std::string(dir) + "/" + name + ".ppm");
        }
        return image;
    }

    TempDir temp;
    std::unique_ptr<ScopedWorkingDirectory> cwd;
    vx::CAreaProcessorLoop loop;
    vx::CMapRunner runner;
    vx::SAreaData const* area = nullptr;
    std::unique_ptr<clMMVIEW> view;
};

TEST_F(DispMeshPicture, TheRoadAheadLiesBetweenTwoWallsOf900mm) {
    // The road is 15 m wide here and a wall only a few pixels high across it in this small window:
    // the runner keeps 3 m off the wall looked at, once on each side.
    struct Side {
        char const* name;
        float lateral;  // mm
        bool left;
    };
    geo::CVector3 const up(0.0f, 1.0f, 0.0f);
    for (Side const side : {Side{"left", -4500.0f, true}, Side{"right", 4500.0f, false}}) {
        SCOPED_TRACE(std::string("near the ") + side.name + " wall");
        ClearWindow();
        Place(side.lateral);
        CDispMesh::Request(runner.slit);
        CDispMesh::Disp();
        RgbaImage const image = Picture(std::string("disp_mesh_") + side.name);
        EXPECT_FALSE(CDispMesh::bRequested) << "a request is drawn once";
        EXPECT_EQ(clRenderState::getInstance()->GetPushDepth(), 0);

        // Halfway along the first two sections ahead of the camera, 10 m and 23 m away.
        for (int i = 0; i < 2; ++i) {
            vx::SSectionData const& a = area->pSection[i];
            vx::SSectionData const& b = area->pSection[i + 1];
            geo::CVector3 const centre = Between(a.GetV3Center(), b.GetV3Center(), 0.5f);
            geo::CVector3 const edge = side.left ? Between(a.GetV3Left(), b.GetV3Left(), 0.5f)
                                                 : Between(a.GetV3Right(), b.GetV3Right(), 0.5f);
            SCOPED_TRACE("section " + std::to_string(i));
            EXPECT_TRUE(PixelNear(At(image, centre), ROAD, 40)) << "the road's middle";
            EXPECT_TRUE(PixelNear(At(image, edge + up * 450.0f), WALL, 40)) << "halfway up the wall";
            EXPECT_TRUE(PixelNear(At(image, edge + up * 1500.0f), CLEAR, 0)) << "above the wall";
            EXPECT_TRUE(PixelNear(At(image, centre + up * 6000.0f), CLEAR, 0)) << "the sky over the road";
        }
    }
}

TEST_F(DispMeshPicture, TheMeshReachesFromTwelveSectionsBehindToThirtyTwoAhead) {
    Place(0.0f);
    vx::SAreaData const* const prev = area->pPrev;
    ASSERT_NE(prev, nullptr);
    ASSERT_GT(area->nSection, 33) << "the rows ahead lie in the runner's own area";
    // Row r counted from the runner's row 0: behind it the previous area's last rows.
    auto const row = [&](int r) -> vx::SSectionData const& {
        return r < 0 ? prev->pSection[prev->nSection + r] : area->pSection[r];
    };
    struct End {
        char const* name;
        int last;   // the last row the mesh reaches
        int away;   // the row beyond it
    };
    geo::CVector3 const up(0.0f, 1.0f, 0.0f);
    for (End const end : {End{"behind", -12, -13}, End{"ahead", 32, 33}}) {
        SCOPED_TRACE(std::string("the end ") + end.name);
        ClearWindow();
        // Straight down from 100 m onto the end row, 80 m of ground across the window, the road
        // running up the window.
        geo::CVector3 const p = row(end.last).GetV3Center() * DISPLAY;
        geo::CVector3 const along = (row(end.last).GetV3Center() - row(end.away).GetV3Center());
        clMatrix44f ortho;
        CreateOrthoMatrix(&ortho, -400.0f, 400.0f, -400.0f, 400.0f, 1.0f, 2000.0f);
        clMatrix44f look;
        CreateLookAtMatrix(&look, p.x, p.y + 1000.0f, p.z, p.x, p.y, p.z, along.x, 0.0f, along.z);
        clMatrixStack& ms = *clMatrixStack::getInstance();
        ms.LoadMatrix(MATRIX_PROJECTION, ortho);
        ms.LoadMatrix(MATRIX_VIEW, look);
        CDispMesh::Request(runner.slit);
        CDispMesh::Disp();
        RgbaImage const image = Picture(std::string("disp_mesh_") + end.name);

        int const inward = end.last < 0 ? 1 : -1;
        geo::CVector3 const inside = Between(row(end.last).GetV3Center(), row(end.last + inward).GetV3Center(), 0.5f);
        geo::CVector3 const beyond = Between(row(end.last).GetV3Center(), row(end.away).GetV3Center(), 0.5f);
        EXPECT_TRUE(PixelNear(At(image, inside), ROAD, 40)) << "the last section drawn";
        EXPECT_TRUE(PixelNear(At(image, beyond), CLEAR, 0)) << "the section beyond";
    }
}

}  // namespace

