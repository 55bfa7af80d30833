#pragma once

#include "common/clSpriteManager.h"
#include "support/GLTestWindow.h"
#include "support/SpriteTestImages.h"
#include "system/clGraphics.h"

#include <memory>

// A drawing test whose texts and sprites go to the graphics front's sequence layer: the test
// images are loaded, the front is made and the layer's frame is open; end() the layer to read
// its packets.
class SpriteLayerTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        images = std::make_unique<SpriteTestImages>();
        new clGraphics();
        layer()->begin();
    }
    void TearDown() override {
        clGraphics::destroyInstance();
        images.reset();
        GLTest::TearDown();
    }
    static clSpriteManager* layer() { return clGraphics::getInstance()->getSpriteManager(); }

    std::unique_ptr<SpriteTestImages> images;
};
