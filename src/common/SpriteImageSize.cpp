/*
 * Looks up an image's width and height through the image resources. Both getters hand Read a null
 * size when the manager does not exist, so that case and a null answer end in the same zeros.
 */
#include "common/SpriteImageSize.h"

#include "common/clImageResourceManager.h"

namespace nsSprite {

namespace {

// A non-null size must point at two floats, width first.
void Read(float const* size, float& width, float& height) {
    width = size != nullptr ? size[0] : 0.0f;
    height = size != nullptr ? size[1] : 0.0f;
}

}  // namespace

void GetLayoutSize(int image, float& width, float& height) {
    clImageResourceManager const* const images = clImageResourceManager::getInstance();
    Read(images != nullptr ? images->getSize(image) : nullptr, width, height);
}

void GetRealSize(int image, float& width, float& height) {
    clImageResourceManager const* const images = clImageResourceManager::getInstance();
    Read(images != nullptr ? images->getRealSize(image) : nullptr, width, height);
}

}  // namespace nsSprite
