// Pictures of the generated sample cars as the model renderer draws them straight from their files
// (the default parts, body colour 1): a painted body with glass on four dark tyres, and a traffic
// car. GL_TEST_PICTURES=DIR keeps them as PPM files.
#include "draw/clDrawManager.h"
#include "draw/clDrawObject.h"
#include "draw/clDrawPrimitives.h"

#include "draw/DrawTestSupport.h"
#include "support/GLTestWindow.h"
#include "support/SampleTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using nsDrawTest::clDrawEnvironment;
using nsDrawTest::Placement;

constexpr int W = GLTestWindow::WIDTH;
constexpr int H = GLTestWindow::HEIGHT;

void KeepPicture(RgbaImage const& image, std::string const& name) {
    if (char const* dir = std::getenv("GL_TEST_PICTURES")) {
        image.SavePPM(std::string(dir) + "/" + name + ".ppm");
    }
}

struct stBox {
    int count = 0;
    int left = W, right = -1, bottom = H, top = -1;
    void add(int x, int y) {
        ++count;
        left = std::min(left, x);
        right = std::max(right, x);
        bottom = std::min(bottom, y);
        top = std::max(top, y);
    }
    int width() const { return right - left + 1; }
    int height() const { return top - bottom + 1; }
};

template <typename Predicate>
stBox PixelsWhere(RgbaImage const& image, Predicate predicate) {
    stBox box;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            if (predicate(image.at(x, y))) {
                box.add(x, y);
            }
        }
    }
    return box;
}

class CarPicture : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        m_root = SampleTreeRoot();
        ASSERT_FALSE(m_root.empty());
        m_environment = std::make_unique<clDrawEnvironment>();
        m_environment->setupView(W, H);
        clDrawEnvironment::UseLighting(true, {0.4f, 0.8f, 0.45f});
    }
    void TearDown() override {
        m_environment.reset();
        GLTest::TearDown();
    }

    std::unique_ptr<clDrawObject> Place(std::string const& relative, clMatrix44f const& matrix) {
        auto object = std::make_unique<clDrawObject>((m_root + "/" + relative).c_str(), false, true, false,
                                                     COURSE_ID_NONE);
        EXPECT_TRUE(object->isLoaded()) << relative;
        *object->getMatrix() = matrix;
        return object;
    }

    std::string m_root;
    std::unique_ptr<clDrawEnvironment> m_environment;
};

bool Red(stRGBA p) { return p.r > 90 && p.r > p.g + 50 && p.r > p.b + 50; }
bool Dark(stRGBA p) { return p.r < 70 && p.g < 70 && p.b < 80; }

// Seen from the front left, the Mustang in body colour 1 (red) is longer than it is high, stands
// on dark tyres at its bottom and shows dark glass above its red waist.
TEST_F(CarPicture, ASampleCarIsARedBodyWithGlassOnFourDarkTyres) {
    ClearWindow(0.75f, 0.8f, 0.85f);
    clMatrix44f const where = Placement(-125.0f, 0.0f, -5.0f, -46.0f);
    auto body = Place("data/model/car/for_mgt/normal.bin", where);
    auto tyres = Place("data/model/car/for_mgt/TIRE_H_ROOT.bin", where);
    clDrawManager& manager = *clDrawManager::getInstance();
    manager.clrAlphaMesh();
    body->draw(true, true);
    tyres->draw(true, true);
    EXPECT_GT(manager.getAlphaMeshCount(), 0) << "the glass waits for the translucent pass";
    manager.drawAlphaMesh();
    RgbaImage const image = ReadPixels(0, 0, W, H);
    KeepPicture(image, "car_mgt_front_left");

    stBox const paint = PixelsWhere(image, Red);
    stBox const dark = PixelsWhere(image, Dark);
    EXPECT_GT(paint.count, W * H / 20);
    EXPECT_GT(paint.width(), paint.height()) << "a car is longer than it is high";
    EXPECT_GT(dark.count, 60);
    EXPECT_LT(dark.bottom, paint.bottom + 3) << "tyres reach below the paint";
    EXPECT_GT(dark.top, paint.top - 3) << "glass reaches above the paint";
    EXPECT_TRUE(PixelNear(image.at(1, 1), stRGBA{191, 204, 217, 255}, 2)) << "the car stays inside the picture";
}

// The traffic car ot_m1 (blue) drawn as the traffic draws it, one static batch.
TEST_F(CarPicture, ATrafficCarIsOneBlueBatchWithADarkCabin) {
    ClearWindow(0.75f, 0.8f, 0.85f);
    clDrawPrimitives batch((m_root + "/data/model/car/othercar/ot_m1.bin").c_str(), false, false);
    ASSERT_FALSE(batch.isFailed());
    batch.bind(true, false);
    batch.draw(Placement(-60.0f, 0.0f, -6.0f, -52.0f), clVector4f(1.0f, 1.0f, 1.0f, 1.0f));
    batch.unbind();
    RgbaImage const image = ReadPixels(0, 0, W, H);
    KeepPicture(image, "traffic_ot_m1");

    stBox const paint = PixelsWhere(image, [](stRGBA p) { return p.b > 90 && p.b > p.r + 50; });
    stBox const dark = PixelsWhere(image, Dark);
    EXPECT_GT(paint.count, W * H / 30);
    EXPECT_GT(paint.width(), paint.height());
    EXPECT_GT(dark.count, 40);
}

}  // namespace
