// The car frame-buffer pool and the texture merges, drawn under Xvfb from flat fixture textures
// and read back: body colour, vinyl and shadow into a body buffer, the chosen wheel's quarter into
// the standard wheel's low-detail picture, and its DXT1 copy. GL_TEST_PICTURES=DIR keeps the
// merged buffers as PPM files.
#include "effects/clCarFBOManager.h"
#include "effects/CarTexture.h"
#include "effects/clCarData.h"
#include "effects/clCarTextureMerge.h"

#include "CarMergeFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace nsCarMergeTest;

// 64 divides evenly into the four vinyl stripes and the two shadow halves, so each border falls
// between two pixels.
constexpr int TEX = 64;
constexpr Rgba COLOUR = {200, 100, 50, 255};
constexpr std::array<unsigned char, 3> VINYL_RGB = {20, 220, 120};
// The steps are 0, 1/3, 2/3 and 1 of full cover, so the first stripe shows pure body colour and
// the last pure vinyl.
constexpr int VINYL_ALPHA[4] = {0, 85, 170, 255};  // by quarter of the width
constexpr int SHADOW[2] = {255, 128};               // lower and upper half
constexpr Rgba STANDARD = {230, 30, 30, 255};
// The parts of the fitted wheel's picture differ in colour, so a merge that takes the wrong part
// shows green or yellow instead of blue.
constexpr Rgba FITTED_UPPER_RIGHT = {30, 30, 230, 255};
constexpr Rgba FITTED_LOWER_LEFT = {30, 200, 30, 255};
constexpr Rgba FITTED_OTHER = {220, 220, 40, 255};

// Both body colours name the same picture but only the first has a vinyl; the 0 in the second
// means none. Any difference between the two merged bodies therefore comes from the vinyl.
char const* const CAR_SHEET =
    "<<env>>,Path\n"
    "Directory,car/fx\n"
    "<<end-env>>\n"
    "<<base-texture>>,Texture\n"
    "Wheel Low Base,std_low.dds\n"
    "<<end-base-texture>>\n"
    "<<body-color>>,Texture\n"
    "Body Color1,colour.dds\n"
    "Body Color2,colour.dds\n"
    "<<end-body-color>>\n"
    "<<vinyl-color>>,Default Vinyl\n"
    "Body Color1,vinyl.dds\n"
    "Body Color2,0\n"
    "<<end-vinyl-color>>\n"
    "<<shadow>>,Texture\n"
    "Normal,shadow.dds\n"
    "<<end-shadow>>\n";

// Two wheels, one to a column. The second names a file that SetUp never writes, which gives the
// tests a wheel whose texture cannot be loaded.
char const* const WHEEL_SHEET =
    "<<wheel>>,RE30 - Bronze,RE30 - Chrome Silver\n"
    "Directory,wheel/fx,wheel/fx\n"
    "Low Color Texture,fitted_low.dds,missing.dds\n"
    "<<end-wheel>>\n";

clCarConstructParam Car(int car, int color, int wheel) {
    clCarConstructParam param;
    param.SetCarId(car);
    param.SetColorId(color);
    param.SetWheelId(wheel);
    return param;
}

class CarTextureMerge : public CarFixtureTest {
protected:
    void SetUp() override {
        CarFixtureTest::SetUp();
        Write("data/csv/car/fgt.csv", CAR_SHEET);
        // This car's sheet has a folder but names no textures.
        Write("data/csv/car/zr1.csv", "<<env>>,Path\nDirectory,car/empty\n<<end-env>>\n");
        Write("data/csv/car/wheel.csv", WHEEL_SHEET);
        WriteTexture("data/model/car/fx/colour.dds", Picture(TEX, [](int, int) { return COLOUR; }));
        // x * 4 / TEX gives the stripe: x = 20 gives 80 / 64 = 1, so alpha 85.
        WriteTexture("data/model/car/fx/vinyl.dds", Picture(TEX, [](int x, int) {
                         return Rgba{VINYL_RGB[0], VINYL_RGB[1], VINYL_RGB[2],
                                     static_cast<unsigned char>(VINYL_ALPHA[x * 4 / TEX])};
                     }));
        // Row 0 is the bottom row, so y below 32 takes the full 255 and the upper half 128.
        WriteTexture("data/model/car/fx/shadow.dds", Picture(TEX, [](int, int y) {
                         unsigned char const s = static_cast<unsigned char>(SHADOW[y * 2 / TEX]);
                         return Rgba{s, s, s, 255};
                     }));
        WriteTexture("data/model/car/fx/std_low.dds", Picture(TEX, [](int, int) { return STANDARD; }));
        WriteTexture("data/model/wheel/fx/fitted_low.dds", Picture(TEX, [](int x, int y) {
                         bool const right = x >= TEX / 2;
                         bool const upper = y >= TEX / 2;
                         return right && upper ? FITTED_UPPER_RIGHT : !right && !upper ? FITTED_LOWER_LEFT : FITTED_OTHER;
                     }));
        // The pool is made after the base class has set up and goes before the base class tears
        // down, so its buffers live wholly within what the base provides.
        m_manager = std::make_unique<clCarFBOManager>();
    }
    void TearDown() override {
        m_manager.reset();
        // The static pointer is cleared by hand, so that the next test cannot reach the freed pool
        // through it.
        clCarFBOManager::sm_instance = nullptr;
        CarFixtureTest::TearDown();
    }

    std::unique_ptr<clCarFBOManager> m_manager;
};

// Works out the merged colour on the CPU: vinyl over body colour by its alpha, then times the
// shadow. Stripe 1 in the upper half has red (200 x 2/3 + 20 x 1/3) x 128 / 255 = 70.3, so 70, and
// the whole pixel is 70, 70, 37.
stRGBA Expected(int stripe, int half, bool vinyl) {
    double const a = vinyl ? VINYL_ALPHA[stripe] / 255.0 : 0.0;
    double const s = SHADOW[half] / 255.0;
    auto mix = [&](int c, int v) { return static_cast<std::uint8_t>(std::lround((c * (1.0 - a) + v * a) * s)); };
    return stRGBA{mix(COLOUR[0], VINYL_RGB[0]), mix(COLOUR[1], VINYL_RGB[1]), mix(COLOUR[2], VINYL_RGB[2]), 255};
}

TEST_F(CarTextureMerge, TheBodyBufferHoldsTheColourUnderTheVinylByItsAlphaTimesTheShadow) {
    struct stCase {
        int color;
        bool vinyl;
        char const* picture;
    };
    stCase const cases[] = {{1, true, "car_body_merge"}, {2, false, "car_body_merge_no_vinyl"}};
    for (stCase const& c : cases) {
        clCarTextureMerge merge;
        merge.m_body_fbo = m_manager->CreateBodyFBO();
        ASSERT_NE(merge.m_body_fbo, nullptr);
        clCarData const data(Car(4, c.color, 1), false);
        // Checks the fixture first: if the sheet were read wrongly, the colours below would fail
        // for a reason outside the merge.
        ASSERT_EQ(data.GetVinylTexName() != nullptr, c.vinyl);
        merge.MergeBodyTextures(data);
        RgbaImage const image = ReadFrameBuffer(*merge.m_body_fbo);
        KeepPicture(image, c.picture);
        int const size = clCarFBOManager::BODY_SIZE;
        for (int stripe = 0; stripe < 4; ++stripe) {
            for (int half = 0; half < 2; ++half) {
                // Samples the middle of each stripe and half, at x = 128, 384, 640 and 896 and y =
                // 256 and 768, far from the borders where texture filtering mixes neighbours.
                int const x = stripe * size / 4 + size / 8;
                int const y = half * size / 2 + size / 4;
                EXPECT_TRUE(PixelNear(image.at(x, y), Expected(stripe, half, c.vinyl), 2))
                    << c.picture << " stripe " << stripe << " half " << half;
            }
        }
        m_manager->ReleaseBodyFBO(merge.m_body_fbo);
    }
    EXPECT_EQ(TextureTable(), "") << "the merge gives back every texture it took";
}

TEST_F(CarTextureMerge, TheMergedBodyGetsItsMipmaps) {
    clCarTextureMerge merge;
    merge.m_body_fbo = m_manager->CreateBodyFBO();
    merge.MergeBodyTextures(clCarData(Car(4, 2, 1), false));
    // The body buffer is 1024 wide, or 2 to the power 10, so level 10 is the single last pixel. If
    // no mipmaps were built, the size check below would fail.
    RgbaImage const smallest = ReadTexture(merge.m_body_fbo->getColorTexture(), 10);
    ASSERT_EQ(smallest.width, 1);
    // The average of the two shadow halves over the flat colour.
    stRGBA const mean{static_cast<std::uint8_t>((Expected(0, 0, false).r + Expected(0, 1, false).r) / 2),
                      static_cast<std::uint8_t>((Expected(0, 0, false).g + Expected(0, 1, false).g) / 2),
                      static_cast<std::uint8_t>((Expected(0, 0, false).b + Expected(0, 1, false).b) / 2), 255};
    // The halves are 200, 100, 50 and 100, 50, 25, so the mean is 150, 75, 37. The tolerance
    // allows for rounding over ten levels.
    EXPECT_TRUE(PixelNear(smallest.at(0, 0), mean, 3));
}

// The colour of each quarter of a wheel buffer: lower left, lower right, upper left, upper right.
std::vector<stRGBA> Quarters(RgbaImage const& image) {
    // In a buffer 256 wide the samples fall at 64 and 192, the middle of each quarter.
    int const q = image.width / 4;
    return {image.at(q, q), image.at(3 * q, q), image.at(q, 3 * q), image.at(3 * q, 3 * q)};
}

stRGBA Pixel(Rgba const& c) {
    return stRGBA{c[0], c[1], c[2], c[3]};
}

TEST_F(CarTextureMerge, OnlyTheUpperRightQuarterOfTheWheelBufferShowsTheChosenWheel) {
    clCarTextureMerge merge;
    merge.m_wheel_fbo = m_manager->CreateWheelFBO();
    // The wheel texture starts as the buffer's own, so the check after the merge shows that it was
    // not exchanged for a copy.
    merge.m_wheel_texture = merge.m_wheel_fbo->getColorTexture();
    merge.MergeWheelTextures(clCarData(Car(4, 1, 2), false));
    EXPECT_EQ(merge.m_wheel_texture, merge.m_wheel_fbo->getColorTexture()) << "USE_INDEX_MESH is on without a configuration";
    RgbaImage const image = ReadFrameBuffer(*merge.m_wheel_fbo);
    KeepPicture(image, "car_wheel_merge");
    std::vector<stRGBA> const quarters = Quarters(image);
    // Blue in the last quarter means that the matching part of the fitted picture landed there;
    // the other three must still show the standard wheel.
    stRGBA const expected[4] = {Pixel(STANDARD), Pixel(STANDARD), Pixel(STANDARD), Pixel(FITTED_UPPER_RIGHT)};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(PixelNear(quarters[static_cast<std::size_t>(i)], expected[i], 2)) << "quarter " << i;
    }
    EXPECT_EQ(TextureTable(), "");
}

TEST_F(CarTextureMerge, AWheelTextureThatCannotBeHadLeavesTheBufferAsItWasAndStillGivesMipmaps) {
    clCarTextureMerge merge;
    merge.m_wheel_fbo = m_manager->CreateWheelFBO();
    for (int const car : {1, 4}) {  // car 1 names no low-detail wheel texture; wheel 3's file is missing
        merge.m_wheel_fbo->bind();
        // Green occurs in neither wheel's expected result, so any drawing by the merge would show.
        // The buffer is cleared again for each car, so the second case does not lean on the first.
        glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        merge.m_wheel_fbo->unbind();
        // Car 4 does have its standard wheel texture, yet the buffer must stay green. The merge
        // therefore needs both textures before it draws anything, and never leaves the standard
        // wheel alone in the buffer.
        merge.MergeWheelTextures(clCarData(Car(car, 1, 3), false));
        for (stRGBA const& quarter : Quarters(ReadFrameBuffer(*merge.m_wheel_fbo))) {
            EXPECT_TRUE(PixelNear(quarter, stRGBA{0, 255, 0, 255}, 0)) << "car " << car;
        }
        // The wheel buffer is 256 wide, so level 8 is its last pixel. Green there shows that the
        // mipmaps were built from the cleared buffer even though nothing was drawn.
        RgbaImage const smallest = ReadTexture(merge.m_wheel_fbo->getColorTexture(), 8);
        ASSERT_EQ(smallest.width, 1);
        EXPECT_TRUE(PixelNear(smallest.at(0, 0), stRGBA{0, 255, 0, 255}, 1)) << "car " << car;
    }
    EXPECT_EQ(TextureTable(), "");
}

TEST_F(CarTextureMerge, WithoutIndexMeshesARaceCarDrawsTheDXT1CopyOfItsWheelBuffer) {
    new clConfig();
    // Set before the merge, since this switch decides whether the merge hands out the buffer or a
    // copy.
    clConfig::getInstance()->USE_INDEX_MESH = false;
    ASSERT_TRUE(m_manager->IsCompressing()) << "the test driver offers S3TC";
    clCarTextureMerge merge;
    merge.m_wheel_fbo = m_manager->CreateWheelFBO();
    merge.m_wheel_texture = merge.m_wheel_fbo->getColorTexture();
    merge.MergeWheelTextures(clCarData(Car(4, 1, 2), false));
    GLuint const copy = merge.m_wheel_texture;
    ASSERT_NE(copy, 0u);
    // The copy is a texture of its own; the buffer keeps its uncompressed picture, which the
    // comparison below needs.
    EXPECT_NE(copy, merge.m_wheel_fbo->getColorTexture());
    EXPECT_EQ(TextureParameter(copy, GL_TEXTURE_INTERNAL_FORMAT), GL_COMPRESSED_RGB_S3TC_DXT1_EXT);
    EXPECT_EQ(TextureParameter(copy, GL_TEXTURE_COMPRESSED), GL_TRUE);
    RgbaImage const buffer = ReadFrameBuffer(*merge.m_wheel_fbo);
    RgbaImage const decoded = ReadTexture(copy, 0);
    KeepPicture(decoded, "car_wheel_merge_dxt1");
    ASSERT_EQ(decoded.width, buffer.width);
    // Flat 4 x 4 blocks come back as their colour rounded to 5-6-5 bits; only the blocks on the
    // quarter's filtered edge, which hold three colours, may lose more.
    EXPECT_EQ(CountDifferentPixels(decoded, buffer, 96), 0);
    // The quarter has two inner edges of 128 pixels, and a block is 4 pixels deep: 2 x 4 x 128 =
    // 1024 pixels at most may differ by more than 8.
    EXPECT_LT(CountDifferentPixels(decoded, buffer, 8), 2 * 4 * 128);
    std::vector<stRGBA> const quarters = Quarters(decoded);
    // Five bits per channel give steps of about 8, hence the wider tolerance than for the buffer
    // itself.
    EXPECT_TRUE(PixelNear(quarters[3], Pixel(FITTED_UPPER_RIGHT), 8));
    EXPECT_TRUE(PixelNear(quarters[0], Pixel(STANDARD), 8));

    // A menu display keeps the buffer itself.
    clCarTextureMerge menu;
    // The menu flag wins over the index mesh setting, which is still off here.
    menu.m_menu = true;
    menu.m_wheel_fbo = m_manager->CreateWheelFBO();
    menu.m_wheel_texture = menu.m_wheel_fbo->getColorTexture();
    menu.MergeWheelTextures(clCarData(Car(4, 1, 2), true));
    EXPECT_EQ(menu.m_wheel_texture, menu.m_wheel_fbo->getColorTexture());
}

TEST_F(CarTextureMerge, WithoutCompressionTheCopyIsTheBufferWithItsMipmaps) {
    // The old pool goes first, so that two pools never exist side by side.
    m_manager.reset();
    m_manager = std::make_unique<clCarFBOManager>(false);
    EXPECT_FALSE(m_manager->IsCompressing());
    new clConfig();
    clConfig::getInstance()->USE_INDEX_MESH = false;
    clCarTextureMerge merge;
    merge.m_wheel_fbo = m_manager->CreateWheelFBO();
    merge.MergeWheelTextures(clCarData(Car(4, 1, 2), false));
    // The wheel texture was not set beforehand, so the merge itself must have filled it in.
    EXPECT_EQ(merge.m_wheel_texture, merge.m_wheel_fbo->getColorTexture());
    RgbaImage const smallest = ReadTexture(merge.m_wheel_texture, 8);
    ASSERT_EQ(smallest.width, 1);
    // Three quarters standard, one fitted.
    stRGBA const mean{static_cast<std::uint8_t>((3 * STANDARD[0] + FITTED_UPPER_RIGHT[0]) / 4),
                      static_cast<std::uint8_t>((3 * STANDARD[1] + FITTED_UPPER_RIGHT[1]) / 4),
                      static_cast<std::uint8_t>((3 * STANDARD[2] + FITTED_UPPER_RIGHT[2]) / 4), 255};
    // The mean is 180, 30, 80, for example red (3 x 230 + 30) / 4 = 180.
    EXPECT_TRUE(PixelNear(smallest.at(0, 0), mean, 3));
}

TEST_F(CarTextureMerge, APoolOfElevenBodyAndEightWheelBuffersHandsOutFreeSlotsOnly) {
    std::vector<clFrameBufferObject*> bodies;
    for (int i = 0; i < clCarFBOManager::BODY_SLOT_COUNT; ++i) {
        bodies.push_back(m_manager->CreateBodyFBO());
        ASSERT_NE(bodies.back(), nullptr);
        EXPECT_EQ(bodies.back()->getWidth(), 1024);
        EXPECT_EQ(bodies.back()->getParam().format, static_cast<GLenum>(GL_RGB));
    }
    EXPECT_EQ(m_manager->CreateBodyFBO(), nullptr) << "the twelfth request";
    m_manager->ReleaseBodyFBO(bodies[4]);
    // The same pointer comes back, because a release only marks the slot free and the pool keeps
    // the buffer.
    EXPECT_EQ(m_manager->CreateBodyFBO(), bodies[4]) << "the released slot comes back";
    EXPECT_EQ(m_manager->CreateBodyFBO(), nullptr);

    std::vector<clFrameBufferObject*> wheels;
    for (int i = 0; i < clCarFBOManager::WHEEL_SLOT_COUNT; ++i) {
        wheels.push_back(m_manager->CreateWheelFBO());
        ASSERT_NE(wheels.back(), nullptr);
        EXPECT_EQ(wheels.back()->getWidth(), 256);
        EXPECT_EQ(wheels.back()->getParam().format, static_cast<GLenum>(GL_RGBA));
    }
    EXPECT_EQ(m_manager->CreateWheelFBO(), nullptr);

    // Buffers the pool does not hold under that kind change nothing.
    stFrameBufferObjectParam const param = bodies[0]->getParam();
    // This buffer has the same size and format as a pooled one, so the pool can tell it apart only
    // by its address.
    clFrameBufferObject stranger(param);
    m_manager->ReleaseBodyFBO(&stranger);
    m_manager->ReleaseBodyFBO(nullptr);
    // Each kind is looked up among its own slots only, so a wheel buffer released as a body buffer
    // frees nothing, and the same holds the other way round.
    m_manager->ReleaseBodyFBO(wheels[0]);
    m_manager->ReleaseWheelFBO(bodies[0]);
    // Both kinds are still full, which shows that none of the four releases above freed a slot.
    EXPECT_EQ(m_manager->CreateBodyFBO(), nullptr);
    EXPECT_EQ(m_manager->CreateWheelFBO(), nullptr);

    EXPECT_EQ(m_manager->CreateCompressedWheelFBO(bodies[0]), 0u) << "body buffers have no copy";
    EXPECT_EQ(m_manager->CreateCompressedWheelFBO(nullptr), 0u);
    EXPECT_EQ(m_manager->CreateCompressedWheelFBO(&stranger), 0u);
    m_manager->ReleaseWheelFBO(wheels[2]);
    // The pointer is still one of the pool's, but its slot is not handed out, and a copy is made
    // only for a slot in use.
    EXPECT_EQ(m_manager->CreateCompressedWheelFBO(wheels[2]), 0u) << "a free wheel slot";
    EXPECT_NE(m_manager->CreateCompressedWheelFBO(wheels[3]), 0u);
}

TEST_F(CarTextureMerge, HundredRoundsOfMergesIntoEveryBufferLeaveTheTextureTableAndGLTexturesAsTheyWere) {
    new clConfig();
    // With index meshes off each wheel merge also asks for the wheel copy, so a copy left behind
    // in any round would show in the texture count.
    clConfig::getInstance()->USE_INDEX_MESH = false;
    std::vector<clCarTextureMerge> merges(clCarFBOManager::BODY_SLOT_COUNT);
    for (std::size_t i = 0; i < merges.size(); ++i) {
        merges[i].m_body_fbo = m_manager->CreateBodyFBO();
        // There are eleven body but only eight wheel buffers, so the last three merges have none.
        // The loop below still calls MergeWheelTextures on them, which therefore has to accept a
        // missing buffer.
        if (i < static_cast<std::size_t>(clCarFBOManager::WHEEL_SLOT_COUNT)) {
            merges[i].m_wheel_fbo = m_manager->CreateWheelFBO();
        }
    }
    // Textures some model holds all along, so that counts above 1 are seen too.
    int const held = nsCarTexture::Acquire("data/model/car/fx/colour.dds");
    ASSERT_GE(held, 0);
    std::string const table = TextureTable();
    // Counted before the first merge, so even the first copy of each wheel buffer may not raise
    // the number of GL textures.
    int const textures = GLTextureCount();
    clCarData const body(Car(4, 1, 2), false);
    // A reference lost or dropped too often in each merge would add up over the rounds and change
    // the table.
    for (int round = 0; round < 100; ++round) {
        for (clCarTextureMerge& merge : merges) {
            merge.MergeBodyTextures(body);
            merge.MergeWheelTextures(body);
        }
    }
    EXPECT_EQ(TextureTable(), table);
    EXPECT_EQ(GLTextureCount(), textures);
    // Gives back the reference taken above, after the comparison that needs it.
    mmReleaseTexture(held);
}

}  // namespace
