#pragma once

#include "seq/util/menu/cl2DAnimeBase.h"

// The icon of one car slot: small while not selected, large with its cursor arrows while selected.
class clCarIcon : public cl2DAnimeBase {
public:
    explicit clCarIcon(int slot);
    ~clCarIcon() override;

    void AppearFirst() override;
    // 1 enlarges and selects, 0 shrinks and deselects.
    void Change(int selected) override;
    void Decide() override;
    void Update() override;
    void Draw() override;

    int GetSelected() const { return m_selected; }

private:
    int m_selected;  // 1 selected, 0 not selected
};
