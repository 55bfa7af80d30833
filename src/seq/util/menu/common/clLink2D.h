#pragma once

#include "seq/util/menu/cl2DAnimeBase.h"

// The link message: how many cabinets are linked (segment D, with the count's picture) or that
// the cabinet plays alone (segment E). Its console starts the segments.
class clLink2D : public cl2DAnimeBase {
public:
    static constexpr int ANIME = 58;
    static constexpr int COUNT_PICTURE = 814;  // images 814, 815, 816 for 2, 3, 4 cabinets
    static constexpr int SEGMENT_FRAMES = 120;
    static constexpr int SEGMENT_D = 0;    // linked
    static constexpr int SEGMENT_E = 120;  // alone

    clLink2D();
    ~clLink2D() override;
    void Update() override;
    void Draw() override;

    int getLinkedCount() const { return m_linked; }

    // The linked cabinets as the credit console counts them, starting from the previous count: a
    // slot that is joining or entered for a battle counts (1 on a single cabinet, else the found
    // ones in slot order); when none counts, the previous count stands.
    static int CountLinked(int previous);

private:
    int m_linked = 0;  // 0..4
};
