#pragma once

#include <memory>

class clSpriteAnime;

// The distance to the goal over the last stretch, in feet (metres with the kilometre unit), in
// one of four digit layouts: four digits down to 1000, then three, two and one.
class clRemainFt {
public:
    clRemainFt();
    ~clRemainFt();
    clRemainFt(clRemainFt const&) = delete;
    clRemainFt& operator=(clRemainFt const&) = delete;

    int GetDigit() const { return m_digit; }
    int GetValue() const { return m_value; }
    void SetAnime(int mode, int start, int count);
    void SetLoopAnime(int layout);
    // True once: at the first call that finds the appear part at its end.
    bool CheckAppearAnimeEnd();
    void Goal();
    void Update();
    void Draw();
    clSpriteAnime* getAnime() const { return m_anime.get(); }

    // The layout for a whole distance: 0 four digits, 1 three, 2 two, 3 one.
    static int Layout(int value);

private:
    std::unique_ptr<clSpriteAnime> m_anime;
    bool m_appear_end = false;
    bool m_hidden = false;
    int m_value = 0;  // m at construction, then the shown value in feet or metres, 0..9999
    int m_digit = 0;  // the layout of the shown value
};
