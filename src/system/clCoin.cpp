/*
 * Turns the coin and service counters of the I/O board into credits, and spends those credits.
 * Each update compares the counters with stored references, credits and books the growth, moves
 * the references on, then carries out a pending clear and plays at most one credit sound. Coin and
 * service credits are kept apart but add up to one balance, which checkCoin tests and enoughCoin
 * charges. The test, boot and sound test modes hold back parts of this, while the references keep
 * following the counters.
 */
#include "system/clCoin.h"

#include "audio/SNDInterface.h"
#include "game/clGame.h"
#include "system/clCoinBookkeeping.h"
#include "system/clSystemQ7.h"
#include "system/q7jvio/q7jvio.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int BOARD_NODE = 1;
constexpr int JOIN_STATE_RACE = 21;

bool InAttract(int joinState) {
    return joinState >= 1 && joinState <= 7;
}

int JoinState() {
    clGame const* const game = clGame::getInstance();
    // Without a game the state is 0, which counts neither as attract nor as JOIN_STATE_RACE.
    return game != nullptr ? game->m_scene : 0;
}

// Limits only the upper end, so callers must reject a negative sum first. The 64-bit argument lets
// them add before capping without overflow.
int Capped(std::int64_t value) {
    return static_cast<int>(std::min<std::int64_t>(value, clCoin::MAX_CREDIT));
}

bool CoinChangePending(int channel) {
    Q7JVIO_PUB_COIN const& record = q7jvio[BOARD_NODE].coin[channel];
    return record.inc != 0 || record.dec != 0;
}

bool ServiceChangePending(int channel) {
    Q7JVIO_PUB_SERVICE const& record = q7jvio[BOARD_NODE].service[channel];
    return record.inc != 0 || record.dec != 0;
}

// What a board counter grew by since the reference. A counter below its reference is taken as
// the new reference and credits nothing (an exchanged board or one bad reading must never pay out
// its whole counter), except on a board that was just re-initialised and restarted from zero:
// what it holds then came in since, as many as could have come in meanwhile.
int Growth(int counter, int reference, bool freshLink) {
    // With a reference of 10 and a counter of 13, 3 are credited. With a reference of 50 and a
    // counter of 3, a fresh link credits up to 3 and an old one nothing.
    if (counter >= reference) {
        return counter - reference;
    }
    return freshLink ? std::min(counter, clCoin::MAX_COINS_AFTER_RESTART) : 0;
}

}  // namespace

struct clCoin::stPimpl {
    bool m_test_mode = false;
    bool m_free_play = false;
    bool m_clear_request = false;
    bool m_boot_mode = false;
    bool m_sound_test_mode = false;
    // A credit sound played while the attract ran, not yet taken by the application.
    bool m_attract_coin = false;
    int m_cost[2] = {2, 2};
    // Credits from coins; m_service holds those from service presses. Each is capped at MAX_CREDIT
    // on its own.
    int m_coin = 0;
    // -1 means that no reference has been taken yet; the first valid reading then becomes the
    // reference and credits nothing.
    int m_coin_ref = -1;
    int m_service_ref = -1;
    int m_total_coin = 0;
    int m_total_service = 0;
    int m_coin_only = 0;
    int m_service = 0;
    // Credits given for each counted coin or service press.
    int m_coin_chute = 1;
    int m_sound_count = 0;
    int m_sound_wait = 0;
    // Until the first pass outside test and boot mode has handled the coin counter, a jump in it
    // sounds once, however many coins it holds.
    bool m_first_count = true;
    int m_use_coin = 0;
    bool m_check_coin = false;
    int m_error = 0;
    // The board link whose counters the references came from (clSystemQ7::getLinkCount).
    std::uint32_t m_link_count = 0;
    // The link restarted since the reference was taken: a lower counter may be a restarted one.
    bool m_coin_fresh_link = false;
    bool m_service_fresh_link = false;

    // Sound, bookkeeping and save of d counted insertions (coins or service presses).
    void Count(int d, clCoinBookkeeping::emTotal total) {
        // A pending clear is about to wipe these credits, so they make no sound, but they are
        // still booked.
        if (!m_clear_request) {
            m_sound_count += m_first_count ? 1 : d;
        }
        if (m_sound_test_mode) {
            return;
        }
        if (clCoinBookkeeping* const books = clCoinBookkeeping::Current()) {
            books->BookCount(total, m_coin_chute * d);
            // During JOIN_STATE_RACE the count is only booked; the save is left out.
            if (JoinState() != JOIN_STATE_RACE) {
                books->SaveCoinTotals();
            }
        }
    }
};

clCoin::clCoin() : m_pimpl(nullptr) {
    sm_instance = this;
    m_pimpl = std::make_unique<stPimpl>();
    // The link count is read before the counters, as in updateDevice. Taking the references here
    // means that what the board counted earlier is not credited.
    m_pimpl->m_link_count = clSystemQ7::getLinkCount();
    m_pimpl->m_coin_ref = getDeviceCoin(0);
    m_pimpl->m_service_ref = getDeviceService(0);
}

clCoin::~clCoin() = default;

// Returns -1 for a counter that can't be used now: no board, channel out of range, a status other
// than 0 or 2, or a change still pending. updateDevice then keeps the old reference, so nothing is
// lost.
int clCoin::getDeviceCoin(int channel) const {
    if (!clSystemQ7::sm_jamma_flag || channel < 0 || channel >= Q7JVIO_COIN_SLOTS) {
        return -1;
    }
    Q7JVIO_PUB_COIN const& record = q7jvio[BOARD_NODE].coin[channel];
    int const status = record.status;
    if ((status != 0 && status != 2) || CoinChangePending(channel)) {
        return -1;
    }
    return record.coin;
}

int clCoin::getDeviceService(int channel) const {
    if (!clSystemQ7::sm_jamma_flag || channel < 0 || channel >= Q7JVIO_SERVICES || ServiceChangePending(channel)) {
        return -1;
    }
    return q7jvio[BOARD_NODE].service[channel].service;
}

// The growth must be worked out before the references move at the end; the other way round, it
// would come out as 0 every time.
void clCoin::updateDevice(int) {
    stPimpl& p = *m_pimpl;
    // The link count first: a new count guarantees the counters read after it are the new link's.
    std::uint32_t const linkCount = clSystemQ7::getLinkCount();
    if (linkCount != p.m_link_count) {
        p.m_link_count = linkCount;
        p.m_coin_fresh_link = true;
        p.m_service_fresh_link = true;
    }
    int const c = getDeviceCoin(0);
    int const s = getDeviceService(0);
    bool const serviceStuck = q7JvioGetServiceError();

    if (!p.m_test_mode && !p.m_boot_mode) {
        // Coins the board counted while its mechanism was jammed (the counter then reads -1) are
        // credited once the jam clears: the reference stays where it was until then.
        if (c != -1 && p.m_coin_ref != -1) {
            int const d = Growth(c, p.m_coin_ref, p.m_coin_fresh_link);
            if (d > 0) {
                p.Count(d, clCoinBookkeeping::emTotal::COIN);
                // With a chute value of 2, 3 coins give 6 credits but raise the coin totals by 3.
                // A chute value of 0 counts the coins without crediting them.
                std::int64_t const credit = static_cast<std::int64_t>(p.m_coin_chute) * d;
                if (credit != 0 && p.m_coin + credit >= 0) {
                    p.m_coin = Capped(p.m_coin + credit);
                }
                p.m_total_coin += d;
                p.m_coin_only += d;
            }
        }
        p.m_first_count = false;
        // A stuck service switch skips crediting only; the service reference still moves below, so
        // these presses do not turn up later.
        if (!serviceStuck && !p.m_sound_test_mode) {
            if (s != -1 && p.m_service_ref != -1) {
                int const d = Growth(s, p.m_service_ref, p.m_service_fresh_link);
                if (d > 0) {
                    p.Count(d, clCoinBookkeeping::emTotal::SERVICE);
                    std::int64_t const credit = static_cast<std::int64_t>(p.m_coin_chute) * d;
                    if (p.m_service + credit >= 0) {
                        p.m_service = Capped(p.m_service + credit);
                    }
                    p.m_total_service += d;
                }
            }
            p.m_first_count = false;
        }
    }

    // Counts seen in test or boot mode or while the service switch is stuck are never credited.
    if (c != -1) {
        p.m_coin_ref = c;
        p.m_coin_fresh_link = false;
    }
    if (s != -1) {
        p.m_service_ref = s;
        p.m_service_fresh_link = false;
    }

    int const status = q7jvio[BOARD_NODE].coin[0].status;
    // Status values outside the three known ones are reported as ERROR_OTHER.
    p.m_error = status == ERROR_NONE || status == ERROR_JAM || status == ERROR_BUSY ? status : ERROR_OTHER;
}

void clCoin::update() {
    stPimpl& p = *m_pimpl;
    updateDevice(0);
    // The clear follows updateDevice, so coins found in this same update are wiped too, and as
    // their reference has moved they do not come back. In test mode the request is dropped and the
    // credits stay.
    if (p.m_clear_request) {
        if (!p.m_test_mode) {
            p.m_coin = 0;
            p.m_service = 0;
        }
        p.m_clear_request = false;
    }
    if (p.m_error == ERROR_JAM && q7JvioGetServiceError()) {
        return;
    }
    if (p.m_test_mode || p.m_boot_mode || p.m_sound_test_mode) {
        return;
    }
    // The wait runs down by one per update and the next sound may play in the update that reaches
    // 0, so queued sounds are SOUND_INTERVAL updates apart.
    if (p.m_sound_wait > 0) {
        --p.m_sound_wait;
        if (p.m_sound_wait > 0) {
            return;
        }
    }
    if (p.m_sound_count > 0) {
        nsAudio::SNDOneshotPlay(nsAudio::SNDIsPlayCoinZeroVolume() ? nsAudio::ONESHOT_CREDIT_QUIET
                                                                    : nsAudio::ONESHOT_CREDIT);
        // The scene is checked when the sound plays, not when the coin was counted.
        if (InAttract(JoinState())) {
            p.m_attract_coin = true;
        }
        --p.m_sound_count;
        p.m_sound_wait = SOUND_INTERVAL;
    }
}

// Reading the flag resets it, so only the first caller sees it, and several sounds before that
// call count as one.
bool clCoin::TakeAttractCoin() {
    bool const raised = m_pimpl->m_attract_coin;
    m_pimpl->m_attract_coin = false;
    return raised;
}

bool clCoin::isFreePlay() const {
    return m_pimpl->m_free_play;
}

void clCoin::setFreePlay(bool on) {
    m_pimpl->m_free_play = on;
}

void clCoin::setCost(COIN_COST kind, int credits) {
    // Other kinds are ignored, as they would index past m_cost; getCost answers them with the play
    // cost.
    if (kind == COST_PLAY || kind == COST_CONTINUE) {
        m_pimpl->m_cost[kind] = std::clamp(credits, 0, MAX_CREDIT);
    }
}

int clCoin::getCost(COIN_COST kind) const {
    return kind == COST_CONTINUE ? m_pimpl->m_cost[COST_CONTINUE] : m_pimpl->m_cost[COST_PLAY];
}

void clCoin::setCoinChute(int credits) const {
    m_pimpl->m_coin_chute = std::clamp(credits, 0, MAX_CREDIT);
}

int clCoin::getCoinChute() const {
    return m_pimpl->m_coin_chute;
}

int clCoin::getCoin(int) const {
    // As each part has its own cap, the sum can reach twice MAX_CREDIT.
    return m_pimpl->m_coin + m_pimpl->m_service;
}

int clCoin::getTotalCoin(int) const {
    return m_pimpl->m_total_coin;
}

int clCoin::getTotalService(int) const {
    return m_pimpl->m_total_service;
}

// Only tests the balance; enoughCoin is the call that also takes the credits.
bool clCoin::checkCoin(int slot, COIN_COST kind) const {
    return m_pimpl->m_free_play || getCoin(slot) >= getCost(kind);
}

bool clCoin::enoughCoin(int slot, COIN_COST kind) {
    stPimpl& p = *m_pimpl;
    if (p.m_free_play) {
        return true;
    }
    int const cost = getCost(kind);
    if (getCoin(slot) < cost) {
        return false;
    }
    // Service credits are used up first. With 3 coin credits, 1 service credit and a cost of 2,
    // the service credit goes and 1 coin credit makes up the rest, leaving 2. The balance test
    // above keeps m_coin from going negative.
    if (p.m_service >= cost) {
        p.m_service -= cost;
    } else {
        p.m_coin -= cost - p.m_service;
        p.m_service = 0;
    }
    p.m_use_coin += cost;
    return true;
}

namespace {

// A negative n takes credits away. If that would go below zero, nothing changes and the result is
// false: 3 credits and n = -4 leave 3. In test mode the call has no effect but still returns true.
bool AddTo(int& credit, int n, bool testMode) {
    if (testMode || n == 0) {
        return true;
    }
    std::int64_t const value = static_cast<std::int64_t>(credit) + n;
    if (value < 0) {
        return false;
    }
    credit = Capped(value);
    return true;
}

}  // namespace

bool clCoin::addCoin(int, int n) {
    return AddTo(m_pimpl->m_coin, n, m_pimpl->m_test_mode);
}

bool clCoin::addService(int, int n) {
    return AddTo(m_pimpl->m_service, n, m_pimpl->m_test_mode);
}

void clCoin::clear() {
    // The credits stay readable until the next update carries out the request, while queued sounds
    // are dropped at once.
    m_pimpl->m_clear_request = true;
    m_pimpl->m_sound_count = 0;
}

void clCoin::setClearCoinFlag(bool on) {
    // Unlike clear, this can also withdraw a request, and it leaves queued sounds alone.
    m_pimpl->m_clear_request = on;
}

int clCoin::setTestMode(bool on, int, bool reset) const {
    stPimpl& p = *m_pimpl;
    p.m_test_mode = on;
    // The credits go at once, and the request also wipes whatever the next updateDevice may still
    // count.
    if (!on && reset) {
        p.m_clear_request = true;
        p.m_coin = 0;
        p.m_coin_only = 0;
        p.m_service = 0;
    }
    // Coin credits only; service credits are not included.
    return p.m_coin;
}

bool clCoin::getTestMode() const {
    return m_pimpl->m_test_mode;
}

void clCoin::setBootMode(bool on) {
    m_pimpl->m_boot_mode = on;
    // Entering and leaving boot mode both discard queued sounds.
    m_pimpl->m_sound_count = 0;
}

bool clCoin::getBootMode() const {
    return m_pimpl->m_boot_mode;
}

void clCoin::setSoundTestMode(bool on) {
    m_pimpl->m_sound_test_mode = on;
}

int clCoin::getUseCoin(int) const {
    // Grows by the cost of each paid enoughCoin call; free play adds nothing.
    return m_pimpl->m_use_coin;
}

int clCoin::getCoinOnly(int) const {
    // Counts coins, not credits, so spending does not lower it. getServiceOnly, in contrast,
    // returns the service credits still unspent.
    return m_pimpl->m_coin_only;
}

int clCoin::getServiceOnly(int) const {
    return m_pimpl->m_service;
}

void clCoin::setServiceOnly(int n, int) {
    m_pimpl->m_service = std::clamp(n, 0, MAX_CREDIT);
}

void clCoin::clearTotal(int) {
    // Only the two totals are reset; credits and references stay, so no coin is credited twice.
    m_pimpl->m_total_coin = 0;
    m_pimpl->m_total_service = 0;
}

void clCoin::setcheckCoinFlag(bool on) {
    m_pimpl->m_check_coin = on;
}

bool clCoin::getcheckCoinFlag() const {
    return m_pimpl->m_check_coin;
}

int clCoin::getError(int) const {
    // The value is as of the last updateDevice call, not read from the board here.
    return m_pimpl->m_error;
}
