#pragma once

#include "common/teSingleton.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The cabinet link: the flags this cabinet publishes and the published state of the cabinets at
// positions 0 to 3, serviced once per frame on the main thread.
//
// Stand-in until the LAN transport exists: nothing is sent or received. What the other cabinets
// publish is whatever was put in with setPeer (tests script a link this way); without that no
// cabinet is found.
class clNet : public teSingleton<clNet> {
public:
    static constexpr int PCB_COUNT = 4;
    static constexpr std::size_t OWN_CHANGES_KEPT = 64;

    // What one cabinet publishes.
    struct stPublished {
        bool found = false;
        bool play = false;
        bool single = false;
        bool battle = false;
        bool battleEntry = false;
        bool connectError = false;
        int joinState = 0;
    };

    clNet();
    virtual ~clNet();

    void update() { ++m_updates; }
    int updates() const { return m_updates; }

    void setPlay(bool on) { m_own.play = on; Note("play", on); }
    void setSingle(bool on) { m_own.single = on; Note("single", on); }
    void setBattleEntry(bool on) { m_own.battleEntry = on; Note("battleEntry", on); }
    void setBattlePcbBit(uint8_t bits) { m_battle_pcb_bit = bits; Note("battlePcbBit", bits); }
    void setBattlePcbBitOld(uint8_t bits) { m_battle_pcb_bit_old = bits; Note("battlePcbBitOld", bits); }
    void setJoinAttractSync(bool on) { m_attract[0] = on; Note("joinAttractSync", on); }
    void setJoinAttractLoadSync(bool on) { m_attract[1] = on; Note("joinAttractLoadSync", on); }
    void setJoinAttractStart(bool on) { m_attract[2] = on; Note("joinAttractStart", on); }
    void setJoinAttractEnd(bool on) { m_attract[3] = on; Note("joinAttractEnd", on); }
    void setJoinAttractLiveCamera(bool on) { m_attract[4] = on; }
    void setJoinAttractTitle(bool on) { m_attract[5] = on; }
    void setJoinAttractOrvexLogo(bool on) { m_attract[6] = on; }
    void setConnectError(bool on) { m_own.connectError = on; }

    bool checkAgreeLinkGroupId() const { return true; }

    bool CheckFound(int pcb) const { return Peer(pcb).found; }
    bool isFound(int pcb) const { return Peer(pcb).found; }
    bool isPlay(int pcb) const { return Peer(pcb).play; }
    bool isSingle(int pcb) const { return Peer(pcb).single; }
    bool isBattle(int pcb) const { return Peer(pcb).battle; }
    bool isBattleEntry(int pcb) const { return Peer(pcb).battleEntry; }
    bool getConnectError(int pcb) const { return Peer(pcb).connectError; }
    int getJoinState(int pcb) const { return Peer(pcb).joinState; }
    bool isJoinState(int pcb, int state) const { return Peer(pcb).joinState == state; }

    // What this cabinet publishes, and the state of the other cabinets.
    stPublished const& own() const { return m_own; }
    uint8_t battlePcbBit() const { return m_battle_pcb_bit; }
    uint8_t battlePcbBitOld() const { return m_battle_pcb_bit_old; }
    bool attractFlag(int index) const { return m_attract.at(index); }
    void setPeer(int pcb, stPublished const& state);
    // The play and attract fields this cabinet set, in the order it set them ("play=0", ...); the
    // last OWN_CHANGES_KEPT only.
    std::vector<std::string> const& ownChanges() const { return m_own_changes; }
    void clearOwnChanges() { m_own_changes.clear(); }

private:
    stPublished const& Peer(int pcb) const;
    void Note(char const* field, int value);

    stPublished m_own;
    std::array<stPublished, PCB_COUNT> m_peers{};
    std::array<bool, 7> m_attract{};
    uint8_t m_battle_pcb_bit = 0;
    uint8_t m_battle_pcb_bit_old = 0;
    int m_updates = 0;
    std::vector<std::string> m_own_changes;
};
