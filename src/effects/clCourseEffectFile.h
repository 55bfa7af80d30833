#pragma once

#include "effects/stEffectParam.h"

#include <string>

class clCSVObject;

// The post-effect file of a course: sections of colour control, fog, bloom and tone mapping, each
// with a header line naming its value columns and one line per key, and the tone zones as
// "<<data>>" blocks inside the tone-mapping section.
//
// Reading never trusts the sheet: a missing section, header or key, a short line or a cell that is
// not a number leaves the default. Saving rewrites only the value cells of the keys that exist and
// keeps every other byte of the file, comment lines included; the file is replaced whole through a
// temporary file, so a failed write leaves the old one.
class clCourseEffectFile {
public:
    // The file of course 1..4; null for any other course.
    static char const* Path(int course);

    static void Read(clCSVObject const& sheet, stEffectParam* param);
    // False when the file cannot be read or the new one cannot be put in its place.
    static bool Save(std::string const& path, stEffectParam const& param);
};
