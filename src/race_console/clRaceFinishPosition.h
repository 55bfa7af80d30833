#pragma once

#include <memory>

class clSpriteAnime;

// The finishing position: hidden until the final rank is fixed, then played once with the
// pictures of that place (its own cut for first place).
class clRaceFinishPosition {
public:
    clRaceFinishPosition();
    ~clRaceFinishPosition();
    clRaceFinishPosition(clRaceFinishPosition const&) = delete;
    clRaceFinishPosition& operator=(clRaceFinishPosition const&) = delete;

    // Reads the final rank from the play state's copy of the result record.
    void Goal();
    void Update();
    void Draw();
    clSpriteAnime* getAnime() const { return m_anime.get(); }

private:
    std::unique_ptr<clSpriteAnime> m_anime;
};
