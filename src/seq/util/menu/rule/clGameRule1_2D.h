#pragma once

#include "seq/util/menu/rule/clGameRulePage2D.h"

// Rule page 1 ("sel_rule1.anm"), shown to every player. Its animation draws one city's background
// (Chicago's); the page shows the background of the course the race runs on in its place.
class clGameRule1_2D : public clGameRulePage2D {
public:
    static constexpr int ANIME = 112;
    // The background the animation draws, and the four city backgrounds by course 1-4.
    static constexpr int PAGE_BACKGROUND = 779;
    static constexpr int COURSE_BACKGROUNDS[4] = {779, 701, 353, 352};

    // Loads the four backgrounds, so that the course can change while the page shows.
    clGameRule1_2D();
    ~clGameRule1_2D() override;

    // The background of course 1-4 from now on; another course shows the animation's own.
    void ShowCourse(int course);
    // The image drawn where the animation draws its background.
    int GetBackground() const;
};
