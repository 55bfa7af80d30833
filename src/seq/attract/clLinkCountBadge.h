#pragma once

#include "common/clSpriteAnime.h"

// The badge of how many cabinets are linked (one to four) that the title and the live camera
// page show: one animation whose picture is swapped for the found count's. Sequence fibers only.
class clLinkCountBadge {
public:
    static constexpr int ANIME = 118;
    static constexpr int FRAMES = 20;
    static constexpr int IMAGE = 448;  // replaced by the picture of the found count

    // The picture of a found count; counts outside one to four show the nearest.
    static int Image(int found);

    // Starts the badge on the picture of the link's found count now.
    void Load();
    // Follows the found count (the picture is swapped only when it changes) and steps the animation.
    void Update();
    void Draw();
    void Free();

    // Found cabinets - 1, 0-3: the picture shown.
    int getIndex() const { return m_index; }

private:
    void ShowIndex(int index);

    clSpriteAnime m_anime;
    int m_index = 0;
};
