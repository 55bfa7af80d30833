#pragma once

#include "common/teSingleton.h"

// Coins and credits. Credits never exceed 9999; the play cost is taken from service credits
// first, then from coin credits.
//
// Stand-in until the cabinet's coin mechanism is read: coins arrive through addCoin (tests, the
// test mode), update reads nothing.
class clCoin : public teSingleton<clCoin> {
public:
    enum COIN_COST { COST_PLAY = 0 };
    static constexpr int MAX_CREDIT = 9999;

    clCoin();
    ~clCoin();

    void update() {}

    // The credit a player holds (coin and service credits together).
    int getCoin(int player) const;
    int getCost(COIN_COST kind) const;
    bool isFreePlay() const { return m_free_play; }

    // Takes the play cost; false without change when the credit does not reach it.
    bool enoughCoin(int player, COIN_COST kind);

    bool addCoin(int player, int count);
    bool addService(int player, int count);

    void setcheckCoinFlag(bool flag) { m_check_flag = flag; }
    bool getcheckCoinFlag() const { return m_check_flag; }
    bool getTestMode() const { return m_test_mode; }
    bool getBootMode() const { return m_boot_mode; }
    void setTestMode(bool on) { m_test_mode = on; }
    void setBootMode(bool on) { m_boot_mode = on; }
    void setCost(int credits) { m_cost = credits > 0 ? credits : 1; }
    void setFreePlay(bool on) { m_free_play = on; }
    int paidPlays() const { return m_paid_plays; }

private:
    static int Add(int credit, int count);

    int m_coin = 0;
    int m_service = 0;
    int m_cost = 1;
    int m_paid_plays = 0;
    bool m_free_play = false;
    bool m_check_flag = false;
    bool m_test_mode = false;
    bool m_boot_mode = false;
};
