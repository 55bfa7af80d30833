#include "system/clCoin.h"

#include "system/clApplication.h"

#include <algorithm>

clCoin::clCoin() {
    sm_instance = this;
}

clCoin::~clCoin() = default;

int clCoin::getCoin(int player) const {
    return player == 0 ? std::min(m_coin + m_service, MAX_CREDIT) : 0;
}

int clCoin::getCost(COIN_COST) const {
    return m_cost;
}

bool clCoin::enoughCoin(int player, COIN_COST kind) {
    if (m_free_play) {
        return true;
    }
    int const cost = getCost(kind);
    if (player != 0 || m_coin + m_service < cost) {
        return false;
    }
    int const fromService = std::min(m_service, cost);
    m_service -= fromService;
    m_coin -= cost - fromService;
    ++m_paid_plays;
    return true;
}

int clCoin::Add(int credit, int count) {
    return std::clamp(credit + std::max(count, 0), 0, MAX_CREDIT);
}

bool clCoin::addCoin(int player, int count) {
    if (player != 0 || m_test_mode) {
        return false;
    }
    m_coin = Add(m_coin, count);
    // The attract watcher learns that a coin arrived (not a service credit).
    if (clApplication* const application = clApplication::getInstance()) {
        application->m_coin_inserted = true;
    }
    return true;
}

bool clCoin::addService(int player, int count) {
    if (player != 0 || m_test_mode) {
        return false;
    }
    m_service = Add(m_service, count);
    return true;
}
