// The generated car textures as OpenGL holds them once loaded: the choices a player makes must
// show. Body colours differ plainly, vinyls are decals with clear and covered parts, each shadow
// picture differs from the others, and the tyre pictures mark their wheel quarter.
#include "draw/clMMTEXCTRL.h"
#include "system/clAppSystem.h"

#include "support/SampleTreeGLTest.h"

#include <gtest/gtest.h>

#include <GL/glew.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// The folder and the file-name prefix are kept apart because neither follows from the other: files
// in car/nis_z34 start with "z34_".
struct stCar {
    char const* directory;
    char const* stem;
};
// Order matters: the vinyl test takes entry 0 and the shadow test entries 2 and 5 by index.
stCar const CARS[8] = {{"car/chi_zr1", "zr1"},   {"car/dod_srt10", "srt10"}, {"car/for_mgt", "mgt"},
                       {"car/for_fgt", "fgt"},   {"car/nis_z34", "z34"},     {"car/nis_bnr34", "bnr34"},
                       {"car/maz_fd3s", "fd3s"}, {"car/mit_cz4a", "cz4a"}};

// Level 0 of a texture as RGBA rows, v from 0; empty when the texture does not load.
struct stPixels {
    // Stays 0 when the texture did not load, which is what the tests check before they trust a
    // mean.
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    // No range check: x and y must lie inside the picture. Rows follow each other without padding,
    // four bytes a texel, so in a picture 256 wide the texel (3, 2) starts at byte 4 * (2 * 256 +
    // 3) = 2060.
    std::uint8_t const* at(int x, int y) const { return &rgba[4 * (static_cast<std::size_t>(y) * width + x)]; }
    // Mean colour of the texels with u in [u0, u1) and v in [v0, v1).
    std::array<double, 3> mean(double u0, double u1, double v0, double v1) const {
        // Both bounds are cut down to whole texels, so neighbouring ranges share none: at width
        // 256, u from 0 to 0.5 takes columns 0 to 127 and u from 0.5 to 1 takes 128 to 255.
        std::array<double, 3> sum{};
        int count = 0;
        for (int y = static_cast<int>(v0 * height); y < static_cast<int>(v1 * height); ++y) {
            for (int x = static_cast<int>(u0 * width); x < static_cast<int>(u1 * width); ++x) {
                for (int k = 0; k < 3; ++k) {
                    sum[static_cast<std::size_t>(k)] += at(x, y)[k];
                }
                ++count;
            }
        }
        for (double& v : sum) {
            // An empty range, or a picture that did not load, gives black instead of a division by
            // zero.
            v /= count > 0 ? count : 1;
        }
        return sum;
    }
};

// Straight-line distance between two colours with channels from 0 to 255, so the largest possible
// value is about 441.
double Distance(std::array<double, 3> const& a, std::array<double, 3> const& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

class CarTextures : public SampleTreeGLTest {
protected:
    // A fatal failure in the base fixture ends the set-up here, before the texture controller is
    // created.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SampleTreeGLTest::SetUp());
        clAppSystem::create();
        mmCreateTextureControler();
    }
    // Takes things down in the reverse order of SetUp.
    void TearDown() override {
        mmDestoryTextureControler();
        clAppSystem::destroy();
        SampleTreeGLTest::TearDown();
    }

    // Loads the file through the game's texture controller, then reads the texels back from
    // OpenGL, so the tests judge what the driver holds and not the bytes of the file.
    static stPixels Read(std::string const& path) {
        stPixels pixels;
        int const slot = mmAcquireTexture(path.c_str(), mmTextureName(path.c_str()), GL_REPEAT);
        // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns
        // a value. The caller gets an empty picture and goes on.
        EXPECT_GE(slot, 0) << path;
        if (slot < 0) {
            return pixels;
        }
        pixels.width = mm_control_texture[slot].width;
        pixels.height = mm_control_texture[slot].height;
        // Must come before the read-back: OpenGL writes width * height * 4 bytes to the pointer
        // without knowing the size of the vector.
        pixels.rgba.resize(static_cast<std::size_t>(pixels.width) * pixels.height * 4);
        glBindTexture(GL_TEXTURE_2D, mm_control_texture[slot].glName);
        // Keeps the rows free of padding, as at() expects; an alignment of 8 would add four bytes
        // to each row of an odd width.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.rgba.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        // The texels are copied by now, so the slot can go back; this also keeps slots from piling
        // up over the many pictures of one test.
        mmReleaseTexture(slot);
        return pixels;
    }

    static std::string CarFile(stCar const& car, std::string const& name) {
        return std::string("data/model/") + car.directory + "/" + name;
    }
};

// Compares the mean of the whole picture for each of the 28 pairs of a car's eight colours.
TEST_F(CarTextures, TheEightBodyColoursArePlainlyDifferent) {
    for (stCar const& car : CARS) {
        std::vector<std::array<double, 3>> colours;
        for (int colour = 1; colour <= 8; ++colour) {
            stPixels const pixels = Read(CarFile(car, std::string(car.stem) + "_body01_col_0" + std::to_string(colour) + ".dds"));
            // Without this stop a missing picture would count as black and could pass as a
            // distinct colour.
            ASSERT_GT(pixels.width, 0);
            colours.push_back(pixels.mean(0, 1, 0, 1));
        }
        for (std::size_t a = 0; a < colours.size(); ++a) {
            for (std::size_t b = a + 1; b < colours.size(); ++b) {
                EXPECT_GT(Distance(colours[a], colours[b]), 60.0) << car.stem << " colours " << a + 1 << " and " << b + 1;
            }
        }
    }
}

TEST_F(CarTextures, VinylsCoverPartOfTheBodyAndLeaveTheRestClear) {
    char const* const tags[17] = {"def",  "lineS", "lineW", "lineT", "fireS", "fireG", "fireC", "tri1", "tri2",
                                  "orvB", "orvV",  "comp1", "comp2", "jap1",  "jap2",  "graf1", "graf2"};
    // Gathers every vinyl that fails, so that one run lists them all with their counts.
    std::string odd;
    for (char const* tag : tags) {
        for (char const* aero : {"_N_", "_A_"}) {
            // The vinyl of the Corvette, which keeps all its vinyls in its vinyl folder.
            std::string const path = CarFile(CARS[0], std::string("vinyl/zr1") + aero + tag + "_01.dds");
            stPixels const pixels = Read(path);
            int covered = 0, clear = 0;
            // Starts at byte 3 and steps by 4 to visit the alpha values alone. Alpha from 16 to
            // 200 counts as neither covered nor clear.
            for (std::size_t i = 3; i < pixels.rgba.size(); i += 4) {
                covered += pixels.rgba[i] > 200 ? 1 : 0;
                clear += pixels.rgba[i] < 16 ? 1 : 0;
            }
            int const texels = pixels.width * pixels.height;
            // A picture of 256 by 256 needs at least 655 covered and 13107 clear texels. The test
            // for zero texels comes first because a missing picture would otherwise pass, 0 being
            // no less than 0.
            if (texels == 0 || covered < texels / 100 || clear < texels / 5) {
                odd += path + ": " + std::to_string(covered) + " covered, " + std::to_string(clear) + " clear\n";
            }
        }
    }
    EXPECT_EQ(odd, "");
}

TEST_F(CarTextures, EveryShadowPictureOfACarDiffersFromItsOthers) {
    char const* const shadows[12] = {"N_shadow_nw",   "N_shadow_nw_fin", "N_shadow_gtst", "N_shadow_gtst_fin",
                                     "N_shadow_gt3d", "N_shadow_gt3d_fin", "A_shadow_nw", "A_shadow_nw_fin",
                                     "A_shadow_gtst", "A_shadow_gtst_fin", "A_shadow_gt3d", "A_shadow_gt3d_fin"};
    for (stCar const& car : {CARS[2], CARS[5]}) {
        std::vector<stPixels> pictures;
        for (char const* shadow : shadows) {
            pictures.push_back(Read(CarFile(car, std::string(car.stem) + "_" + shadow + ".dds")));
        }
        for (std::size_t a = 0; a < pictures.size(); ++a) {
            for (std::size_t b = a + 1; b < pictures.size(); ++b) {
                // Counts texels whose red value differs by more than 24; the other channels are
                // not looked at. A picture that did not load leaves the count at 0, so its pairs
                // fail too.
                int differing = 0;
                for (std::size_t i = 0; i < pictures[a].rgba.size() && i < pictures[b].rgba.size(); i += 4) {
                    differing += std::abs(pictures[a].rgba[i] - pictures[b].rgba[i]) > 24 ? 1 : 0;
                }
                EXPECT_GT(differing, 20) << car.stem << " " << shadows[a] << " and " << shadows[b];
            }
        }
    }
}

// The wheel merge copies the upper right quarter (u and v from 0.5) of the chosen wheel's tyre
// picture over the car's own: that quarter holds the wheel face, the rest the tyre.
TEST_F(CarTextures, TyrePicturesHoldTheWheelFaceInTheirUpperRightQuarter) {
    // Eight car pictures and two for each of the six wheels, 20 in all, are held to the same rule.
    std::vector<std::string> paths;
    for (stCar const& car : CARS) {
        paths.push_back(CarFile(car, std::string(car.stem) + "_tire_low_col.dds"));
    }
    for (char const* wheel : {"re30", "te37", "gtc", "supe", "bl10", "x401"}) {
        for (char const* variant : {"1", "2"}) {
            paths.push_back(std::string("data/model/wheel/") + wheel + "/" + wheel + "_tire_col" + variant + ".dds");
        }
    }
    for (std::string const& path : paths) {
        stPixels const pixels = Read(path);
        ASSERT_GT(pixels.width, 0) << path;
        std::array<double, 3> const face = pixels.mean(0.5, 1.0, 0.5, 1.0);
        // The face is compared with each other quarter by itself, as a mean over all three could
        // hide one that looks like it.
        for (auto const& other : {pixels.mean(0.0, 0.5, 0.0, 0.5), pixels.mean(0.5, 1.0, 0.0, 0.5), pixels.mean(0.0, 0.5, 0.5, 1.0)}) {
            EXPECT_GT(Distance(face, other), 60.0) << path;
        }
    }
}

}  // namespace
