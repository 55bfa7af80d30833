#pragma once

#include "seq/util/menu/cl2DAnimeBase.h"

#include <memory>

// The two-digit countdown of a menu screen. The owner counts the seconds and hands the number
// over with Change; the widget picks the digit pictures and, for the last six seconds, the
// warning layout. With the frame option a frame animation carries the countdown in place of one
// of its pictures, so that the countdown moves with the frame.
class clTimeCount : public cl2DAnimeBase {
public:
    static constexpr int ANIME = 61;
    static constexpr int FRAME_ANIME = 56;
    static constexpr int FRAME_PLACEHOLDER = 75;  // the frame's picture the countdown takes over
    static constexpr int FILL_FIRST = 107;         // fill digits 0..9: images 107..116
    static constexpr int OUTLINE_FIRST = 437;      // outline digits 0..9: images 437..446
    static constexpr int WARNING_FROM = 6;         // counts up to this show the warning layout
    static constexpr int DECIDED_COUNT = 20;

    // The placeholder pairs; each pair shows one digit as fill and outline, or nothing.
    enum emPair { PAIR_107, PAIR_109, PAIR_110, PAIR_111, PAIR_112, PAIR_113, PAIR_114, PAIR_COUNT };
    static constexpr int PAIR_FILL[PAIR_COUNT] = {107, 109, 110, 111, 112, 113, 114};

    clTimeCount(int n, bool frame);
    ~clTimeCount() override;
    void Restart() override;
    void AppearFirst() override;
    void Decide() override;
    void Change(int n) override;
    void Update() override;
    void Draw() override;

    int getCount() const { return m_count; }
    clSpriteAnime* getFrameAnime() const { return m_frame_anime.get(); }

private:
    static constexpr int EMPTY = -1;
    void ShowStill();
    void StartFrame();
    void ShowPair(emPair pair, int digit);
    void SetNormalLayout(int n);
    void SetWarningLayout(int n);

    std::unique_ptr<clSpriteAnime> m_frame_anime;  // only with the frame option
    int m_count;
    bool m_frame;
};
