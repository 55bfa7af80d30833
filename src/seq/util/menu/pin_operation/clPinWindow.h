#pragma once

#include "common/clSpriteAnime.h"
#include "seq/util/menu/cl2DAnimeBase.h"

// The PIN entry field: one asterisk per digit typed and a blinking underbar under the next place.
class clPinWindow : public cl2DAnimeBase {
public:
    clPinWindow();
    ~clPinWindow() override;

    void AppearFirst() override;
    // count: digits typed 0-12, one more or one less than before; -1 or 13 clear.
    void Change(int count) override;
    void Decide() override;
    void Update() override;
    void Draw() override;

    int GetCount() const { return m_count; }
    clSpriteAnime& GetUnderbar() { return m_underbar; }

private:
    void MoveUnderbar(int place);

    int m_count = 0;
    clSpriteAnime m_underbar;
};
