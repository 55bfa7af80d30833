/*
 * Keeps two looping notices loaded for its whole life. The local pair of calls tests the camera
 * setting each time, so without a camera that loop neither advances nor draws; the network pair
 * runs regardless.
 */
#include "seq/util/menu/common/clEmergency2d.h"

#include "common/clConfig.h"

namespace {

// Without a configuration object the camera counts as present.
bool HasCamera() {
    clConfig const* const config = clConfig::getInstance();
    return config == nullptr || config->USE_CAMERA_DEVICE;  // a missing key counts as on
}

void StartLoop(clSpriteAnime& anime, int const number) {
    anime.setAnime(number, ANM_LOOP, 0, 0, 1);
    anime.loadSprite();
    anime.setAnimeSkipFrame(false);
}

}  // namespace

clEmergency2d::clEmergency2d() {
    StartLoop(m_local, LOCAL_ANIME);
    StartLoop(m_network, NETWORK_ANIME);
}

clEmergency2d::~clEmergency2d() {
    m_local.freeSprite();
    m_network.freeSprite();
}

void clEmergency2d::Update() {
    if (HasCamera()) {
        m_local.update();
    }
}

void clEmergency2d::Draw() {
    if (HasCamera()) {
        m_local.draw();
    }
}

void clEmergency2d::NetUpdate() { m_network.update(); }

void clEmergency2d::NetDraw() { m_network.draw(); }
