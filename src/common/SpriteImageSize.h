#pragma once

// The sizes the sprite layer reads of an image id through the image resources: the layout size
// (drawn at scale 1) and the texture's real size, in pixels. Both read 0 x 0 for an id the image
// resources refuse or while they do not exist.
namespace nsSprite {

void GetLayoutSize(int image, float& width, float& height);
void GetRealSize(int image, float& width, float& height);

}  // namespace nsSprite
