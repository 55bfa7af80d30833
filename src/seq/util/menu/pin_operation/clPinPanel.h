#pragma once

#include "seq/util/menu/cl2DAnimeBase.h"

// The ten-key panel: a key press on each new digit, a second idle loop from the fourth digit on.
class clPinPanel : public cl2DAnimeBase {
public:
    clPinPanel();
    ~clPinPanel() override;

    void AppearFirst() override;
    // count: digits typed 0-12; -1 or 13 clear.
    void Change(int count) override;
    void Update() override;
    void Draw() override;

    int GetCount() const { return m_count; }

private:
    int m_count = 0;
};
