#pragma once

#include "seq/util/menu/cl2DAnimeBase.h"

// The hint that shows from the fourth digit on and follows the entry's cursor.
class clPinMessage : public cl2DAnimeBase {
public:
    clPinMessage();
    ~clPinMessage() override;

    // count: digits typed 0-12; -1 or 13 clear.
    void Change(int count) override;
    void Decide() override;
    void Update() override;
    void Draw() override;

    int GetCount() const { return m_count; }

private:
    int m_count = 0;
    bool m_loop_pending = false;  // the opening plays; its loop follows when it wraps
};
