#pragma once

#include "seq/util/menu/cl2DAnimeBase.h"

// One mate of the profile window: the photo with the day (two digits) and the month of the last
// race together. Hidden until the window plays its entrance.
class clPhoto : public cl2DAnimeBase {
public:
    // index: mate place 0-9 (larger values use place 9).
    clPhoto(unsigned index, int day, int tensImage, int onesImage, int monthImage);
    ~clPhoto() override;

    void Update() override;
    void Draw() override;
};
