/*
 * Turns each cabinet's own proposal into one common set of opponent slots without a master
 * cabinet. The proposal travels as raw slot images: ChooseAndPublish fills the local ghost slots
 * and sends them through PublishList, and Merge later reads the lists back from the link and
 * rebuilds the local slots from them. Merge discards what the local slots held, and the cabinets
 * can agree only if each one merges the same lists, so AllPublished has to hold first.
 */
#include "game/GhostBattleAgreement.h"

#include "game/clGame.h"
#include "game/clGhost.h"
#include "network/clNet.h"

// Ties the header's literal 7 * 172 to the real slot count and image size, since ListImage and
// Merge step through the buffer by IMAGE_SIZE and would overrun it if either grew.
static_assert(nsGhostBattle::LIST_BYTES == clGhost::SLOTS * static_cast<int>(stGhostExtract::IMAGE_SIZE),
              "seven slot images");

namespace nsGhostBattle {

bool IsUsableOpponent(stGhostExtract const& slot) {
    return slot.m_owner_pcb < clGame::PCB_COUNT && slot.m_skill >= 0 && slot.m_skill <= 8 &&
           slot.m_ghost_db >= enGhostDB_PinPlayer && slot.m_ghost_db <= enGhostDB_Default &&
           slot.m_ghost_type >= enGhostType_None && slot.m_ghost_type <= enGhostType_Default && slot.m_car >= 1 &&
           slot.m_car <= 8;
}

int LowestCabinet(clGame const& game) {
    for (int pcb = 0; pcb < clGame::PCB_COUNT; ++pcb) {
        if (game.IsBattleMember(pcb)) return pcb;
    }
    return -1;
}

void PublishSeed(clNet& net, clGhost const& ghost, int seed) {
    net.setJoinGhostRandomSeed(seed);
    net.setFacePoint(ghost.GetDefaultFacePoint());
}

int ChooseAndPublish(clGhost& ghost, clNet& net, clGame const& game) {
    int const lowest = LowestCabinet(game);
    int const facePoint = lowest >= 0 ? net.getFacePoint(lowest) : ghost.GetDefaultFacePoint();
    // Without a battle member nothing is reseeded, and the cabinet keeps its own photo index.
    if (lowest >= 0) ghost.SetRandom(static_cast<unsigned>(net.getJoinGhostRandomSeed(lowest)));
    ghost.SetDefaultFacePoint(facePoint);
    ghost.OptionBattle();
    PublishList(net, ghost);
    return facePoint;
}

void PublishList(clNet& net, clGhost const& ghost) {
    tList const list = ListImage(ghost);
    net.setExtract(list.data(), 0, LIST_BYTES);
    net.setNextExtract(1);
}

tList ListImage(clGhost const& ghost) {
    tList list{};
    for (int slot = 0; slot < clGhost::SLOTS; ++slot) {
        // Slot n starts at n * 172, so slot 2 lies at byte 344 and slot 6 ends exactly at 1204.
        ghost.GetExtract(slot)->Write(list.data() + slot * stGhostExtract::IMAGE_SIZE);
    }
    return list;
}

bool AllPublished(clNet const& net, clGame const& game) {
    for (int pcb = 0; pcb < clGame::PCB_COUNT; ++pcb) {
        // Cabinets outside the battle are skipped, so the result is also true when there are no
        // members.
        if (game.IsBattleMember(pcb) && net.getNextExtract(pcb) != 1) return false;
    }
    return true;
}

int Merge(clGhost& ghost, clNet const& net, clGame const& game, int facePoint) {
    ghost.ExtractClear(-1);
    ghost.SetDefaultFacePoint(facePoint);
    int cabinets = 0;
    game.GetBattleNumber(&cabinets);
    int next = 0;
    int place = 0;
    for (int pcb = 0; pcb < clGame::PCB_COUNT && next < clGhost::SLOTS; ++pcb) {
        if (!game.IsBattleMember(pcb)) continue;
        // The share goes by place among the members, not by cabinet number: members 0 and 2 have
        // places 0 and 1. The place advances even when a list cannot be read, so later cabinets
        // keep their shares.
        int const share = clGhost::GetBattleShare(cabinets, place++);
        tList list{};
        if (share <= 0 || !net.getExtract(pcb, list.data(), 0, LIST_BYTES)) continue;
        int taken = 0;
        for (int slot = 0; slot < clGhost::SLOTS && taken < share && next < clGhost::SLOTS; ++slot) {
            stGhostExtract received;
            // A slot that fails the reader's checks is no opponent.
            if (!stGhostExtract::Read(list.data() + slot * stGhostExtract::IMAGE_SIZE, stGhostExtract::IMAGE_SIZE,
                                      &received) ||
                !received.IsFilled()) {
                continue;
            }
            // Nor is one the race could not show or that names a store, pool or cabinet unknown here.
            if (!IsUsableOpponent(received)) {
                continue;
            }
            // Default ghosts are compared by skill level, the others by player id.
            bool const chosen = received.m_ghost_db == enGhostDB_Default ? ghost.SearchExtract(static_cast<int>(received.m_skill))
                                                                         : ghost.SearchExtract(received.m_id);
            // A skipped entry uses up neither the share nor the target slot: with a share of 3 and
            // a duplicate in slot 1, slots 0, 2 and 3 are taken.
            if (chosen || !ghost.SetExtract(next, &received)) continue;
            ghost.SetExtractDefaultFace(next);
            ++next;
            ++taken;
        }
    }
    ghost.SetBattleCountExtract();
    ghost.ExtractDraw();
    return next;
}

}  // namespace nsGhostBattle
