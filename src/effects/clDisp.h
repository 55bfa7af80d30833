#pragma once

#include <GL/glew.h>

#include <memory>

class clCarData;
class clDrawObject;

// One level of detail of a car display: its body, tyre and wheel models, any of which may be
// missing (a standard wheel has no wheel model; with a fitted wheel the low level has no tyre
// model). The material set-up rewires the models' materials in place so that the car draws its
// merged paint, its stage's specular and its chosen wheel. Main thread only.
class clDisp {
public:
    clDisp(int lod, std::unique_ptr<clDrawObject> body, std::unique_ptr<clDrawObject> tire,
           std::unique_ptr<clDrawObject> wheel);
    ~clDisp();
    clDisp(clDisp const&) = delete;
    clDisp& operator=(clDisp const&) = delete;

    // Body materials drawing the base texture draw bodyTexture instead (when not 0), those with
    // the base specular take the stage's specular as specular and reflection, then the tyre and
    // wheel set-up, then every body material writes depth. A body material already set up (its
    // diffuse slot given back) is passed over.
    void InitializeMaterial(clCarData const& data, bool menu, GLuint bodyTexture, GLuint wheelTexture);
    // Tyres and wheels opaque at levels 0 and 1; the wheel model's textures swapped for the chosen
    // wheel's (at level 2 its low-detail picture pointed at wheelTexture when not 0); at level 0 the
    // tyre's low-detail picture swapped for the wheel's. The menu flag is not consulted.
    void InitializeWheelMaterial(clCarData const& data, bool menu, GLuint wheelTexture);

    int GetLod() const { return m_lod; }
    clDrawObject* GetBody() const { return m_body.get(); }
    clDrawObject* GetTire() const { return m_tire.get(); }
    clDrawObject* GetWheel() const { return m_wheel.get(); }

private:
    int m_lod;
    std::unique_ptr<clDrawObject> m_body;
    std::unique_ptr<clDrawObject> m_tire;
    std::unique_ptr<clDrawObject> m_wheel;
};
