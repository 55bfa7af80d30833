// The chosen opponents' photos in their image slots, and this cabinet's announcement of its last
// players to the linked cabinets.
#include "game/clGhost.h"

#include "common/clFotaviImageResourceManager.h"
#include "common/clImageResourceManager.h"
#include "game/GhostSelectionContext.h"
#include "game/clGame.h"
#include "game/ghost/clGhostManager.h"
#include "network/clNet.h"

#include <cstdio>
#include <memory>
#include <vector>

using namespace nsGhostSelection;

namespace {

// A default ghost's photo lies in the data folder as a plain file.
bool LoadDataPhoto(char const* path, int image, std::vector<uint8_t>& buffer) {
    // The pointer closes the file on every return path, and its deleter is not run when fopen gave
    // null.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path, "rb"), &std::fclose);
    if (!file) return false;
    size_t const bytes = std::fread(buffer.data(), 1, buffer.size(), file.get());
    if (clImageResourceManager* const images = clImageResourceManager::getInstance()) {
        images->setFotaviBuffer(image, buffer.data(), static_cast<int>(bytes));
    }
    return true;
}

}  // namespace

int clGhost::ExtractFaceLoad() {
    std::vector<uint8_t> buffer(FOTAVI_BUFFER_SIZE);
    int const own = OwnPcb();
    int count = 0;
    for (int j = 0; j < SLOTS; ++j) {
        stGhostExtract const& slot = m_extract[static_cast<size_t>(j)];
        if (!slot.IsFilled() || slot.m_photo_file[0] == '\0') continue;
        // The image number follows the slot, not the count of photos loaded: with slot 1 empty,
        // slot 2 still goes to FIRST_OPPONENT_IMAGE + 2.
        int const image = FIRST_OPPONENT_IMAGE + j;
        if (slot.m_ghost_db == enGhostDB_Default) {
            if (LoadDataPhoto(slot.m_photo_file.data(), image, buffer)) ++count;
        } else if (slot.m_owner_pcb == own) {
            // Stored players chosen by another cabinet come over the link in a battle.
            if (clGame::LoadFotaviData(slot.m_photo_file.data(), image)) ++count;
        }
    }
    return count;
}

// Announces one last player per course, read from this cabinet's store. ExtractSingleNearest and
// LoadOptionNearest read such entries for the other cabinets.
void clGhost::SetNetNearest() {
    clNet* const net = clNet::getInstance();
    clGhostManager* const store = Store();
    if (net == nullptr || store == nullptr) return;
    for (int course = enGameCourseId_Chicago; course <= enGameCourseId_NewYork; ++course) {
        int const slot = course - 1;
        stGhostLastPlayData last;
        if (!store->searchByCourse(static_cast<enGameCourseId>(course), last)) {
            // A course without a last player is switched off explicitly, so that an earlier
            // announcement does not stay up.
            net->setNearPin(slot, false);
            continue;
        }
        if (last.m_is_player) {
            stGhostPinPlayerData& record = m_work[0];
            if (store->searchById(last.m_id, record)) {
                // The date travels with the id because the receiving side looks the player up in
                // its own store and accepts the record only if both dates agree. The flag before
                // the id tells it which kind of record to look for.
                net->setNearPin(slot, true, true, last.m_id, record.m_history.m_date);
            }
        } else {
            stGhostNonPinPlayerData record;
            if (store->searchById(last.m_id, static_cast<enGameCourseId>(course), record)) {
                net->setNearPin(slot, true, false, last.m_id, record.m_history.m_date);
            }
        }
    }
}
