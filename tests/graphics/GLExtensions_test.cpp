/*
 * Checks two lookups: which required features a query function denies, and whether a renderer
 * string belongs to a software rasterizer. Both get their input as arguments, so these tests make
 * no OpenGL calls.
 */
#include "graphics/GLExtensions.h"

#include <gtest/gtest.h>

#include <string>

TEST(GLExtensions, MissingFeaturesAreNamedInTheOrderOfTheRequiredList) {
    // The predicate names the two features in the reverse of the expected order, so that order can
    // come only from the required list.
    auto const lacking = [](char const* name) {
        std::string const n = name;
        return n != "GL_EXT_packed_depth_stencil" && n != "GL_VERSION_2_0";
    };
    EXPECT_EQ(FindMissingGLFeatures(lacking),
              (std::vector<std::string>{"GL_VERSION_2_0", "GL_EXT_packed_depth_stencil"}));
    EXPECT_TRUE(FindMissingGLFeatures([](char const*) { return true; }).empty());
    EXPECT_EQ(FindMissingGLFeatures([](char const*) { return false; }), RequiredGLFeatures());
}

TEST(GLExtensions, OnlyMesasSoftwareRasterizersCountAsSoftwareRenderers) {
    struct stCase {
        char const* renderer;
        bool software;
    };
    stCase const cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa DRI Intel(R) HD Graphics 620 (KBL GT2)", false},
        {"GeForce 7600 GS/PCI/SSE2", false},
        {"Software Rasterizer", true},
        {"", false},
        {nullptr, false},
    };
    for (stCase const& c : cases) {
        // A null char pointer is not valid stream input, hence the substitute text.
        EXPECT_EQ(c.software, IsSoftwareRenderer(c.renderer)) << (c.renderer != nullptr ? c.renderer : "null");
    }
}
