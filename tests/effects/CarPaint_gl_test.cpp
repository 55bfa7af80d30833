// A generated car drawn as a car display paints it: the body colour, vinyl and shadow merged into
// a pooled buffer, and the body's base texture swapped for it by the material set-up. The same car
// straight from its file shows body colour 1 (red); painted in colour 3 it shows yellow.
// GL_TEST_PICTURES=DIR keeps both pictures as PPM files.
#include "common/clCSVObjectManager.h"
#include "datagen/DataGenerator.h"
#include "draw/clDrawManager.h"
#include "draw/clDrawObject.h"
#include "effects/clCarData.h"
#include "effects/clCarFBOManager.h"
#include "effects/clCarTextureMerge.h"
#include "effects/clDisp.h"
#include "graphics/clFrameBufferObject.h"

#include "CarDrawFixture.h"
#include "CarMergeFixture.h"
#include "draw/DrawTestSupport.h"
#include "support/GLTestWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

using nsDrawTest::Placement;

constexpr int W = GLTestWindow::WIDTH;
constexpr int H = GLTestWindow::HEIGHT;

int Count(RgbaImage const& image, bool (*predicate)(stRGBA)) {
    int count = 0;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            count += predicate(image.at(x, y)) ? 1 : 0;
        }
    }
    return count;
}

bool Red(stRGBA p) { return p.r > 90 && p.g < p.r / 2 && p.b < p.r / 2; }
bool Yellow(stRGBA p) { return p.r > 90 && p.g > p.r / 2 + 20 && p.b < p.g / 2; }

class CarPaint : public nsCarDrawTest::CarDrawTest {
protected:
    CarPaint() : CarDrawTest({0.4f, 0.8f, 0.45f}) {}

    // Body and tyres of a level drawn as the race scene draws them, the glass last.
    RgbaImage Draw(clDisp& disp, char const* picture) {
        ClearWindow(0.75f, 0.8f, 0.85f);
        clMatrix44f const where = Placement(-125.0f, 0.0f, -5.0f, -46.0f);
        *disp.GetBody()->getMatrix() = where;
        *disp.GetTire()->getMatrix() = where;
        clDrawManager& manager = *clDrawManager::getInstance();
        manager.clrAlphaMesh();
        disp.GetBody()->draw(true, true);
        disp.GetTire()->draw(true, true);
        manager.drawAlphaMesh();
        RgbaImage const image = ReadPixels(0, 0, W, H);
        nsCarMergeTest::KeepPicture(image, picture);
        return image;
    }

};

std::unique_ptr<clDrawObject> Load(char const* path) {
    auto object = std::make_unique<clDrawObject>(path, false, true, false, COURSE_ID_NONE);
    EXPECT_TRUE(object->isLoaded()) << path;
    return object;
}

TEST_F(CarPaint, ACarDrawsItsMergedPaintInPlaceOfItsBaseTexture) {
    clCarConstructParam param;
    param.SetCarId(4);
    param.SetColorId(3);
    param.SetStageId(2);
    clCarData const data(param, false);
    clDisp disp(0, Load(data.GetBodyModelPath(0)), Load(data.GetTireModelPath(0)), nullptr);

    RgbaImage const plain = Draw(disp, "car_fgt_from_file");
    int const red = Count(plain, Red);
    EXPECT_GT(red, W * H / 40);
    EXPECT_EQ(Count(plain, Yellow), 0);

    clCarTextureMerge merge;
    merge.m_body_fbo = m_manager->CreateBodyFBO();
    merge.m_body_texture = merge.m_body_fbo->getColorTexture();
    merge.MergeBodyTextures(data);
    disp.InitializeMaterial(data, false, merge.m_body_texture, merge.m_wheel_texture);
    RgbaImage const painted = Draw(disp, "car_fgt_painted");
    EXPECT_GT(Count(painted, Yellow), W * H / 40);
    EXPECT_LT(Count(painted, Red), red / 10) << "only the tail lamps stay red";
}

}  // namespace
