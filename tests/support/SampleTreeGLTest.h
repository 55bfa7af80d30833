#pragma once

#include "support/GLTestWindow.h"
#include "support/SampleTree.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// A drawing fixture whose tests run in the generated sample tree: the game reads its data by paths
// relative to the working directory, which is put back when the test ends. A fixture built on it
// calls `ASSERT_NO_FATAL_FAILURE(SampleTreeGLTest::SetUp())` first and this TearDown last.
class SampleTreeGLTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        std::string const root = SampleTreeRoot();
        ASSERT_FALSE(root.empty()) << "the sample tree could not be written";
        m_cwd = std::make_unique<ScopedWorkingDirectory>(root);
    }
    void TearDown() override {
        m_cwd.reset();
        GLTest::TearDown();
    }

private:
    std::unique_ptr<ScopedWorkingDirectory> m_cwd;
};
