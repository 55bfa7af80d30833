#pragma once

// A colour of a mesh list: red, green, blue and alpha in 0 to 1.
struct clColorRGBA {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};
