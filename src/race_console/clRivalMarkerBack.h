#pragma once

#include <memory>

class clSpriteAnime;

// The photo badge of one rival behind, near the lower screen edge: it glides toward its target
// place and size (at a share of the gap per 1/60 s) and shows at its opacity. Race sequence fiber
// only.
class clRivalMarkerBack {
public:
    static constexpr int ANIME = 21;             // the badge animation
    static constexpr int PHOTO_PLACEHOLDER = 375;  // its element that the photo replaces
    static constexpr int PHOTO_UV = 199;
    static constexpr float SIZE_FOLLOW = 0.08f;  // share of the size gap closed per 1/60 s
    static constexpr float EDGE_X = 60.0f;       // px kept free at the left and right edges
    static constexpr float TOP_Y = 160.0f;       // px: the highest a badge stands

    // Starts hidden at the middle of the lower edge, showing the picture image; the destructor
    // gives back what it loaded.
    clRivalMarkerBack(int entry, int image);
    ~clRivalMarkerBack();
    clRivalMarkerBack(clRivalMarkerBack const&) = delete;
    clRivalMarkerBack& operator=(clRivalMarkerBack const&) = delete;

    void SetScale(float scale) { m_scale = scale; }
    void SetPosX(float x) { m_pos_x = x; }
    void SetPosY(float y) { m_pos_y = y; }
    void SetLenZ(float z) { m_len_z = z; }
    float GetScale() const { return m_scale; }
    float GetLenZ() const { return m_len_z; }
    // Held in 0..256.
    void SetAlpha(int alpha);
    // Computed in float, truncated and held in 0..256.
    void AddAlpha(float x);
    void SubAlpha(float x);

    // Moves the displayed place and size toward the targets and hands them to the animation.
    void Update(float rateX, float rateY);
    void Draw();

    int GetEntryIndex() const { return m_entry_index; }
    int GetAlpha() const { return m_alpha; }
    float GetPosX() const { return m_pos_x; }
    float GetPosY() const { return m_pos_y; }
    float GetPosOldX() const { return m_pos_old_x; }
    float GetPosOldY() const { return m_pos_old_y; }
    float GetOldScale() const { return m_old_scale; }
    clSpriteAnime const& GetAnime() const { return *m_anime; }

private:
    int m_entry_index;
    int m_alpha = 0;          // 0..256
    float m_pos_x = 0.0f;     // px, target
    float m_pos_y;            // px, target (y downward)
    float m_pos_old_x = 0.0f; // px, displayed
    float m_pos_old_y;        // px, displayed
    float m_scale = 1.0f;
    float m_old_scale = 1.0f;
    float m_len_z = 0.0f;     // scene units along the player car's length axis (negative: behind)
    bool m_started = false;
    std::unique_ptr<clSpriteAnime> m_anime;
    int m_image;              // the picture loaded by the constructor
};
