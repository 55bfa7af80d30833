/*
 * Prepares a LAN battle and holds its members together until all are ready. The constructor copies
 * the member bits, draws the ghosts and settles the course; Run shows the waiting animation,
 * publishes the join state, waits for the members and closes. The destructor hands the partners'
 * players over, so this happens even when Run was cut short. m_mask decides throughout who belongs
 * to the battle, and the advanced seed waits in m_seed until the hand-over.
 */
#include "seq/clSeqWaitBattleThread.h"

#include "audio/SNDInterface.h"
#include "common/Rand.h"
#include "common/clSpriteAnime.h"
#include "game/clGame.h"
#include "game/clGhost.h"
#include "network/clNet.h"
#include "system/SeqLaunch.h"
#include "seq/system/stSeqScreenLog.h"
#include "seq/util/BattleCourseVote.h"
#include "system/clApplication.h"

#include <vector>

namespace {

constexpr int PCB_COUNT = clGame::PCB_COUNT;

// Cabinet numbers are bit positions: mask 5 names cabinets 0 and 2.
bool Bit(unsigned mask, int pcb) {
    return (mask >> pcb & 1u) != 0;
}

}  // namespace

// The sum wraps within a byte: a stored 7 gives 8 and a stored 255 gives 0.
uint8_t clSeqWaitBattleThread::BattleSeed(int mode, uint8_t stored) {
    int const seed = mode == enGameMode_Battle ? stored : Rand::Get(0, 255);
    return static_cast<uint8_t>((seed + 1) & 0xff);
}

// Collects votes in cabinet order and skips cabinets outside the mask: mask 5 with courses {3, 1,
// 2, 4} votes {3, 2}.
int clSeqWaitBattleThread::ChooseCourse(uint8_t mask, std::array<int, 4> const& published, int current) {
    std::vector<int> votes;
    for (int pcb = 0; pcb < PCB_COUNT; ++pcb) {
        if (Bit(mask, pcb)) {
            votes.push_back(published[static_cast<std::size_t>(pcb)]);
        }
    }
    return nsBattleRule::VoteCourse(votes, current);
}

clSeqWaitBattleThread::clSeqWaitBattleThread() : m_anime(std::make_unique<clSpriteAnime>()) {
    m_anime->setAnime(ANIME, ANM_HOLD, 0, 30, 1);
    m_anime->loadSprite();
    clGame& game = *clGame::getInstance();
    m_mask = game.m_battle_bits;
    if (clGhost* const ghost = clGhost::getInstance()) {
        // Every member draws from the same stored seed, so that equal stores give equal opponents.
        ghost->SetRandom(game.m_battle_seed);
        ghost->ExtractClear(-1);
        ghost->ExtractSetPlayerPin();
        ghost->ExtractExec(-1);
        ghost->ExtractDraw();
        ghost->ExtractFaceLoad();
    }
    // Computed after the ghosts were drawn from the stored seed; the play keeps the old value
    // until HandOverPlayers writes this one.
    m_seed = BattleSeed(game.m_mode, game.m_battle_seed);
    std::array<int, 4> published{};
    if (clNet const* const net = clNet::getInstance()) {
        for (int pcb = 0; pcb < PCB_COUNT; ++pcb) {
            published[static_cast<std::size_t>(pcb)] = net->getCourse(pcb);
        }
    }
    game.m_course = ChooseCourse(m_mask, published, game.m_course);
}

clSeqWaitBattleThread::~clSeqWaitBattleThread() {
    m_anime->freeSprite();
    if (clNet* const net = clNet::getInstance()) {
        net->setBattleEntry(false);
    }
    HandOverPlayers();
    m_anime.reset();
}

// Runs from the destructor, so it checks for a missing play or link instead of relying on them as
// the constructor and Run do with the play. The own entry is skipped, as the link is read for
// partners only.
void clSeqWaitBattleThread::HandOverPlayers() const {
    clGame* const game = clGame::getInstance();
    clNet const* const net = clNet::getInstance();
    if (game == nullptr || net == nullptr) {
        return;
    }
    for (int pcb = 0; pcb < PCB_COUNT; ++pcb) {
        if (!Bit(m_mask, pcb) || pcb == game->m_own_pcb) {
            continue;
        }
        stCarParts parts;
        parts.m_color = static_cast<enCarPartsBodyColorId>(net->getJoinBodyColorId(pcb));
        parts.m_vinyl = static_cast<enCarPartsVinylId>(net->getJoinVinylId(pcb));
        parts.m_aero = static_cast<enCarPartsAeroId>(net->getJoinAeroId(pcb));
        parts.m_fin = static_cast<enCarPartsFinId>(net->getJoinFinId(pcb));
        parts.m_wing = static_cast<enCarPartsWingId>(net->getJoinWingId(pcb));
        parts.m_bonnet = static_cast<enCarPartsBonnetId>(net->getJoinBonnetId(pcb));
        parts.m_wheel = static_cast<enCarPartsWheelId>(net->getJoinWheelId(pcb));
        char pin[12] = {};
        net->getJoinPinCode(pcb, pin);
        stGamePlayer* const entry = &game->m_entry[static_cast<std::size_t>(pcb)];
        clGame::SetStGamePlayer(entry, enGamePlayer_Pcb0 + pcb);
        clGame::SetStGamePlayerCarId(entry, net->getJoinCarId(pcb));
        clGame::SetStGamePlayerParts(entry, parts);
        // The transmission is a fixed 1 for partners; the other car data comes from the link.
        clGame::SetStGamePlayerTransmission(entry, 1);
        entry->m_racing = true;  // the race's rival markers show this player
        clGame::SetStGamePlayerPinCode(entry, pin);
        // Written once per partner with the same value, so a battle without partners leaves the
        // stored seed unchanged.
        game->m_battle_seed = m_seed;
    }
}

void clSeqWaitBattleThread::Yield() {
    m_anime->update();
    clFiber::Yield();
}

void clSeqWaitBattleThread::WaitAnimeEnd() {
    // An animation that could not be loaded counts as played.
    while (static_cast<bool>(*m_anime) && !m_anime->isBound()) {
        Yield();
    }
}

// A countdown of 0 means members are still being counted. When all have arrived it becomes 16 and
// runs down one per frame, without looking at their states again. An empty mask gives 0 of 0 and
// starts the countdown at once.
void clSeqWaitBattleThread::WaitMembers() {
    clGame const& game = *clGame::getInstance();
    clNet const* const net = clNet::getInstance();
    int countdown = 0;
    for (;;) {
        if (countdown == 0) {
            int members = 0;
            int arrived = 0;
            for (int pcb = 0; pcb < PCB_COUNT; ++pcb) {
                if (!Bit(m_mask, pcb)) {
                    continue;
                }
                ++members;
                // The link's copies hold the partners' states; the own one is the play's.
                int const state = pcb == game.m_own_pcb || net == nullptr ? game.m_scene : net->getJoinState(pcb);
                // Arrival means showing the same state as this cabinet, so Run must set m_scene
                // before it waits here. The own cabinet always matches, and without a link so does
                // every member.
                arrived += state == game.m_scene ? 1 : 0;
            }
            if (members == arrived) {
                countdown = SETTLE_FRAMES;
            }
        } else if (--countdown == 0) {
            return;
        }
        Yield();
    }
}

// 2.8 divided by 0.016 makes about 175 passes, so the real length depends on the frame rate.
void clSeqWaitBattleThread::Pause() {
    float timer = PAUSE_SECONDS;
    for (;;) {
        timer -= PAUSE_STEP;
        if (timer <= 0.0f) {
            return;
        }
        Yield();
    }
}

void clSeqWaitBattleThread::Run(void*) {
    stSeqScreenLog const log(NAME);
    clGame& game = *clGame::getInstance();
    WaitAnimeEnd();
    // Set after the opening animation, so partners do not count this cabinet as arrived before
    // then.
    game.m_scene = JOIN_WAIT;
    if (clNet* const net = clNet::getInstance()) {
        net->setJoinState(JOIN_WAIT);
    }
    m_anime->setAnime(ANM_LOOP, 30, 60, 1);
    WaitMembers();
    log.Step("members arrived");
    Pause();
    m_anime->setAnime(ANM_HOLD, 90, 30, 1);
    // The fade runs alongside the closing animation, and the wait below follows the animation, not
    // the music.
    nsAudio::SNDStreamFadeOut(MUSIC_FADE_MS);
    WaitAnimeEnd();
    clApplication::getInstance()->SetNextSeqId(SEQ_ID_NONE);
}

void clSeqWaitBattleThread::Draw() {
    m_anime->draw();
}

int SeqWaitBattle() {
    return RunScreen<clSeqWaitBattleThread>(clSeqWaitBattleThread::NAME);
}
