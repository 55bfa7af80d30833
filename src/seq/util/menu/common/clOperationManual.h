#pragma once

#include <memory>

class clSpriteAnime;

// The operation guide at the bottom of a menu screen: an entry, the owner's idle loop, a short
// highlight when the cursor moves and an exit when the player decides. Hidden until Start. Not a
// widget of the base: it holds only its animation, drawn through the sequence layer.
class clOperationManual {
public:
    static constexpr int ANIME = 36;
    static constexpr int ENTRY_FRAMES = 80;
    static constexpr int IDLE_START = 80;
    static constexpr int IDLE_FRAMES = 120;
    static constexpr int HIGHLIGHT_FRAMES = 20;
    static constexpr int EXIT_START = 240;
    static constexpr int EXIT_FRAMES = 20;

    clOperationManual();
    ~clOperationManual();
    clOperationManual(clOperationManual const&) = delete;
    clOperationManual& operator=(clOperationManual const&) = delete;

    void Start();
    // The owner takes cursor input only while no highlight is pending.
    bool CheckInput() const { return !m_is_change; }
    bool CheckAnimeEnd() const;
    // Plays the highlight starting at that frame; the idle loop returns after the last one ends.
    void Change(int start);
    void Decide();
    void SetAnime(int mode, int start, int count);
    void Update();
    void Draw();

    clSpriteAnime* getAnime() const { return m_anime.get(); }

private:
    std::unique_ptr<clSpriteAnime> m_anime;
    bool m_is_change = false;  // a highlight plays; the idle loop follows when it ends
};
