#pragma once

// The course a drawable is built for, as far as its materials care: models of course 1 and 2
// receive shadows, those of course 2 a second shadow feature as well; 0 is none.
enum enCourseId : int {
    COURSE_ID_NONE = 0,
    COURSE_ID_1 = 1,
    COURSE_ID_2 = 2,
};
