/*
 * Drives one sprite animation that carries two numerals with their suffixes, one going out and one
 * coming in, plus the photo and an optional skill frame. A change of position picks an animation
 * segment and then chooses the UV rows for both numerals, while Update and Draw only advance and
 * show the result. The skill frame is settled once, at construction, from the player's stored
 * record.
 */
#include "race_console/clFotavi_Pos.h"

#include "common/clSpriteAnime.h"
#include "game/clGame.h"
#include "game/ghost/clGhostManager.h"
#include "game/ghost/stGhostPinPlayerData.h"
#include "race_console/HudAnime.h"

#include <algorithm>
#include <array>

using namespace nsRaceConsole;

namespace {

constexpr int OUT_NUMERAL = 62;
constexpr int OUT_SUFFIX = 224;
constexpr int IN_NUMERAL = 61;
constexpr int IN_SUFFIX = 223;
constexpr int PHOTO_IMAGE = 375;
constexpr int SKILL_IMAGE = 456;
constexpr int OWN_PHOTO_SLOT = 1604;
constexpr int EMPTY_DIGIT = 255;

// The rank methods pass a neighbour's count, which can fall one outside the table, so each count
// is held to 0 to POSITIONS - 1 before it picks a row.
int Position(int carsAhead) {
    return std::clamp(carsAhead, 0, POSITIONS - 1);
}

// The own player's stored skill on the current course, 0 when there is none to show.
int StoredSkill(stGhostPinPlayerData& record) {
    clGame const* const game = clGame::getInstance();
    clGhostManager const* const store = clGhostManager::getInstance();
    if (game == nullptr || store == nullptr) return 0;
    // An own entry number outside the table falls back to entry 0.
    int const own = game->m_own_pcb >= 0 && game->m_own_pcb < clGame::ENTRY_COUNT ? game->m_own_pcb : 0;
    uint8_t const* const digits = clGame::GetStGamePlayerPinCode(&game->m_entry[static_cast<std::size_t>(own)]);
    if (digits[0] == EMPTY_DIGIT) return 0;  // no PIN: an empty PIN must not match anyone
    // All twelve places are filled with digits, so no terminating zero follows them.
    std::array<char, 12> pin{};
    for (std::size_t i = 0; i < pin.size(); ++i) pin[i] = static_cast<char>(digits[i]);
    if (!store->searchByPin(pin.data(), record)) return 0;
    // Courses count from 1 and the trail array from 0: course 1 reads m_trail[0].
    int const course = game->m_course;
    if (course < 1 || course > static_cast<int>(record.m_trail.size())) return 0;
    int const skill = record.m_trail[static_cast<std::size_t>(course - 1)].m_skill;
    // A skill outside the frames' table shows no frame rather than a stray row.
    return skill >= 1 && skill <= SKILLS ? skill : 0;
}

}  // namespace

clFotavi_Pos::clFotavi_Pos(int carsAhead)
    : m_anime(MakeAnime(ANIME_POS, 4, 0, 60)), m_player(std::make_unique<stGhostPinPlayerData>()) {
    ApplyTable(*m_anime, POS_REPLACE_TABLE);
    PreloadAtlas(65);
    m_anime->loadSprite();
    SetOutgoing(carsAhead);
    m_anime->setImageReplace(PHOTO_IMAGE, OWN_PHOTO_SLOT);
    m_player->Init();
    int const skill = StoredSkill(*m_player);
    // Atlas 68 is needed for the skill frame alone, so it is preloaded, and the sprites loaded
    // again, only when there is a skill to show.
    if (skill != 0) {
        PreloadAtlas(68);
        m_anime->loadSprite();
        // Skills count from 1, so skill 1 takes the row SKILL_FRAME_UV itself and skill 3 the row
        // two further on.
        m_skill_uv = SKILL_FRAME_UV + skill - 1;
        m_anime->setImageReplaceUV(SKILL_IMAGE, m_skill_uv);
    }
}

clFotavi_Pos::~clFotavi_Pos() {
    m_anime->freeSprite();
}

void clFotavi_Pos::SetOutgoing(int carsAhead) {
    int const p = Position(carsAhead);
    m_anime->setImageReplaceUV(OUT_NUMERAL, POS_NUMERAL_UV + p);
    m_anime->setImageReplaceUV(OUT_SUFFIX, POS_SUFFIX_UV + p);
}

void clFotavi_Pos::SetIncoming(int carsAhead) {
    int const p = Position(carsAhead);
    m_anime->setImageReplaceUV(IN_NUMERAL, POS_NUMERAL_UV + p);
    m_anime->setImageReplaceUV(IN_SUFFIX, POS_SUFFIX_UV + p);
}

void clFotavi_Pos::ReadyReplaceImage(int carsAhead) {
    SetOutgoing(carsAhead);
}

// Expects the new count. Moving up to 2 cars ahead slides out the numeral for 3 and brings in the
// one for 2; a jump of several places still shows the direct neighbour going out.
void clFotavi_Pos::UpRank(int carsAhead) {
    m_anime->setAnime(4, 121, 20, 1);
    SetOutgoing(carsAhead + 1);
    SetIncoming(carsAhead);
}

// The mirror of UpRank: falling to 3 cars ahead slides out the numeral for 2.
void clFotavi_Pos::DownRank(int carsAhead) {
    m_anime->setAnime(4, 151, 20, 1);
    SetOutgoing(carsAhead - 1);
    SetIncoming(carsAhead);
}

void clFotavi_Pos::Goal() {
    m_anime->setAnime(5, 180, 20, 1);
    clGame const* const game = clGame::getInstance();
    // Without a game the numeral falls back to 0 cars ahead, the first position.
    SetOutgoing(game != nullptr ? game->m_info_rival.nAhead : 0);
}

void clFotavi_Pos::ReplaceRankImage(int outgoing, int incoming) {
    SetOutgoing(outgoing);
    SetIncoming(incoming);
}

void clFotavi_Pos::SetAnime(int mode, int start, int count) {
    m_anime->setAnime(mode, start, count, 1);
}

void clFotavi_Pos::Update() {
    m_anime->update();
}

void clFotavi_Pos::Draw() {
    m_anime->draw();
}
