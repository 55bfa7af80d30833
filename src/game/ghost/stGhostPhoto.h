#pragma once

// The photo flags of a record (two bool bytes).
struct stGhostPhoto {
    bool m_active = false;  // the player allowed the use of the photo
    bool m_make = false;    // a photo was taken at least once
};
