#pragma once

#include "seq/util/menu/cl2DAnimeBase.h"

// The operation guide at the bottom of the PIN screens; its highlight replays as the count grows.
class clPinManual : public cl2DAnimeBase {
public:
    clPinManual();
    ~clPinManual() override;

    void AppearFirst() override;
    // count: digits typed 0-12.
    void Change(int count) override;
    void Decide() override;
    void Update() override;
    void Draw() override;

    int GetCount() const { return m_count; }

private:
    int m_count = 0;
};
