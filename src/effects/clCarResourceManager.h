#pragma once

#include "common/teSingleton.h"
#include "game/car_interface/carConfigFriend.h"

#include <memory>

class clCarConstructParam;
class clCarDisp2;

// Car displays built ahead of a race, one per game entry (0-3 the linked cabinets, 4-10 the ghost
// slots), so that their models and textures load while the entry list is on screen and the race's
// car objects can borrow them. It owns every display it keeps. The destructor leaves sm_instance
// to its owner, who clears it right after deleting the manager. Main thread only.
class clCarResourceManager : public teSingleton<clCarResourceManager> {
public:
    static constexpr int ENTRY_COUNT = 11;

    clCarResourceManager();
    // Deletes the kept displays in entry order, which gives their frame buffers back.
    ~clCarResourceManager();
    clCarResourceManager(clCarResourceManager const&) = delete;
    clCarResourceManager& operator=(clCarResourceManager const&) = delete;

    // Builds and keeps a display for the entry; null, changing nothing, for an entry outside 0-10
    // or one that already has a display.
    clCarDisp2* CreateCarDisp(enGameEntry entry, clCarConstructParam const& param, bool menu);
    // The kept display, still owned by the manager; null for none or an entry outside 0-10.
    clCarDisp2* GetCarDisp(enGameEntry entry) const;
    // Deletes the entry's display; nothing for an empty slot or an entry outside 0-10.
    void ReleaseCarDisp(enGameEntry entry);

private:
    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};
