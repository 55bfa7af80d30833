#pragma once

#include "common/clSpriteAnime.h"

// The notice overlay of the attract screens: a local notice, shown only on a cabinet with a
// camera ("USE_CAMERA_DEVICE"), and a network notice. The screens choose each frame which one
// to draw; both loop at one step an update whatever the frame time.
class clEmergency2d {
public:
    static constexpr int LOCAL_ANIME = 72;
    static constexpr int NETWORK_ANIME = 73;

    clEmergency2d();
    ~clEmergency2d();
    clEmergency2d(clEmergency2d const&) = delete;
    clEmergency2d& operator=(clEmergency2d const&) = delete;

    void Update();
    void Draw();
    void NetUpdate();
    void NetDraw();

    clSpriteAnime const& getLocal() const { return m_local; }
    clSpriteAnime const& getNetwork() const { return m_network; }

private:
    clSpriteAnime m_local;
    clSpriteAnime m_network;
};
