/*
 * Adds a choice of background to the common rule page. The constructor loads the four course
 * pictures, ShowCourse selects one as an image replacement, and the destructor undoes the
 * replacement before it frees them.
 */
#include "seq/util/menu/rule/clGameRule1_2D.h"

#include "common/clImageResourceManager.h"
#include "common/clSpriteAnime.h"

clGameRule1_2D::clGameRule1_2D() : clGameRulePage2D(ANIME) {
    if (clImageResourceManager* const images = clImageResourceManager::getInstance()) {
        for (int const id : COURSE_BACKGROUNDS) {
            images->load(id);
        }
    }
}

clGameRule1_2D::~clGameRule1_2D() {
    // The page's own background again, so that the animation gives back what it took.
    m_anime->setImageReplace(PAGE_BACKGROUND, 0);
    if (clImageResourceManager* const images = clImageResourceManager::getInstance()) {
        for (int const id : COURSE_BACKGROUNDS) {
            images->free(id, true);
        }
    }
}

void clGameRule1_2D::ShowCourse(int const course) {
    // Course 2 shows COURSE_BACKGROUNDS[1], 701; course 0 or 5 sets replacement 0, the animation's
    // own picture, and never reaches the table.
    bool const city = course >= 1 && course <= 4;
    m_anime->setImageReplace(PAGE_BACKGROUND, city ? COURSE_BACKGROUNDS[course - 1] : 0);
}

int clGameRule1_2D::GetBackground() const {
    return m_anime->getImageReplace(PAGE_BACKGROUND);
}
