#pragma once

#include <memory>

class clSpriteAnime;
struct stGhostPinPlayerData;

// The HUD's race position (1st to 8th, counted as cars ahead 0 to 7) beside the player's photo,
// with a frame for a PIN player's stored skill on the course; a change of position slides the
// neighbouring numeral out and the new one in.
class clFotavi_Pos {
public:
    explicit clFotavi_Pos(int carsAhead);
    ~clFotavi_Pos();
    clFotavi_Pos(clFotavi_Pos const&) = delete;
    clFotavi_Pos& operator=(clFotavi_Pos const&) = delete;

    void ReadyReplaceImage(int carsAhead);
    void UpRank(int carsAhead);
    void DownRank(int carsAhead);
    void Goal();
    void ReplaceRankImage(int outgoing, int incoming);
    void SetAnime(int mode, int start, int count);
    void Update();
    void Draw();
    clSpriteAnime* getAnime() const { return m_anime.get(); }
    // The skill frame's UV row: 198 unless a stored skill of 1 to 8 chose one.
    int skillFrameUV() const { return m_skill_uv; }

private:
    void SetOutgoing(int carsAhead);
    void SetIncoming(int carsAhead);

    std::unique_ptr<clSpriteAnime> m_anime;
    std::unique_ptr<stGhostPinPlayerData> m_player;  // the own PIN player's record, read at construction
    int m_skill_uv = 198;
};
