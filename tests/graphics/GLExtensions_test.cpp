#include "graphics/GLExtensions.h"

#include <gtest/gtest.h>

#include <string>

TEST(GLExtensions, MissingFeaturesAreNamedInTheOrderOfTheRequiredList) {
    auto const lacking = [](char const* name) {
        std::string const n = name;
        return n != "GL_EXT_packed_depth_stencil" && n != "GL_VERSION_2_0";
    };
    EXPECT_EQ(FindMissingGLFeatures(lacking),
              (std::vector<std::string>{"GL_VERSION_2_0", "GL_EXT_packed_depth_stencil"}));
    EXPECT_TRUE(FindMissingGLFeatures([](char const*) { return true; }).empty());
    EXPECT_EQ(FindMissingGLFeatures([](char const*) { return false; }), RequiredGLFeatures());
}
