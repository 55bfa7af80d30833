#pragma once

#include "seq/util/menu/cl2DAnimeBase.h"

// The label and marker of one of the award screen's three car displays. The three turn like a
// carousel: each widget's position (m_state, 0..2) moves one step with the cursor, and position 1
// is the selected one. Display 1 (the "equip" label) also shows the NEW mark. The label belongs to
// the display, whatever its position.
class clEquipIcon : public cl2DAnimeBase {
public:
    static constexpr int ANIME = 66;
    static constexpr int DISPLAYS = 3;
    static constexpr int SELECTED = 1;       // the position of the chosen display
    static constexpr int DOT_PLACEHOLDER = 75;  // its elements go to m_dummy_box
    static constexpr int NEW_PLACEHOLDERS[2] = {675, 988};
    // The label placeholders, and the label pictures of each display in their place.
    static constexpr int LABEL_PLACEHOLDERS[3] = {986, 987, 1235};
    static int const img_rep_eqp[DISPLAYS][3];

    // The frames of each position (0, 1, 2): first frame, count and play mode.
    struct stSegment {
        int start;
        int count;
        int mode;
    };
    static stSegment const CONSTRUCTION[DISPLAYS];
    static stSegment const APPEAR[DISPLAYS];
    static stSegment const FORWARD[DISPLAYS];   // by the new position, after Change(d > 0)
    static stSegment const BACKWARD[DISPLAYS];  // by the new position, after Change(d < 0)
    static stSegment const DECIDE[DISPLAYS];
    static stSegment const IDLE;                // position 1 only

    // k is the display, limited to 0..2; the NEW mark shows only for exactly 1.
    explicit clEquipIcon(int k);
    ~clEquipIcon() override;

    void AppearFirst() override;
    void Decide() override;
    void Change(int d) override;
    void Update() override;
    void Draw() override;

    bool isAppearPending() const { return m_appear_pending; }

private:
    void Play(stSegment const& segment);

    bool m_appear_pending = false;  // the appear segment at position 1 runs; the idle loop follows
};
