#pragma once

#include "common/teSingleton.h"

#include <memory>

// Coins and credits. The I/O board counts inserted coins and service-switch presses itself; once
// per frame update() compares those counters (copied into the public I/O block by the board
// thread) with the values seen last time, credits the growth, keeps the totals and the
// operator's bookkeeping and plays one coin sound per counted insertion, 20 updates apart.
//
// Coin credits and service credits are held apart; the player's credit is their sum. Every count
// stops at 9999. There is one player slot: slot arguments are clamped to 0. Main thread and
// sequence fibers only.
class clCoin : public teSingleton<clCoin> {
public:
    enum COIN_COST { COST_PLAY = 0, COST_CONTINUE = 1 };
    static constexpr int MAX_CREDIT = 9999;
    static constexpr int SOUND_INTERVAL = 20;  // updates between two coin sounds
    // Coins credited from a board counter that restarted at a re-initialisation: more than a
    // mechanism takes in the seconds a re-initialisation lasts, far less than a used board holds.
    static constexpr int MAX_COINS_AFTER_RESTART = 16;

    // Coin mechanism states of getError.
    enum emError { ERROR_NONE = 0, ERROR_JAM = 1, ERROR_BUSY = 3, ERROR_OTHER = 4 };

    // Takes the board's counters of this moment as the references.
    clCoin();
    ~clCoin();
    clCoin(clCoin const&) = delete;
    clCoin& operator=(clCoin const&) = delete;

    void update();
    // True once after an update played a credit sound while the attract ran (the application
    // takes it as "a coin was inserted"); taking it lowers it.
    bool TakeAttractCoin();
    // The counter step of update.
    void updateDevice(int slot);

    bool isFreePlay() const;
    void setFreePlay(bool on);
    void setCost(COIN_COST kind, int credits);
    int getCost(COIN_COST kind) const;
    void setCoinChute(int credits) const;
    int getCoinChute() const;

    // Coin and service credits together.
    int getCoin(int slot) const;
    int getTotalCoin(int slot) const;
    int getTotalService(int slot) const;
    // True under free play or when the credit reaches the cost.
    bool checkCoin(int slot, COIN_COST kind) const;
    // Pays the cost, service credits first; false, with nothing paid, when the credit is short.
    bool enoughCoin(int slot, COIN_COST kind);
    // Adds n (may be negative) to the coin credits, at most 9999; false, with nothing changed,
    // when the result would be negative. Does nothing (true) in test mode or for n = 0.
    bool addCoin(int slot, int n);
    bool addService(int slot, int n);

    // Both credits go to 0 at the next update (outside test mode); pending coin sounds are dropped.
    void clear();
    void setClearCoinFlag(bool on);

    // The test mode owns the counters while on. Leaving it with reset clears the credits.
    // Returns the coin credits afterwards.
    int setTestMode(bool on, int slot, bool reset) const;
    bool getTestMode() const;
    void setBootMode(bool on);
    bool getBootMode() const;
    // The switch test: coins are credited but neither sound nor count in the bookkeeping.
    void setSoundTestMode(bool on);

    int getUseCoin(int slot) const;
    int getCoinOnly(int slot) const;
    int getServiceOnly(int slot) const;
    void setServiceOnly(int n, int slot);
    void clearTotal(int slot);
    void setcheckCoinFlag(bool on);
    bool getcheckCoinFlag() const;

    // Node 1's counter of that channel, or -1 while it cannot be read (board not in use, counter
    // change pending, coin mechanism jammed or busy).
    int getDeviceCoin(int channel) const;
    int getDeviceService(int channel) const;
    // The coin mechanism state of the last update (emError).
    int getError(int slot) const;

    struct stPimpl;

private:
    std::unique_ptr<stPimpl> m_pimpl;
};
