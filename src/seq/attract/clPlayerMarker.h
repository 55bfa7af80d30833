#pragma once

#include "common/clMatrix44f.h"
#include "race_console/stFotaviData.h"

// The geometry of one card of the photo marker: bottom, width and height (image pixels, 0.045
// card units each) and depth.
using stPlayerFotaviData = stFotaviData;

// The two cards of the own car's marker in the attract replay: the frame (first) and the photo
// inside it (second), a tenth of a unit in front of the frame.
inline constexpr stPlayerFotaviData PlayerFotaviData[2] = {
    {0.0f, 128.0f, 128.0f, 0.0f},
    {1.05f, static_cast<float>(FOTAVI_SIZE_W / 2), static_cast<float>(FOTAVI_SIZE_H / 2), 0.1f},
};

// The photo marker the attract replay floats above the own car: a photo in a frame, drawn as
// textured cards in the 3-D scene. It holds one use of each of its two images while it lives.
// Attract replay fiber only (drawn from the replay's Draw).
class clPlayerMarker {
public:
    static constexpr int PHOTO_IMAGE = 591;
    static constexpr int FRAME_IMAGE = 292;

    clPlayerMarker();
    ~clPlayerMarker();
    clPlayerMarker(clPlayerMarker const&) = delete;
    clPlayerMarker& operator=(clPlayerMarker const&) = delete;

    // One card of image, shaped by card, placed by world (on top of the model matrix), blended
    // over the scene without depth test or depth writes.
    void Draw(int image, stPlayerFotaviData const& card, clMatrix44f const& world) const;
};
