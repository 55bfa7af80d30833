#pragma once

#include "common/clMatrix44f.h"
#include "common/teSingleton.h"

#include <memory>

// Shadows of the cars cast onto the course through volumes counted in the stencil buffer. A fixed
// number of entries each hold one closed volume model placed by a posture every frame. After the
// opaque scene (its depth in the depth buffer, the stencil cleared to 0), drawShadow counts the
// volumes into the stencil buffer (front faces up, back faces down where the depth test passes)
// and fillShadowArea darkens every pixel whose count is not 0 with one screen-wide quad.
class clStencilShadow : public teSingleton<clStencilShadow> {
public:
    static constexpr char const* MODEL_PATH = "data/model/test/fd3s_sshadow/lo_shadow.bin";
    // Volumes are drawn this much larger than their posture, so that they enclose the car.
    static constexpr float POSTURE_SCALE = 1.1f;

    explicit clStencilShadow(int count);
    ~clStencilShadow();
    clStencilShadow(clStencilShadow const&) = delete;
    clStencilShadow& operator=(clStencilShadow const&) = delete;

    // Takes the first unused entry for key and builds its volume; -1 when none is free.
    int createShadow(int key);
    // Entries stay in use until the manager goes.
    void destroyShadow(int index);
    // Places entry index's volume: matrix with its rotation and scale grown by POSTURE_SCALE. An
    // unused entry or an index outside the table is left alone.
    void setPostureMatrix(int index, clMatrix44f const& matrix);

    void drawShadow();
    void fillShadowArea();

    int getCount() const;
    bool isUsed(int index) const;
    int getKey(int index) const;
    // The posture of entry index (the identity for an index outside the table).
    clMatrix44f getPosture(int index) const;

private:
    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};
