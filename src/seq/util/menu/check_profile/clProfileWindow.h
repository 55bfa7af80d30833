#pragma once

#include "game/ghost/stGhostMate.h"
#include "game/ghost/stGhostPinPlayerData.h"
#include "seq/util/menu/cl2DAnimeBase.h"
#include "seq/util/menu/check_profile/clProfileTables.h"

#include <array>
#include <memory>
#include <vector>

class clPhoto;

// The PIN player's profile window: the player's photo, up to ten mates with their photos and the
// date of the last race together, and the mate counter. Shows a sample from the sequence sheet
// until LoadPin builds it from the ghost store.
class clProfileWindow : public cl2DAnimeBase {
public:
    clProfileWindow();
    ~clProfileWindow() override;

    // Rebuilds the content for the PIN player of the own entry and stores the player's refreshed
    // mate lists; changes and stores nothing when the store has no player with that PIN.
    void LoadPin();
    void Update() override;
    void Draw() override;

    // Reads up to a photo buffer's size of the file into the photo slot; false when the file
    // cannot be opened or the slot refuses it.
    bool LoadNodataImage(char const* path, int slot) const;

    cl2DAnimeBase* GetCounter() const { return m_counter.get(); }
    clPhoto* GetPhoto(int place) const { return m_photos[static_cast<std::size_t>(place)].get(); }
    int GetRank() const { return m_rank; }
    int GetShownMates() const { return m_shown; }
    stGhostPinPlayerData const& GetPlayer() const { return m_player; }

private:
    struct stPlace {
        int day = 1;
        int month = 1;
    };
    void MakeCounter(int count);
    void StartWindow(int count);
    void MakePhoto(int place, stPlace const& date);
    void ClearPhotos();
    std::vector<stGhostMate> ListMates();

    std::unique_ptr<cl2DAnimeBase> m_counter;
    std::array<std::unique_ptr<clPhoto>, nsCheckProfile::PLACES> m_photos;
    int m_rank = 0;
    int m_shown = 0;
    stGhostPinPlayerData m_player;
    stGhostPinPlayerData m_scratch;  // a mate's record while the list is built
};
