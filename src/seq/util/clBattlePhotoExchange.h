#pragma once

#include "network/clProtocolRecords.h"
#include "seq/util/clBattlePhotoTable.h"

#include <cstdint>

class clNet;

// Sends this cabinet's photos of a photo table in acknowledged chunks through its published face
// record and takes the partners' chunks into the table. One Pass is one frame of the owning
// screen: it looks at the targets' acknowledgements, moves on to the next chunk when every target
// has taken the current one, takes the chunks addressed to this cabinet and publishes the record.
// Runs on the owning screen's fiber.
class clBattlePhotoExchange {
public:
    static constexpr int CHUNK = stNetFaceData::CHUNK_SIZE;
    static constexpr uint8_t LAST_SEQUENCE = 100;  // sequence numbers cycle 1-100
    static constexpr uint8_t ALL_SENT = 255;
    static constexpr int TIME_OUT_PASSES = 3600;

    // Which partners' records are read: the battle reads those the link finds, the developer
    // page those it allows.
    enum emPartners { FOUND_PARTNERS, ALLOWED_PARTNERS };

    clBattlePhotoExchange(clBattlePhotoTable& table, clNet& net, int ownPcb, uint8_t participants,
                          emPartners partners = FOUND_PARTNERS);

    // The first chunk of the own player's photo into the record; not yet published.
    void Start();
    // Publishes the record as it stands.
    void Publish();
    // One pass; true once everything is sent and every target has finished (nothing was
    // published then).
    bool Pass();

    stNetFaceData const& Record() const { return m_face; }
    int Passes() const { return m_passes; }
    bool TimedOut() const { return m_passes > TIME_OUT_PASSES; }
    // Chunks of partners refused by the table's checks so far.
    int Refused() const { return m_refused; }

    // The record a cabinet publishes before its exchange starts: nothing to send, no chunk.
    static stNetFaceData ResetRecord();

private:
    bool Advance();
    void LoadChunk();
    void Receive();

    clBattlePhotoTable& m_table;
    clNet& m_net;
    int m_own;
    uint8_t m_targets;  // the participants without this cabinet
    emPartners m_partners;
    stNetFaceData m_face;
    int m_slot = 0;     // the slot being sent
    int m_passes = 0;
    int m_refused = 0;
};
