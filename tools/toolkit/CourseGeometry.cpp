#include "toolkit/CourseGeometry.h"
#include "toolkit/BuildPaths.h"

#include "toolkit/CoursePace.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#ifndef GAME_COURSE_DIR
#define GAME_COURSE_DIR "tools/courses"
#endif

namespace nsToolkit {

char const* const COURSE_STEMS[4] = {"chicago", "london", "sanfrancisco", "newyork"};

std::string CourseSourceDir() {
    return GAME_COURSE_DIR;
}

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double MIN_SECTION = 2000.0;    // mm
constexpr double MAX_SECTION = 50000.0;   // mm
constexpr float FIRST_BANK_HEIGHT = 80.0f;
constexpr double RIVAL_LOOK_AHEAD = 250000.0;  // mm
constexpr double RIVAL_LOOK_STEP = 10000.0;    // mm
constexpr double SPEED_BRAKE = 6.0;       // m/s^2 a CPU rival brakes with ahead of a corner
// Cruising speed of each car class column (norm, 10handle, 10pow, 600ps, 22handle, 22pow)
// relative to the course's reference pace. The 600ps column carries the reference: it is what a
// player car's pace maker mostly reads. The others are CPU rivals' columns: a rival takes its
// target speed without looking ahead, so they sit lower, the more powerful settings faster.
constexpr double SPEED_COLUMN_FACTOR[6] = {0.86, 0.88, 0.89, 1.00, 0.92, 0.94};
constexpr double WALL_WIDTH = 300.0;      // mm, the wall face's foot outside the road edge
constexpr double WALL_HEIGHT = 1000.0;    // mm
constexpr double GROUND_CELL = 500.0;     // display units per grid cell
constexpr double GROUND_TOLERANCE = 3.0;  // mm of height a ground strip may differ from the course
constexpr double VERTICAL_CURVE = 30000.0;  // mm either side of a change of grade

bool Fail(std::string* error, std::string const& reason) {
    if (error != nullptr) {
        *error = reason;
    }
    return false;
}

bool ParseNumber(std::string const& text, double* value) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    *value = std::strtod(text.c_str(), &end);
    return end != nullptr && *end == '\0' && std::isfinite(*value);
}

bool ParseInt(std::string const& text, int* value) {
    double number = 0.0;
    if (!ParseNumber(text, &number) || number != std::floor(number) || std::fabs(number) > 1e9) {
        return false;
    }
    *value = static_cast<int>(number);
    return true;
}

// Applies one "key=value" or flag attribute of a segment line.
bool ParseAttribute(std::string const& token, stCourseSegment* segment, std::string* why) {
    if (token == "tunnel") {
        segment->tunnel = true;
        return true;
    }
    if (token == "bright") {
        segment->bright = true;
        return true;
    }
    std::size_t const equals = token.find('=');
    if (equals == std::string::npos) {
        *why = "unknown attribute '" + token + "'";
        return false;
    }
    std::string const key = token.substr(0, equals);
    std::string const value = token.substr(equals + 1);
    if (key == "h") {
        if (!ParseNumber(value, &segment->endHeight)) {
            *why = "bad height";
            return false;
        }
        return true;
    }
    if (key == "sign") {
        std::size_t const colon = value.find(':');
        if (colon == std::string::npos || !ParseInt(value.substr(0, colon), &segment->signId) ||
            !ParseNumber(value.substr(colon + 1), &segment->signLead) || segment->signId <= 0 ||
            segment->signLead <= 0.0) {
            *why = "bad sign (id:lead)";
            return false;
        }
        return true;
    }
    std::map<std::string, int*> const counts = {
        {"wl", &segment->wallLeft},   {"wr", &segment->wallRight},  {"kl", &segment->kerbLeft},
        {"kr", &segment->kerbRight},  {"zl", &segment->zebraLeft},  {"zr", &segment->zebraRight},
        {"zl3", &segment->zebraLeft3}, {"zr3", &segment->zebraRight3},
    };
    auto const found = counts.find(key);
    if (found == counts.end() || !ParseInt(value, found->second) || *found->second < 0) {
        *why = "bad attribute '" + token + "'";
        return false;
    }
    if ((key == "wl" || key == "wr") && *found->second > 2) {
        *why = "wall kinds are 0, 1 and 2";
        return false;
    }
    return true;
}

std::vector<std::string> Tokens(std::string const& line) {
    std::vector<std::string> tokens;
    std::istringstream in(line.substr(0, line.find('#')));
    std::string token;
    while (in >> token) {
        tokens.push_back(token);
    }
    return tokens;
}

double Wrap(double az, double length) {
    double wrapped = std::fmod(az, length);
    return wrapped < 0.0 ? wrapped + length : wrapped;
}

}  // namespace

bool ParseCourseSource(std::string const& text, stCourseSource* source, std::string* error) {
    *source = stCourseSource();
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    double height = 0.0;  // m, carried from segment to segment
    int wallLeft = 0;
    int wallRight = 0;
    bool heightKnown = false;
    auto const bad = [&](std::string const& why) {
        return Fail(error, "line " + std::to_string(lineNo) + ": " + why);
    };
    while (std::getline(in, line)) {
        ++lineNo;
        std::vector<std::string> const t = Tokens(line);
        if (t.empty()) {
            continue;
        }
        std::string const& key = t[0];
        auto const numbers = [&](std::size_t count, std::vector<double>* out) {
            if (t.size() != count + 1) {
                return false;
            }
            out->resize(count);
            for (std::size_t i = 0; i < count; ++i) {
                if (!ParseNumber(t[i + 1], &(*out)[i])) {
                    return false;
                }
            }
            return true;
        };
        std::vector<double> v;
        if (key == "course") {
            if (t.size() != 3 || !ParseInt(t[2], &source->courseId) || source->courseId < 1 ||
                source->courseId > 4) {
                return bad("course NAME ID (1 to 4)");
            }
            // The name becomes part of C++ identifiers in the generated tables.
            auto const letter = [](char ch) {
                return std::isalpha(static_cast<unsigned char>(ch)) != 0;
            };
            if (!std::all_of(t[1].begin(), t[1].end(), letter)) {
                return bad("course names are letters only");
            }
            source->name = t[1];
        } else if (key == "length") {
            if (!numbers(1, &v)) return bad("length MM");
            source->length = v[0];
        } else if (key == "sections") {
            if (t.size() != 2 || !ParseInt(t[1], &source->sections)) return bad("sections COUNT");
        } else if (key == "start") {
            if (!numbers(3, &v)) return bad("start Z X Y");
            source->startZ = v[0];
            source->startX = v[1];
            source->startY = v[2];
            height = v[2] * 0.001;
            heightKnown = true;
        } else if (key == "lateral") {
            if (!numbers(2, &v)) return bad("lateral Z X");
            source->lateralZ = v[0];
            source->lateralX = v[1];
        } else if (key == "first_section") {
            if (!numbers(1, &v)) return bad("first_section MM");
            source->firstSection = v[0];
        } else if (key == "width") {
            if (!numbers(1, &v)) return bad("width MM");
            source->width = v[0];
        } else if (key == "bank_height") {
            if (!numbers(1, &v)) return bad("bank_height MM");
            source->bankHeight = static_cast<float>(v[0]);
        } else if (key == "line_step") {
            if (!numbers(1, &v)) return bad("line_step M");
            source->lineStep = v[0];
        } else if (key == "speed") {
            if (!numbers(3, &v)) return bad("speed ROWS FIRST_MM LIMIT_MM_S");
            source->speedRows = static_cast<int>(v[0]);
            source->speedFirst = v[1];
            source->speedLimit = v[2];
        } else if (key == "start_speed") {
            if (!numbers(1, &v) || v[0] <= 0.0) return bad("start_speed MM_S");
            source->speedStart = v[0];
        } else if (key == "rival_pace") {
            if (!numbers(1, &v) || v[0] <= 0.0) return bad("rival_pace F");
            source->rivalPace = v[0];
        } else if (key == "joint") {
            if (t.size() < 2) return bad("joint M...");
            for (std::size_t i = 1; i < t.size(); ++i) {
                double m = 0.0;
                if (!ParseNumber(t[i], &m)) return bad("bad joint");
                source->joints.push_back(m);
            }
        } else if (key == "snow") {
            if (!numbers(2, &v) || v[1] <= v[0] || v[0] < 0.0) return bad("snow START END");
            source->snow.emplace_back(v[0], v[1]);
        } else if (key == "leaves") {
            if (!numbers(2, &v) || v[1] <= v[0] || v[0] < 0.0) return bad("leaves START END");
            source->leaves.emplace_back(v[0], v[1]);
        } else if (key == "surface") {
            stCourseSurface s;
            if ((t.size() != 5 && t.size() != 7) || (t[1] != "L" && t[1] != "R")) {
                return bad("surface L|R START END KIND [LAT0 LAT1]");
            }
            s.left = t[1] == "L";
            if (!ParseNumber(t[2], &s.start) || !ParseNumber(t[3], &s.end) ||
                !ParseInt(t[4], &s.kind) || s.kind < 1 || s.kind > 5 || s.end <= s.start) {
                return bad("bad surface zone");
            }
            s.latStart = -source->width;
            s.latEnd = source->width;
            if (t.size() == 7 &&
                (!ParseNumber(t[5], &s.latStart) || !ParseNumber(t[6], &s.latEnd))) {
                return bad("bad surface band");
            }
            source->surfaces.push_back(s);
        } else if (key == "S" || key == "S*" || key == "A") {
            if (!heightKnown) return bad("segments come after start");
            stCourseSegment segment;
            segment.sourceLine = lineNo;
            segment.arc = key == "A";
            segment.free = key == "S*";
            std::size_t next = 2;
            if (segment.arc) {
                if (t.size() < 3 || !ParseNumber(t[1], &segment.radius) ||
                    !ParseNumber(t[2], &segment.angle) || segment.radius <= 0.0 ||
                    segment.angle == 0.0) {
                    return bad("A RADIUS ANGLE");
                }
                next = 3;
            } else if (t.size() < 2 || !ParseNumber(t[1], &segment.length) ||
                       segment.length <= 0.0) {
                return bad("S LENGTH");
            }
            segment.endHeight = height;
            segment.wallLeft = wallLeft;
            segment.wallRight = wallRight;
            for (std::size_t i = next; i < t.size(); ++i) {
                std::string why;
                if (!ParseAttribute(t[i], &segment, &why)) return bad(why);
            }
            height = segment.endHeight;
            wallLeft = segment.wallLeft;
            wallRight = segment.wallRight;
            source->segments.push_back(segment);
        } else {
            return bad("unknown key '" + key + "'");
        }
    }
    if (source->name.empty() || source->length <= 0.0 || source->sections < 2 ||
        source->segments.empty() || source->width <= 0.0 || source->firstSection <= 0.0 ||
        source->speedRows < 3 || source->lineStep <= 0.0) {
        return Fail(error, "incomplete course source");
    }
    return true;
}

bool LoadCourseSource(std::string const& path, stCourseSource* source, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return Fail(error, "cannot open " + path);
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (!ParseCourseSource(text.str(), source, error)) {
        if (error != nullptr) {
            *error = path + ": " + *error;
        }
        return false;
    }
    return true;
}

namespace {

struct stTurtle {
    double z = 0.0, x = 0.0, heading = 0.0;
};

// Moves along a segment by s mm from its start; returns the point and the heading there.
stTurtle Advance(stTurtle const& start, stCourseSegment const& segment, double s) {
    stTurtle out;
    if (!segment.arc) {
        out.x = start.x + std::cos(start.heading) * s;
        out.z = start.z + std::sin(start.heading) * s;
        out.heading = start.heading;
        return out;
    }
    double const sigma = segment.angle > 0.0 ? 1.0 : -1.0;
    double const r = segment.radius * 1000.0;
    // The lateral (right) direction at heading h is (x: -sin h, z: cos h).
    double const cx = start.x + sigma * r * -std::sin(start.heading);
    double const cz = start.z + sigma * r * std::cos(start.heading);
    double const h = start.heading + sigma * s / r;
    out.x = cx - sigma * r * -std::sin(h);
    out.z = cz - sigma * r * std::cos(h);
    out.heading = h;
    return out;
}

double SegmentLength(stCourseSegment const& segment) {
    return segment.arc ? segment.radius * 1000.0 * std::fabs(segment.angle) * PI / 180.0
                       : segment.length * 1000.0;
}

// Solves the free straights' lengths so that the loop closes and has the course's length.
bool SolveFreeStraights(stCourseSource const& source, double heading0,
                        std::vector<double>* lengths, std::string* error) {
    std::vector<int> freeIndex;
    stTurtle turtle;
    turtle.heading = heading0;
    double fixedLength = 0.0;
    std::vector<double> freeHeading;
    lengths->assign(source.segments.size(), 0.0);
    for (std::size_t i = 0; i < source.segments.size(); ++i) {
        stCourseSegment const& segment = source.segments[i];
        if (segment.free) {
            freeIndex.push_back(static_cast<int>(i));
            freeHeading.push_back(turtle.heading);
            continue;
        }
        double const length = SegmentLength(segment);
        (*lengths)[i] = length;
        fixedLength += length;
        turtle = Advance(turtle, segment, length);
    }
    double const turned = (turtle.heading - heading0) * 180.0 / PI;
    if (std::fabs(std::fabs(turned) - 360.0) > 1e-6) {
        return Fail(error, "the arcs turn " + std::to_string(turned) + " degrees, not 360");
    }
    if (freeIndex.size() != 3) {
        return Fail(error, "a course needs exactly three free straights (S*)");
    }
    // Unknowns f0..f2: sum f_j cos = -x, sum f_j sin = -z, sum f_j = length - fixed.
    double m[3][4];
    for (int j = 0; j < 3; ++j) {
        m[0][j] = std::cos(freeHeading[j]);
        m[1][j] = std::sin(freeHeading[j]);
        m[2][j] = 1.0;
    }
    m[0][3] = -turtle.x;
    m[1][3] = -turtle.z;
    m[2][3] = source.length - fixedLength;
    for (int col = 0; col < 3; ++col) {
        int pivot = col;
        for (int row = col + 1; row < 3; ++row) {
            if (std::fabs(m[row][col]) > std::fabs(m[pivot][col])) pivot = row;
        }
        if (std::fabs(m[pivot][col]) < 1e-9) {
            return Fail(error, "the free straights cannot close the loop (parallel headings)");
        }
        std::swap(m[col], m[pivot]);
        for (int row = 0; row < 3; ++row) {
            if (row == col) continue;
            double const k = m[row][col] / m[col][col];
            for (int c = col; c < 4; ++c) m[row][c] -= k * m[col][c];
        }
    }
    std::string solved;
    bool fits = true;
    for (int j = 0; j < 3; ++j) {
        double const f = m[j][3] / m[j][j];
        fits = fits && f >= 20000.0;
        solved += " line " + std::to_string(source.segments[freeIndex[j]].sourceLine) + ": " +
                  std::to_string(f / 1000.0) + " m;";
        (*lengths)[freeIndex[j]] = f;
    }
    if (!fits) {
        return Fail(error, "the free straights do not fit:" + solved);
    }
    return true;
}

// Spacing wanted between rows: long on straights, shorter in every arc, short in tight ones.
double WantedSpacing(stCourseSegment const& segment) {
    if (!segment.arc) return 25000.0;
    return std::min(20000.0, std::max(8000.0, segment.radius * 1000.0 * 0.15));
}

// Odometers of rows 1..n-1: section 0 has its given length, the rest follow the wanted spacing,
// scaled so that exactly n sections fill the loop.
std::vector<double> RowOdometers(stCourse const& course) {
    stCourseSource const& source = course.source;
    int const n = source.sections;
    // Cumulative weight W(az) = integral of 1 / spacing, piecewise linear per segment.
    std::vector<double> segStart, segWeightStart, segDensity;
    double weight = 0.0;
    for (stPlacedSegment const& p : course.placed) {
        segStart.push_back(p.startAZ);
        segWeightStart.push_back(weight);
        segDensity.push_back(1.0 / WantedSpacing(p.segment));
        weight += p.length / WantedSpacing(p.segment);
    }
    auto const weightAt = [&](double az) {
        std::size_t i =
            std::upper_bound(segStart.begin(), segStart.end(), az) - segStart.begin() - 1;
        return segWeightStart[i] + (az - segStart[i]) * segDensity[i];
    };
    auto const azAt = [&](double w) {
        std::size_t i = std::upper_bound(segWeightStart.begin(), segWeightStart.end(), w) -
                        segWeightStart.begin() - 1;
        return segStart[i] + (w - segWeightStart[i]) / segDensity[i];
    };
    double const w0 = weightAt(source.firstSection);
    double const step = (weight - w0) / (n - 1);
    std::vector<double> az(n + 1);
    az[0] = 0.0;
    az[1] = source.firstSection;
    for (int k = 2; k < n; ++k) {
        az[k] = azAt(w0 + step * (k - 1));
    }
    az[n] = source.length;
    return az;
}

float F(double value) {
    return static_cast<float>(value);
}

// Rounding noise of the trigonometry (a lateral 1e-16 where the direction is axis-aligned) is
// written as the exact zero it stands for.
float Snap(double value, double epsilon) {
    return std::fabs(value) < epsilon ? 0.0f : static_cast<float>(value);
}

}  // namespace

stPlacedSegment const& stCourse::SegmentAt(double az) const {
    double const a = Wrap(az, source.length);
    std::size_t i = 0;
    while (i + 1 < placed.size() && placed[i + 1].startAZ <= a) {
        ++i;
    }
    return placed[i];
}

void stCourse::CentreAt(double az, double* z, double* x, double* y) const {
    double const a = Wrap(az, source.length);
    stPlacedSegment const& p = SegmentAt(a);
    stTurtle start;
    start.z = p.startZ;
    start.x = p.startX;
    start.heading = p.heading;
    double const s = a - p.startAZ;
    stTurtle const at = Advance(start, p.segment, s);
    *z = at.z;
    *x = at.x;
    double const endHeight = p.segment.endHeight * 1000.0;
    *y = p.startHeight + (endHeight - p.startHeight) * (s / p.length) + VerticalCurve(a);
}

double stCourse::VerticalCurve(double az) const {
    // Where two grades meet (not at the loop's start, whose height is fixed), a parabola over
    // VERTICAL_CURVE either side replaces the corner of the height profile.
    auto const grade = [](stPlacedSegment const& p) {
        return (p.segment.endHeight * 1000.0 - p.startHeight) / p.length;
    };
    for (std::size_t k = 1; k < placed.size(); ++k) {
        stPlacedSegment const& before = placed[k - 1];
        stPlacedSegment const& after = placed[k];
        double const node = after.startAZ;
        double const half = std::min({VERTICAL_CURVE, before.length * 0.4, after.length * 0.4});
        if (az <= node - half || az >= node + half) continue;
        double const change = grade(after) - grade(before);
        double const from = az - node + half;
        return change * from * from / (4.0 * half) - change * std::max(0.0, az - node);
    }
    return 0.0;
}

namespace {

double HeadingAt(stCourse const& course, double az) {
    stPlacedSegment const& p = course.SegmentAt(az);
    stTurtle start;
    start.heading = p.heading;
    return Advance(start, p.segment, Wrap(az, course.source.length) - p.startAZ).heading;
}

bool BuildSideTables(stCourse* course, std::string* error) {
    stCourseSource const& s = course->source;
    double const L = s.length;
    float const W = F(s.width);
    int const n = s.sections;

    // Kerbs: rows of consecutive sections, closed by a row of kind 0.
    for (int side = 0; side < 2; ++side) {
        std::vector<stBankRow>& bank = side == 0 ? course->bankLeft : course->bankRight;
        float const start = side == 0 ? -W : W - F(s.kerbWidth);
        float const end = side == 0 ? -W + F(s.kerbWidth) : W;
        bank.push_back({0, start, end, FIRST_BANK_HEIGHT, 0});
        for (stPlacedSegment const& p : course->placed) {
            int const k = side == 0 ? p.segment.kerbLeft : p.segment.kerbRight;
            if (k == 0) continue;
            int first = p.firstSection;
            if (first <= bank.back().section || first + k >= n) {
                return Fail(error, "kerb of line " + std::to_string(p.segment.sourceLine) +
                                       " overlaps another or the loop's end");
            }
            for (int i = 0; i < k; ++i) bank.push_back({first + i, start, end, s.bankHeight, 5});
            bank.push_back({first + k, start, end, s.bankHeight, 0});
        }
        bank.push_back({n, start, end, FIRST_BANK_HEIGHT, 0});
    }

    // Surfaces: a row opens a zone to the next row; zones that touch share the row between them.
    for (int side = 0; side < 2; ++side) {
        std::vector<stSurfaceRow>& table = side == 0 ? course->surfaceLeft : course->surfaceRight;
        table.push_back({0.0f, -W, W, 0});
        double lastEnd = 0.0;
        for (stCourseSurface const& z : s.surfaces) {
            if (z.left != (side == 0)) continue;
            double const a = z.start * 1000.0;
            double const b = z.end * 1000.0;
            if (a < lastEnd || a <= 0.0 || b >= L) {
                return Fail(error, "surface zones must ascend inside the loop");
            }
            if (a > lastEnd && table.size() > 1 && table.back().kind != 0) {
                table.push_back({F(lastEnd), table.back().latStart, table.back().latEnd, 0});
            }
            table.push_back({F(a), F(z.latStart), F(z.latEnd), z.kind});
            lastEnd = b;
        }
        if (table.size() > 1 && table.back().kind != 0) {
            table.push_back({F(lastEnd), table.back().latStart, table.back().latEnd, 0});
        }
        table.push_back({F(L), -W, W, 0});
    }

    // Rumble strips: zones spread evenly over their segment.
    for (int side = 0; side < 2; ++side) {
        std::vector<stZebraRow>& table = side == 0 ? course->zebraLeft : course->zebraRight;
        float const start = side == 0 ? -W : W - F(s.zebraWidth);
        float const end = side == 0 ? -W + F(s.zebraWidth) : W;
        table.push_back({0.0f, start, end, 1});
        // The widened half of a three-row zone reaches this much further into the road.
        float const widen = side == 0 ? 0.0f : -300.0f;
        float const widenEnd = side == 0 ? 300.0f : 0.0f;
        for (stPlacedSegment const& p : course->placed) {
            int const plain = side == 0 ? p.segment.zebraLeft : p.segment.zebraRight;
            int const widened = side == 0 ? p.segment.zebraLeft3 : p.segment.zebraRight3;
            int const count = plain + widened;
            double const pitch = p.length / std::max(count, 1);
            double const zone = std::min(60000.0, pitch * 0.6);
            for (int i = 0; i < count; ++i) {
                double const middle = p.startAZ + pitch * (i + 0.5);
                double const a = std::round(middle - zone * 0.5);
                double const b = std::round(middle + zone * 0.5);
                if (a <= table.back().az || b >= L) {
                    return Fail(error, "rumble strips of line " +
                                           std::to_string(p.segment.sourceLine) + " do not fit");
                }
                table.push_back({F(a), start, end, 0});
                if (i >= plain) {
                    table.push_back({F(std::round(middle)), start + widen, end + widenEnd, 0});
                }
                table.push_back({F(b), start, end, 1});
            }
        }
        table.push_back({F(L), start, end, 1});
    }

    // Road joints.
    for (double joint : s.joints) {
        double const az = joint * 1000.0;
        if (az <= 0.0 || az >= L || (!course->joints.empty() && az <= course->joints.back())) {
            return Fail(error, "road joints must ascend inside the loop");
        }
        course->joints.push_back(F(az));
    }
    course->joints.push_back(F(L));

    // Walls: runs of segments with the same wall kind.
    for (int side = 0; side < 2; ++side) {
        std::vector<stZoneRow>& table = side == 0 ? course->wallLeft : course->wallRight;
        int kind = 0;
        double runStart = 0.0;
        for (std::size_t i = 0; i <= course->placed.size(); ++i) {
            bool const end = i == course->placed.size();
            int const k = end ? -1
                              : (side == 0 ? course->placed[i].segment.wallLeft
                                           : course->placed[i].segment.wallRight);
            double const at = end ? L : course->placed[i].startAZ;
            if (k != kind) {
                if (kind != 0) table.push_back({F(runStart), F(at), kind});
                kind = k;
                runStart = at;
            }
        }
        table.push_back({F(L), F(L), 0});
    }

    // Target speeds: per column the reference profile at that column's cruising speed, each row
    // no faster than the profile anywhere between its neighbours, so that the blend between two
    // rows never asks more of a curve than the profile does. The rows before the first key keep
    // the start's rolling-off speed.
    std::vector<double> keys;
    keys.push_back(0.0);
    keys.push_back(s.speedFirst);
    int const spread = s.speedRows - 2;
    for (int k = 1; k < spread; ++k) {
        keys.push_back(std::round(s.speedFirst + (L - s.speedFirst) * k / spread));
    }
    // The rows up to the first key hold the start's own speed where the source gives one (the grip
    // check of the course tests still holds them to the curves).
    std::vector<double> const corners = ReferenceProfile(*course, 1.0e9, 1.0e9);
    int const samples = static_cast<int>(corners.size());
    auto const sample = [samples](double az) {
        int const i = static_cast<int>(std::floor(az / 1000.0 / PACE_STEP));
        return static_cast<std::size_t>(((i % samples) + samples) % samples);
    };
    // Per column: the braked profile at that column's cruising speed at the row itself, and no
    // more than the curves between its neighbours allow on their own.
    std::vector<double> here[6];
    for (int c = 0; c < 6; ++c) {
        double const factor = SPEED_COLUMN_FACTOR[c] * (c == REFERENCE_COLUMN ? 1.0 : s.rivalPace);
        std::vector<double> const profile = ReferenceProfile(*course, s.speedLimit * factor / 1000.0, SPEED_BRAKE);
        here[c].resize(keys.size());
        for (std::size_t r = 0; r < keys.size(); ++r) {
            double const from = r == 0 ? keys.back() - L : keys[r - 1];
            double const to = r + 1 < keys.size() ? keys[r + 1] : L;
            double curve = 1e30;
            for (double a = from; a <= to + PACE_STEP * 1000.0; a += PACE_STEP * 1000.0) {
                curve = std::min(curve, corners[sample(a)]);
            }
            here[c][r] = std::min(curve, profile[sample(keys[r])]);
        }
    }
    // A column between the rows as the engine blends it (m/s), round the loop.
    auto const blended = [&keys, L](std::vector<double> const& rows, double az) {
        az = Wrap(az, L);
        std::size_t const r =
            static_cast<std::size_t>(std::upper_bound(keys.begin(), keys.end(), az) - keys.begin()) - 1;
        double const next = r + 1 < keys.size() ? keys[r + 1] : L;
        double const t = (az - keys[r]) / std::max(1.0, next - keys[r]);
        return rows[r] + (rows[(r + 1) % keys.size()] - rows[r]) * t;
    };
    for (std::size_t r = 0; r < keys.size(); ++r) {
        stSpeedRow row{};
        row.az = F(keys[r]);
        row.x = 0.0f;
        for (int c = 0; c < 6; ++c) {
            // A rival takes its row as it comes, without looking ahead: its columns slow down
            // where a driver keeping to the lowest row of the 250 m ahead does. With rows far
            // apart (Chicago's) a field would otherwise brake a row later than such a driver
            // before every corner and catch up there.
            double v = here[c][r];
            if (c != REFERENCE_COLUMN) {
                for (double a = keys[r]; a <= keys[r] + RIVAL_LOOK_AHEAD; a += RIVAL_LOOK_STEP) {
                    v = std::min(v, blended(here[c], a));
                }
            }
            v *= 1000.0;
            if (s.speedStart > 0.0 && keys[r] <= s.speedFirst) v = s.speedStart;
            row.speed[c] = F(v);
        }
        course->speeds.push_back(row);
    }
    stSpeedRow last = course->speeds.front();
    last.az = F(L);
    course->speeds.push_back(last);

    // Signs ahead of their segment.
    for (stPlacedSegment const& p : course->placed) {
        if (p.segment.signId == 0) continue;
        double const a = p.startAZ - p.segment.signLead * 1000.0;
        if (a < 0.0 || (!course->signs.empty() && a < course->signs.back().end)) {
            return Fail(error,
                        "sign of line " + std::to_string(p.segment.sourceLine) + " does not fit");
        }
        course->signs.push_back({F(a), F(p.startAZ), p.segment.signId, 0});
    }
    course->signs.push_back({F(L), F(L), 0, 0});
    return true;
}

}  // namespace

namespace {

double PointSegment(double px, double pz, double ax, double az, double bx, double bz) {
    double const dx = bx - ax, dz = bz - az;
    double const length2 = dx * dx + dz * dz;
    double t = length2 > 0.0 ? ((px - ax) * dx + (pz - az) * dz) / length2 : 0.0;
    t = std::max(0.0, std::min(1.0, t));
    return std::hypot(ax + dx * t - px, az + dz * t - pz);
}

double SegmentSegment(stSectionRow const& a0, stSectionRow const& a1, stSectionRow const& b0,
                      stSectionRow const& b1) {
    auto const side = [](stSectionRow const& p, stSectionRow const& q, stSectionRow const& r) {
        return (static_cast<double>(q.x) - p.x) * (static_cast<double>(r.z) - p.z) -
               (static_cast<double>(q.z) - p.z) * (static_cast<double>(r.x) - p.x);
    };
    if (side(a0, a1, b0) * side(a0, a1, b1) < 0.0 && side(b0, b1, a0) * side(b0, b1, a1) < 0.0) {
        return 0.0;
    }
    return std::min({PointSegment(a0.x, a0.z, b0.x, b0.z, b1.x, b1.z),
                     PointSegment(a1.x, a1.z, b0.x, b0.z, b1.x, b1.z),
                     PointSegment(b0.x, b0.z, a0.x, a0.z, a1.x, a1.z),
                     PointSegment(b1.x, b1.z, a0.x, a0.z, a1.x, a1.z)});
}

// The road must not run into itself: two stretches of the loop that are far apart along it stay
// at least two road widths and their walls apart, so that every point of the ground has one road.
bool CheckClearance(stCourse const& course, std::string* error) {
    std::vector<stSectionRow> const& rows = course.rows;
    int const n = course.source.sections;
    double const L = course.source.length;
    double const clearance = 2.0 * (course.source.width + WALL_WIDTH) + 1000.0;
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            double const along = std::min(static_cast<double>(rows[j].az) - rows[i + 1].az,
                                          L - rows[j + 1].az + rows[i].az);
            if (along <= 0.0) continue;
            double const needed = std::min(clearance, along * 0.5);
            if (SegmentSegment(rows[i], rows[i + 1], rows[j], rows[j + 1]) < needed) {
                return Fail(error, "the road runs into itself at sections " + std::to_string(i) +
                                       " and " + std::to_string(j));
            }
        }
    }
    return true;
}

}  // namespace

bool BuildCourse(stCourseSource const& source, stCourse* course, std::string* error) {
    *course = stCourse();
    course->source = source;
    double const latLength = std::hypot(source.lateralZ, source.lateralX);
    if (latLength <= 0.0) {
        return Fail(error, "row 0 needs a lateral direction");
    }
    // Travel is the lateral direction turned a quarter to the left: (x: lat z, z: -lat x).
    double const heading0 = std::atan2(-source.lateralX / latLength, source.lateralZ / latLength);
    for (stCourseSegment const& segment : source.segments) {
        // An arc whose inner edge would fold back on itself.
        if (segment.arc && segment.radius * 1000.0 <= source.width + WALL_WIDTH) {
            return Fail(error, "the arc of line " + std::to_string(segment.sourceLine) +
                                   " is tighter than the road is wide");
        }
    }
    std::vector<double> lengths;
    if (!SolveFreeStraights(source, heading0, &lengths, error)) {
        return false;
    }
    stTurtle turtle;
    turtle.z = source.startZ;
    turtle.x = source.startX;
    turtle.heading = heading0;
    double az = 0.0;
    double height = source.startY;
    for (std::size_t i = 0; i < source.segments.size(); ++i) {
        stPlacedSegment p;
        p.segment = source.segments[i];
        p.startAZ = az;
        p.length = lengths[i];
        p.startZ = turtle.z;
        p.startX = turtle.x;
        p.heading = turtle.heading;
        p.startHeight = height;
        course->placed.push_back(p);
        turtle = Advance(turtle, p.segment, p.length);
        az += p.length;
        height = p.segment.endHeight * 1000.0;
    }
    if (std::fabs(az - source.length) > 1e-3 ||
        std::hypot(turtle.z - source.startZ, turtle.x - source.startX) > 1e-3) {
        return Fail(error, "the centre line does not close");
    }
    if (std::fabs(height - source.startY) > 0.5) {
        return Fail(error, "the last segment does not end at the start height");
    }
    if (course->placed.front().length <= source.firstSection) {
        return Fail(error, "the first segment is shorter than the first section");
    }

    std::vector<double> const odometers = RowOdometers(*course);
    int const n = source.sections;
    for (int i = 0; i <= n; ++i) {
        double const a = i == n ? 0.0 : odometers[i];
        double z = 0.0, x = 0.0, y = 0.0;
        course->CentreAt(a, &z, &x, &y);
        double const h = HeadingAt(*course, a);
        stSectionRow row{};
        row.az = F(odometers[i]);
        row.z = i == 0 || i == n ? F(source.startZ) : Snap(z, 1e-3);
        row.x = i == 0 || i == n ? F(source.startX) : Snap(x, 1e-3);
        // Row 0 (and row n, which repeats it) keeps the given direction exactly.
        bool const first = i == 0 || i == n;
        row.latZ = first ? F(source.lateralZ / latLength) : Snap(std::cos(h), 1e-9);
        row.latX = first ? F(source.lateralX / latLength) : Snap(-std::sin(h), 1e-9);
        row.left = F(-source.width);
        row.right = F(source.width);
        row.y = i == 0 || i == n ? F(source.startY) : F(y);
        row.latY = 0.0f;
        row.invRadius = 0.0f;
        course->rows.push_back(row);
    }
    for (int i = 0; i < n; ++i) {
        double const gap = static_cast<double>(course->rows[i + 1].az) - course->rows[i].az;
        if (gap < MIN_SECTION || gap > MAX_SECTION) {
            return Fail(error, "section " + std::to_string(i) + " is " +
                                   std::to_string(gap / 1000.0) + " m long");
        }
    }
    if (!CheckClearance(*course, error)) {
        return false;
    }
    for (stPlacedSegment& p : course->placed) {
        int first = 0;
        while (first < n && course->rows[first].az < p.startAZ) ++first;
        p.firstSection = first;
    }
    return BuildSideTables(course, error);
}

bool LoadCourse(int courseId, stCourse* course, std::string* error) {
    if (courseId < 1 || courseId > 4) {
        return Fail(error, "course ids are 1 to 4");
    }
    stCourseSource source;
    if (!LoadCourseSource(CourseSourceDir() + "/" + COURSE_STEMS[courseId - 1] + ".course", &source,
                          error)) {
        return false;
    }
    return BuildCourse(source, course, error);
}

// ---------------------------------------------------------------------------------------------
// The engine's table source.

namespace {

std::string Num(float value) {
    char text[48];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    std::string out = text;
    if (out.find_first_of(".e") == std::string::npos) {
        out += ".0";
    }
    return out + "f";
}

template <typename Row, typename Format>
void Table(std::ostringstream& out, char const* type, char const* name,
           std::vector<Row> const& rows, Format format) {
    out << type << " const " << name << "[] = {\n";
    for (Row const& row : rows) {
        out << "    {" << format(row) << "},\n";
    }
    out << "};\n\n";
}

}  // namespace

std::string WriteCourseTableSource(stCourse const& course) {
    stCourseSource const& s = course.source;
    std::string const& name = s.name;
    std::ostringstream out;
    out << "// The " << name << " course, generated by course_tables from tools/courses/"
        << COURSE_STEMS[s.courseId - 1] << ".course.\n"
        << "// Do not edit: change the source and run course_tables again.\n"
        << "#include \"Zevi/Area/vxStage.h\"\n\nnamespace vx {\n\nnamespace {\n\n";
    Table(out, "SSectionData", "Section", course.rows, [](stSectionRow const& r) {
        return Num(r.az) + ", " + Num(r.z) + ", " + Num(r.x) + ", " + Num(r.latZ) + ", " +
               Num(r.latX) + ", " + Num(r.left) + ", " + Num(r.right) + ", " + Num(r.y) + ", " +
               Num(r.latY) + ", " + Num(r.invRadius);
    });
    auto const bank = [](stBankRow const& r) {
        return std::to_string(r.section) + ", " + Num(r.latStart) + ", " + Num(r.latEnd) + ", " +
               Num(r.height) + ", " + std::to_string(r.kind);
    };
    Table(out, "SBankCell", "BankLeft", course.bankLeft, bank);
    Table(out, "SBankCell", "BankRight", course.bankRight, bank);
    auto const surface = [](stSurfaceRow const& r) {
        return Num(r.az) + ", " + Num(r.latStart) + ", " + Num(r.latEnd) + ", " +
               std::to_string(r.kind);
    };
    Table(out, "SSurfaceCell", "SurfaceLeft", course.surfaceLeft, surface);
    Table(out, "SSurfaceCell", "SurfaceRight", course.surfaceRight, surface);
    auto const zebra = [](stZebraRow const& r) {
        return Num(r.az) + ", " + Num(r.latStart) + ", " + Num(r.latEnd) + ", " +
               std::to_string(static_cast<int>(r.outside));
    };
    Table(out, "SZebraCell", "ZebraLeft", course.zebraLeft, zebra);
    Table(out, "SZebraCell", "ZebraRight", course.zebraRight, zebra);
    out << "float const Gap[] = {";
    for (std::size_t i = 0; i < course.joints.size(); ++i) {
        out << (i == 0 ? "" : ", ") << Num(course.joints[i]);
    }
    out << "};\n\n";
    auto const zone = [](stZoneRow const& r) {
        return Num(r.start) + ", " + Num(r.end) + ", " + std::to_string(r.value);
    };
    Table(out, "SAZZone", "WallLeft", course.wallLeft, zone);
    Table(out, "SAZZone", "WallRight", course.wallRight, zone);
    Table(out, "SSpeedCell", "Speed", course.speeds, [](stSpeedRow const& r) {
        std::string text = Num(r.az) + ", " + Num(r.x);
        for (float v : r.speed) text += ", " + Num(v);
        return text;
    });
    Table(out, "SSignCell", "Sign", course.signs, [](stSignRow const& r) {
        return Num(r.start) + ", " + Num(r.end) + ", " + std::to_string(r.sign) +
               ", static_cast<EJctState>(" + std::to_string(r.jct) + ")";
    });
    std::string const L = Num(F(s.length));
    out << "SLaneData const Lane[] = {\n"
        << "    {0.0f, 0, 2, 0.0f, {-4400.0f, 1300.0f, 7000.0f, 7000.0f}},\n"
        << "    {" << L << ", 0, 2, 0.0f, {-4400.0f, 1300.0f, 7000.0f, 7000.0f}},\n};\n\n"
        << "SOtherSeed const OtherSeed[] = {{" << L << ", 0, 0, 0.0f}};\n"
        << "SAZZone const LaneChange[] = {{" << L << ", " << L << ", 0}};\n"
        << "SAZZone const Notice[] = {{" << L << ", " << L << ", 0}};\n"
        << "SAZZone const Watch[] = {{" << L << ", " << L << ", 0}};\n"
        << "SOnComerCell const OnComer[] = {{-0.001f, {0, 0.0f}}, {" << L << ", {0, 0.0f}}};\n"
        << "SPillar const Pillar[] = {{nullptr, 0.0f, 0.0f, 0}};\n\n"
        << "}  // namespace\n\n";
    out << "SAreaData Area_" << name << " = {\n"
        << "    EAreaId_" << name << ",\n"
        << "    \"" << name << "\",\n"
        << "    &Area_" << name << ", nullptr,  // a loop follows itself\n"
        << "    &Area_" << name << ", nullptr,\n"
        << "    EJctBlockId_NONE, EJctBlockId_NONE,\n"
        << "    " << L << ",\n"
        << "    Section, " << s.sections << ",\n"
        << "    " << Num(F(s.length - 100000.0)) << ", 0.0f, " << Num(F(s.length - 180000.0))
        << ",\n"
        << "    {BankLeft, 0}, {BankRight, 0},\n"
        << "    {SurfaceLeft, 0}, {SurfaceRight, 0},\n"
        << "    {ZebraLeft, 0}, {ZebraRight, 0},\n"
        << "    {Gap, 0},\n"
        << "    {WallLeft, 0}, {WallRight, 0},\n"
        << "    {Speed, 0},\n"
        << "    {Lane, 0},\n"
        << "    {OtherSeed, 0},\n"
        << "    {LaneChange, 0},\n"
        << "    {Sign, 0},\n"
        << "    {Notice, 0},\n"
        << "    {Watch, 0},\n"
        << "    {OnComer, 0},\n"
        << "    Pillar,\n"
        << "};\n\n}  // namespace vx\n";
    return out.str();
}

// ---------------------------------------------------------------------------------------------
// Ground files.

namespace {

struct stV {
    double x, y, z;  // display units
};

struct stFace {
    stV v[3];
    uint32_t wallMask;
    int32_t attribute;
};

void PutU32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void PutF32(std::string& out, double value) {
    float const f = static_cast<float>(value);
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    PutU32(out, bits);
}

// Orders the vertices so that the reader's outside test (-e.z (x - v.x) + (z - v.z) e.x > 0) holds
// for no point inside, and moves the wall-edge bit along with its edge.
stFace Ordered(stFace face) {
    stV* v = face.v;
    double const ex = v[1].x - v[0].x;
    double const ez = v[1].z - v[0].z;
    double const cx = (v[0].x + v[1].x + v[2].x) / 3.0;
    double const cz = (v[0].z + v[1].z + v[2].z) / 3.0;
    if (-ez * (cx - v[0].x) + (cz - v[0].z) * ex > 0.0) {
        // Swapping vertices 1 and 2 reverses the edges: 0-1 becomes 2-0, 1-2 stays, 2-0 becomes
        // 0-1.
        std::swap(v[1], v[2]);
        uint32_t const m = face.wallMask;
        face.wallMask = ((m & 1u) << 2) | (m & 2u) | ((m & 4u) >> 2);
    }
    return face;
}

void PutFace(std::string& out, stFace const& face) {
    stV const* v = face.v;
    double minX = v[0].x, maxX = v[0].x, minZ = v[0].z, maxZ = v[0].z;
    for (int i = 1; i < 3; ++i) {
        minX = std::min(minX, v[i].x);
        maxX = std::max(maxX, v[i].x);
        minZ = std::min(minZ, v[i].z);
        maxZ = std::max(maxZ, v[i].z);
    }
    PutF32(out, minX);
    PutF32(out, minZ);
    PutF32(out, maxX);
    PutF32(out, maxZ);
    for (int i = 0; i < 3; ++i) {
        PutF32(out, v[i].x);
        PutF32(out, v[i].y);
        PutF32(out, v[i].z);
    }
    for (int j = 0; j < 3; ++j) {
        stV const& a = v[j];
        stV const& b = v[(j + 1) % 3];
        PutF32(out, b.x - a.x);
        PutF32(out, b.y - a.y);
        PutF32(out, b.z - a.z);
    }
    PutU32(out, face.wallMask);
    PutU32(out, static_cast<uint32_t>(face.attribute));
    // Normal from the first two edges, turned to point up; the plane holds vertex 0.
    double const e0x = v[1].x - v[0].x, e0y = v[1].y - v[0].y, e0z = v[1].z - v[0].z;
    double const e1x = v[2].x - v[0].x, e1y = v[2].y - v[0].y, e1z = v[2].z - v[0].z;
    double a = e0y * e1z - e0z * e1y;
    double b = e0z * e1x - e0x * e1z;
    double c = e0x * e1y - e0y * e1x;
    double const length = std::sqrt(a * a + b * b + c * c);
    if (length > 0.0) {
        a /= length;
        b /= length;
        c /= length;
    }
    if (b < 0.0) {
        a = -a;
        b = -b;
        c = -c;
    }
    PutF32(out, a);
    PutF32(out, b);
    PutF32(out, c);
    PutF32(out, -(a * v[0].x + b * v[0].y + c * v[0].z));
}

struct stSectionFrame {
    double lx, lz, rx, rz, y;  // mm: left and right edge points and the centre height
};

stSectionFrame FrameAt(stSectionRow const& a, stSectionRow const& b, double t) {
    auto const lerp = [t](double p, double q) { return p + (q - p) * t; };
    stSectionFrame f;
    f.lx = lerp(a.x + a.latX * a.left, b.x + b.latX * b.left);
    f.lz = lerp(a.z + a.latZ * a.left, b.z + b.latZ * b.left);
    f.rx = lerp(a.x + a.latX * a.right, b.x + b.latX * b.right);
    f.rz = lerp(a.z + a.latZ * a.right, b.z + b.latZ * b.right);
    f.y = lerp(a.y, b.y);
    return f;
}

// The point at lateral offset u (mm from the centre) across a frame, in display units.
stV Across(stSectionFrame const& f, double left, double right, double u, double lift) {
    double const k = (u - left) / (right - left);
    return {(f.lx + (f.rx - f.lx) * k) * DISPLAY_PER_MM, (f.y + lift) * DISPLAY_PER_MM,
            (f.lz + (f.rz - f.lz) * k) * DISPLAY_PER_MM};
}

bool BankActive(std::vector<stBankRow> const& bank, int section) {
    int kind = 0;
    for (stBankRow const& row : bank) {
        if (row.section > section) break;
        kind = row.kind;
    }
    return kind != 0;
}

int WallKind(std::vector<stZoneRow> const& walls, double az) {
    for (stZoneRow const& z : walls) {
        if (z.start <= az && az < z.end) return z.value;
    }
    return 0;
}

// What the car effects read under a tyre: snow on the snow stretches, dead leaves on the leaf
// stretches, else plain ground. The road surface kinds are the race engine's (its compiled-in
// tables) and stay out of the ground file.
constexpr int32_t GROUND_SNOW = 2;
constexpr int32_t GROUND_LEAVES = 64;

int32_t GroundAttribute(stCourseSource const& source, double az) {
    for (auto const& [start, end] : source.snow) {
        if (start * 1000.0 <= az && az < end * 1000.0) return GROUND_SNOW;
    }
    for (auto const& [start, end] : source.leaves) {
        if (start * 1000.0 <= az && az < end * 1000.0) return GROUND_LEAVES;
    }
    return 0;
}

void Quad(std::vector<stFace>& faces, stV const& a0, stV const& b0, stV const& a1, stV const& b1,
          int32_t attribute, uint32_t edgeMaskA0A1) {
    // Two triangles (a0, a1, b1) and (a0, b1, b0); the a0-a1 side may be a wall edge (edge 0).
    faces.push_back(Ordered({{a0, a1, b1}, edgeMaskA0A1, attribute}));
    faces.push_back(Ordered({{a0, b1, b0}, 0u, attribute}));
}

std::vector<stFace> CourseFaces(stCourse const& course, bool withWalls, int first, int end) {
    std::vector<stFace> faces;
    stCourseSource const& s = course.source;
    for (int i = std::max(0, first); i < std::min(end, s.sections); ++i) {
        stSectionRow const& a = course.rows[i];
        stSectionRow const& b = course.rows[i + 1];
        double const middle = (static_cast<double>(a.az) + b.az) * 0.5;
        // Strips along the section keep the triangles within a few mm of the course's height
        // where edges of unequal length (curves) meet a change of height.
        double const innerChord = std::hypot((b.x + b.latX * b.left) - (a.x + a.latX * a.left),
                                             (b.z + b.latZ * b.left) - (a.z + a.latZ * a.left));
        double const outerChord = std::hypot((b.x + b.latX * b.right) - (a.x + a.latX * a.right),
                                             (b.z + b.latZ * b.right) - (a.z + a.latZ * a.right));
        double const skew =
            std::fabs(outerChord - innerChord) / std::max(1.0, std::min(innerChord, outerChord));
        double const error = std::fabs(static_cast<double>(b.y) - a.y) * skew / 4.0;
        int const strips =
            std::min(16, std::max(1, static_cast<int>(std::ceil(error / GROUND_TOLERANCE))));
        bool const kerbL = BankActive(course.bankLeft, i);
        bool const kerbR = BankActive(course.bankRight, i);
        int const attribute = GroundAttribute(s, middle);
        double const left = a.left;
        double const right = a.right;
        double const kerbLEnd = left + s.kerbWidth;
        double const kerbRStart = right - s.kerbWidth;
        int const wallL = withWalls ? WallKind(course.wallLeft, middle) : 0;
        int const wallR = withWalls ? WallKind(course.wallRight, middle) : 0;
        for (int j = 0; j < strips; ++j) {
            stSectionFrame const f0 = FrameAt(a, b, static_cast<double>(j) / strips);
            stSectionFrame const f1 = FrameAt(a, b, static_cast<double>(j + 1) / strips);
            auto const piece = [&](double u0, double u1, double lift) {
                Quad(faces, Across(f0, left, right, u0, lift), Across(f0, left, right, u1, lift),
                     Across(f1, left, right, u0, lift), Across(f1, left, right, u1, lift),
                     attribute, 0u);
            };
            double const h = s.bankHeight;
            piece(left, kerbLEnd, kerbL ? h : 0.0);
            piece(kerbLEnd, kerbRStart, 0.0);
            piece(kerbRStart, right, kerbR ? h : 0.0);
            if (wallL != 0) {
                // Foot on the road edge (a wall edge), top outside it.
                stV const foot0 = Across(f0, left, right, left, 0.0);
                stV const foot1 = Across(f1, left, right, left, 0.0);
                stV const top0 = Across(f0, left, right, left - WALL_WIDTH, WALL_HEIGHT);
                stV const top1 = Across(f1, left, right, left - WALL_WIDTH, WALL_HEIGHT);
                Quad(faces, foot0, top0, foot1, top1, -wallL, 1u);
            }
            if (wallR != 0) {
                stV const foot0 = Across(f0, left, right, right, 0.0);
                stV const foot1 = Across(f1, left, right, right, 0.0);
                stV const top0 = Across(f0, left, right, right + WALL_WIDTH, WALL_HEIGHT);
                stV const top1 = Across(f1, left, right, right + WALL_WIDTH, WALL_HEIGHT);
                Quad(faces, foot0, top0, foot1, top1, -wallR, 1u);
            }
        }
    }
    return faces;
}

}  // namespace

std::vector<stCourseTriangle> CourseTriangles(stCourse const& course, int first, int end, bool withWalls) {
    std::vector<stCourseTriangle> triangles;
    for (stFace const& face : CourseFaces(course, withWalls, first, end)) {
        stCourseTriangle t;
        for (int i = 0; i < 3; ++i) {
            t.xyz[3 * i] = static_cast<float>(face.v[i].x);
            t.xyz[3 * i + 1] = static_cast<float>(face.v[i].y);
            t.xyz[3 * i + 2] = static_cast<float>(face.v[i].z);
        }
        t.wall = face.attribute < 0;  // wall faces carry the negated wall kind
        triangles.push_back(t);
    }
    return triangles;
}

std::string MakeCourseGroundFile(stCourse const& course, bool withWalls) {
    std::vector<stFace> const faces = CourseFaces(course, withWalls, 0, course.source.sections);
    double minX = 1e30, minZ = 1e30, maxX = -1e30, maxZ = -1e30;
    for (stFace const& f : faces) {
        for (stV const& v : f.v) {
            minX = std::min(minX, v.x);
            maxX = std::max(maxX, v.x);
            minZ = std::min(minZ, v.z);
            maxZ = std::max(maxZ, v.z);
        }
    }
    // One empty cell of margin on every side.
    double const originX = std::floor(minX / GROUND_CELL) * GROUND_CELL - GROUND_CELL;
    double const originZ = std::floor(minZ / GROUND_CELL) * GROUND_CELL - GROUND_CELL;
    int const nx = static_cast<int>(std::ceil((maxX - originX) / GROUND_CELL)) + 1;
    int const nz = static_cast<int>(std::ceil((maxZ - originZ) / GROUND_CELL)) + 1;
    std::vector<std::vector<uint32_t>> cells(static_cast<std::size_t>(nx) * nz);
    for (uint32_t i = 0; i < faces.size(); ++i) {
        stV const* v = faces[i].v;
        double const fx0 = std::min({v[0].x, v[1].x, v[2].x});
        double const fx1 = std::max({v[0].x, v[1].x, v[2].x});
        double const fz0 = std::min({v[0].z, v[1].z, v[2].z});
        double const fz1 = std::max({v[0].z, v[1].z, v[2].z});
        int const cx0 = static_cast<int>((fx0 - originX) / GROUND_CELL);
        int const cx1 = static_cast<int>((fx1 - originX) / GROUND_CELL);
        int const cz0 = static_cast<int>((fz0 - originZ) / GROUND_CELL);
        int const cz1 = static_cast<int>((fz1 - originZ) / GROUND_CELL);
        for (int cz = cz0; cz <= cz1; ++cz) {
            for (int cx = cx0; cx <= cx1; ++cx) {
                cells[static_cast<std::size_t>(cx) + static_cast<std::size_t>(cz) * nx].push_back(
                    i);
            }
        }
    }
    std::string faceBytes;
    for (stFace const& f : faces) {
        PutFace(faceBytes, f);
    }
    uint32_t const cellTable = 44;
    uint32_t const cellBytes = static_cast<uint32_t>((cells.size() + 1) * 16);
    uint32_t at = cellTable + cellBytes;
    std::string body;
    std::string table;
    for (std::vector<uint32_t> const& cell : cells) {
        PutU32(table, at);
        PutU32(table, static_cast<uint32_t>(cell.size()));
        PutU32(table, at);  // no block walls: the walls are faces with wall edges
        PutU32(table, 0);
        for (uint32_t face : cell) {
            body.append(faceBytes, static_cast<std::size_t>(face) * 112, 112);
        }
        at += static_cast<uint32_t>(cell.size() * 112);
    }
    for (int i = 0; i < 4; ++i) PutU32(table, 0);
    std::string out;
    PutU32(out, static_cast<uint32_t>(nx));
    PutU32(out, static_cast<uint32_t>(nz));
    PutF32(out, GROUND_CELL);
    PutF32(out, GROUND_CELL);
    for (int i = 0; i < 4; ++i) PutU32(out, 0);
    PutF32(out, -originX);
    PutF32(out, -originZ);
    PutU32(out, cellTable);
    return out + table + body;
}

// ---------------------------------------------------------------------------------------------
// Course line.

void CourseLinePoints(stCourse const& course, std::vector<float>* xyz, std::vector<double>* az) {
    double const L = course.source.length;
    int const count =
        std::max(3, static_cast<int>(std::lround(L / (course.source.lineStep * 1000.0))));
    xyz->clear();
    az->clear();
    // Points on the sections' chords, where the engine's cars run, not on the exact arcs.
    std::size_t row = 0;
    for (int k = 0; k < count; ++k) {
        double const a = L * k / count;
        while (row + 2 < course.rows.size() && course.rows[row + 1].az <= a) ++row;
        stSectionRow const& p = course.rows[row];
        stSectionRow const& q = course.rows[row + 1];
        double const t = (a - p.az) / (static_cast<double>(q.az) - p.az);
        xyz->push_back(F((p.x + (q.x - p.x) * t) * DISPLAY_PER_MM));
        xyz->push_back(F((p.y + (q.y - p.y) * t) * DISPLAY_PER_MM));
        xyz->push_back(F((p.z + (q.z - p.z) * t) * DISPLAY_PER_MM));
        az->push_back(a);
    }
}

std::string MakeCourseLineFile(stCourse const& course) {
    std::vector<float> xyz;
    std::vector<double> az;
    CourseLinePoints(course, &xyz, &az);
    std::string out;
    PutU32(out, static_cast<uint32_t>(az.size()));
    out.push_back(1);  // closed
    for (float v : xyz) PutF32(out, v);
    return out;
}

std::vector<std::pair<int, int>> CourseLineRuns(stCourse const& course, int attribute) {
    std::vector<float> xyz;
    std::vector<double> az;
    CourseLinePoints(course, &xyz, &az);
    std::vector<std::pair<int, int>> runs;
    int first = -1;
    for (std::size_t i = 0; i <= az.size(); ++i) {
        bool on = false;
        if (i < az.size()) {
            stCourseSegment const& seg = course.SegmentAt(az[i]).segment;
            on = attribute == 0 ? seg.tunnel : seg.bright;
        }
        if (on && first < 0) first = static_cast<int>(i);
        if (!on && first >= 0) {
            runs.emplace_back(first, static_cast<int>(i) - 1);
            first = -1;
        }
    }
    return runs;
}

std::string MakeCourseLineTable(stCourse const& course) {
    std::string out;
    for (int attribute = 0; attribute < 2; ++attribute) {
        char const* name = attribute == 0 ? "tonnel" : "bright-building";
        out += std::string("<<") + name + ">>\r\nStart,End\r\n";
        for (auto const& run : CourseLineRuns(course, attribute)) {
            out += std::to_string(run.first) + "," + std::to_string(run.second) + "\r\n";
        }
        out += std::string("<<end-") + name + ">>\r\n";
    }
    return out;
}

}  // namespace nsToolkit
