/*
 * Finds a course by comparing a text with a small fixed table of city names.
 */
#include "game/CityName.h"

#include <cstring>

namespace nsCityName {

bool Parse(char const* text, enGameCourseId* course) {
    struct stCity {
        char const* name;
        enGameCourseId course;
    };
    // A city added here also has to be added to ACCEPTED in the header, which lists the same names
    // as a separate text.
    static stCity const cities[] = {{"chicago", enGameCourseId_Chicago},
                                    {"london", enGameCourseId_London},
                                    {"sanfrancisco", enGameCourseId_SanFrancisco},
                                    {"newyork", enGameCourseId_NewYork}};
    if (text == nullptr) return false;
    for (stCity const& city : cities) {
        if (std::strcmp(text, city.name) == 0) {
            *course = city.course;
            return true;
        }
    }
    return false;
}

}  // namespace nsCityName
