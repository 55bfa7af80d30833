/*
 * Counts the cabinets taking part in a link and shows the matching picture in a sprite animation.
 * The constructor loads the pictures and leaves the animation hidden. Each Update feeds the last
 * count back into CountLinked, so a frame in which no slot counts keeps the number already shown.
 */
#include "seq/util/menu/common/clLink2D.h"

#include "common/clImageResourceManager.h"
#include "common/clSpriteAnime.h"
#include "network/clNet.h"

#include <algorithm>

namespace {

constexpr int PCB_SLOTS = 4;
constexpr int JOIN_STATE_FIRST = 1;
constexpr int JOIN_STATE_LAST = 7;

}  // namespace

clLink2D::clLink2D() {
    clImageResourceManager* const images = clImageResourceManager::getInstance();
    for (int id = COUNT_PICTURE; id < COUNT_PICTURE + 3; ++id) {
        images->load(id);
    }
    m_anime->setAnime(ANIME, ANM_HIDE, 0, 0, 1);
    m_anime->loadSprite();
}

clLink2D::~clLink2D() { m_anime->freeSprite(); }

int clLink2D::CountLinked(int const previous) {
    clNet const* const net = clNet::getInstance();
    if (net == nullptr) {
        return previous;
    }
    int count = previous;
    int found = 0;
    for (int pcb = 0; pcb < PCB_SLOTS; ++pcb) {
        int const state = net->getJoinState(pcb);
        bool const joining = state >= JOIN_STATE_FIRST && state <= JOIN_STATE_LAST;
        if (!joining && !net->isBattleEntry(pcb)) {
            continue;
        }
        if (net->getTotalMachine() <= 1) {
            count = 1;
        } else if (net->isFound(pcb)) {
            // Overwrites the previous count with a running one: with previous 3 and two found
            // slots it goes 1, then 2.
            count = ++found;
        }
    }
    return count;
}

void clLink2D::Update() {
    m_linked = std::clamp(CountLinked(m_linked), 0, PCB_SLOTS);
    // Counts 0 and 1 have no picture, so the replacement stays as it was; 3 gives 814 + 3 - 2 =
    // 815.
    if (m_linked >= 2) {
        m_anime->setImageReplace(COUNT_PICTURE, COUNT_PICTURE + m_linked - 2);
    }
    m_anime->update();
}

void clLink2D::Draw() { m_anime->draw(); }
