#pragma once

// The frame buffers made once at start-up, by role. The numbers index the parameter table and
// the manager's buffers.
enum emFrameBufferID {
    FBO_SEQUENCE = 0,         // the sequences' 2-D layer, main size, two sides
    FBO_SCENE = 1,            // the race scene, render size, two sides, depth
    FBO_POST = 2,             // the race post buffer, render size
    FBO_REDUCTION_SMALL = 3,  // reduced particle buffer, 280 x 158, depth
    FBO_REDUCTION_LARGE = 4,  // reduced particle buffer, 448 x 252, depth
    FBO_REDUCTION_BLUR = 5,   // blurred particle image, 512 x 256
    FBO_BLUR = 6,             // nitro blur, half the render size, two sides
    FBO_BLOOM_SKY = 7,        // bloom sky target, 512 x 256, depth
    FBO_BLOOM_RESULT = 8,     // bloom result, 128 x 64, two sides
    FBO_BLOOM_WORK = 9,       // bloom intermediate, 128 x 64, two sides, mipmaps
    FBO_MENU_CAR = 10,        // menu car picture, main size, depth
    FBO_MENU_GAUSS = 11,      // menu background capture, main size
    FBO_MENU_GAUSS_HALF = 12, // menu background blur, half main size, two sides
    FBO_MENU_CAR_BACK = 13,   // menu car reflection and select-menu background, main size, depth
    FBO_COUNT = 14,
};
