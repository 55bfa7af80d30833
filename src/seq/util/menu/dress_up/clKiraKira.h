#pragma once

#include "seq/util/menu/cl2DAnimeBase.h"

// The sparkle over the awarded part. Loaded hidden; the award screen starts, repeats and hides it
// through m_anime itself.
class clKiraKira : public cl2DAnimeBase {
public:
    static constexpr int ANIME = 67;

    clKiraKira();
    ~clKiraKira() override;

    void Update() override;
    void Draw() override;
};
