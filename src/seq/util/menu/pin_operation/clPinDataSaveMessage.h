#pragma once

#include "seq/util/menu/cl2DAnimeBase.h"

// The PIN screens' message line with its speech balloon: hints, errors (followed by a hint) and
// the confirmation.
class clPinDataSaveMessage : public cl2DAnimeBase {
public:
    clPinDataSaveMessage();
    ~clPinDataSaveMessage() override;

    // Shows message n, 0-10.
    void Change(int message) override;
    void Decide() override;
    void Update() override;
    void Draw() override;

    int GetMessage() const { return m_message; }

private:
    void Show(int message);

    int m_message = -1;         // -1 before the first message
    bool m_follow_up = false;   // an error plays; the hint follows when it ends
};
