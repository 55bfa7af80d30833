/*
 * Moves values between a course's post-effect sheet and stEffectParam, driven by tables that pair
 * a key name with a member pointer. Read finds a key's section, then its line and value column,
 * and parses the cell there. Save splits the file into raw lines, builds the same kind of sheet
 * from them, and uses the same cell lookup to find which bytes to replace, so a value goes back to
 * the cell it would be read from. Tone zones are only read; Save leaves their cells as they stand.
 */
#include "effects/clCourseEffectFile.h"

#include "common/clCSVObject.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>

namespace {

// Indexed by course number minus 1, so the order is part of the contract: course 1 is the Chicago
// file and course 4 the New York one.
char const* const PATHS[4] = {
    "data/csv/effect/map/map_effect_chicago.csv",
    "data/csv/effect/map/map_effect_london.csv",
    "data/csv/effect/map/map_effect_sanfrancisco.csv",
    "data/csv/effect/map/map_effect_newyork.csv",
};

enum enSection { SECTION_COLOR, SECTION_FOG, SECTION_BLOOM, SECTION_TONE, SECTION_COUNT };

struct stSectionMarkers {
    char const* start;
    char const* end;
    char const* header;  // the value column of single values; colours use "Param1".."Param3"
};

// Indexed by enSection, so both must keep the same order. The value column is titled differently
// from section to section, which is why it is stored here.
stSectionMarkers const SECTIONS[SECTION_COUNT] = {
    {"<<color-control>>", "<<end-color-control>>", "Param"},
    {"<<fog>>", "<<end-fog>>", "Param1"},
    {"<<bloom>>", "<<end-bloom>>", "Param1"},
    {"<<tone-mapping>>", "<<end-tone-mapping>>", "Param"},
};

char const* const COLOUR_HEADERS[3] = {"Param1", "Param2", "Param3"};

struct stKey {
    enSection section;
    char const* name;
    bool stEffectParam::*flag;
    float stEffectParam::*value;
    clVector3f stEffectParam::*colour;
};

// Each row sets exactly one of flag, value and colour. ReadKey and Replacements test colour, then
// flag, and use value without a test, so a row with none of them would go through a null member
// pointer.
stKey const KEYS[] = {
    {SECTION_COLOR, "Enable", &stEffectParam::colorControlEnable, nullptr, nullptr},
    {SECTION_COLOR, "Gamma", nullptr, &stEffectParam::gamma, nullptr},
    {SECTION_COLOR, "Contrast", nullptr, &stEffectParam::contrast, nullptr},
    {SECTION_FOG, "Enable", &stEffectParam::fogEnable, nullptr, nullptr},
    {SECTION_FOG, "Near", nullptr, &stEffectParam::fogNear, nullptr},
    {SECTION_FOG, "Far", nullptr, &stEffectParam::fogFar, nullptr},
    {SECTION_FOG, "Color", nullptr, nullptr, &stEffectParam::fogColor},
    {SECTION_BLOOM, "Enable", &stEffectParam::bloomEnable, nullptr, nullptr},
    {SECTION_BLOOM, "DispersionRev", nullptr, &stEffectParam::dispersionRev, nullptr},
    {SECTION_BLOOM, "DispersionSun", nullptr, &stEffectParam::dispersionSun, nullptr},
    {SECTION_BLOOM, "SkyMinRate", nullptr, &stEffectParam::skyMinRate, nullptr},
    {SECTION_BLOOM, "SkyMaxRate", nullptr, &stEffectParam::skyMaxRate, nullptr},
    {SECTION_BLOOM, "SkyAttenuation", nullptr, &stEffectParam::skyAttenuation, nullptr},
    {SECTION_BLOOM, "SkyColor", nullptr, nullptr, &stEffectParam::skyColor},
    {SECTION_BLOOM, "BrightRate", nullptr, &stEffectParam::brightRate, nullptr},
    {SECTION_TONE, "Enable", &stEffectParam::toneMapEnable, nullptr, nullptr},
};

struct stZoneKey {
    char const* name;
    float stToneMapData::*value;
    std::int32_t stToneMapData::*point;
    bool integer;  // read as a whole number
};

// Each row sets either value or point. The integer mark also applies to keys kept in floats: a
// FocusOut of 2.7 is stored as 2.0.
stZoneKey const ZONE_KEYS[] = {
    {"StartPoint", nullptr, &stToneMapData::StartPoint, true},
    {"EndPoint", nullptr, &stToneMapData::EndPoint, true},
    {"Rate", &stToneMapData::Rate, nullptr, false},
    {"InCounter", &stToneMapData::InCounter, nullptr, false},
    {"OutCounter", &stToneMapData::OutCounter, nullptr, false},
    {"Bloom", &stToneMapData::Bloom, nullptr, false},
    {"FocusOut", &stToneMapData::FocusOut, nullptr, true},
    {"FocusWait", &stToneMapData::FocusWait, nullptr, true},
    {"FocusReverse", &stToneMapData::FocusReverse, nullptr, true},
};

// Lines first..last of the sheet, both inclusive; empty when last < first.
struct stWindow {
    int first = 0;
    int last = -1;
    bool empty() const { return last < first; }
    // Meaningful only when the window is not empty, which LineOf and ColumnOf check first.
    unsigned count() const { return static_cast<unsigned>(last - first + 1); }
};

// The sheet's method names run crosswise to their results: getColumnNo yields a line and getRowNo
// a column. Both helpers give a negative number when nothing is found, and callers pass that on
// unchecked as far as ReadCell.
int LineOf(clCSVObject const& sheet, char const* key, stWindow const& window) {
    if (window.empty()) return -1;
    return sheet.getColumnNo(key, 0, static_cast<unsigned>(window.first), 0, window.count());
}

int ColumnOf(clCSVObject const& sheet, char const* key, stWindow const& window) {
    if (window.empty()) return -1;
    return sheet.getRowNo(key, 0, static_cast<unsigned>(window.first), 0, window.count());
}

// A section runs from its start marker to its end marker (to the last line without one).
stWindow FindSection(clCSVObject const& sheet, enSection section) {
    int const lines = static_cast<int>(sheet.getSheet().size());
    stWindow const all{0, lines - 1};
    int const start = LineOf(sheet, SECTIONS[section].start, all);
    if (start < 0) return stWindow{};
    // The end marker is searched for in the whole sheet, not just after the start. One that stands
    // earlier, say start 10 and end 4, makes an empty window, and the section then counts as
    // missing.
    int const end = LineOf(sheet, SECTIONS[section].end, all);
    return stWindow{start, end < 0 ? lines - 1 : end};
}

// A number filling the whole cell (blanks around it allowed); false for anything else.
bool ParseNumber(std::string const& cell, float* out) {
    char const* const begin = cell.c_str();
    char* end = nullptr;
    // strtod sets errno only on failure, so a value left by an earlier call has to be cleared
    // first.
    errno = 0;
    double const value = std::strtod(begin, &end);
    // strtod also accepts "inf" and "nan", hence the finite test. An empty cell consumes nothing
    // and fails through end == begin.
    if (end == begin || errno == ERANGE || !std::isfinite(value)) return false;
    while (*end == ' ' || *end == '\t') ++end;
    // Text after the number rejects the whole cell: "1.5 " is read as 1.5, "1.5x" is not a number.
    if (*end != '\0') return false;
    // The limit lies just under the largest float, so the conversion below cannot overflow.
    if (std::fabs(value) > 3.0e38) return false;
    *out = static_cast<float>(value);
    return true;
}

bool ReadCell(clCSVObject const& sheet, int column, int line, float* out) {
    // A negative index means a failed lookup and must stop here, since the cast to unsigned would
    // turn it into a huge one.
    if (column < 0 || line < 0) return false;
    return ParseNumber(sheet.getCell(static_cast<unsigned>(column), static_cast<unsigned>(line)), out);
}

// Where one value of a key stands: (column, line), or column -1.
struct stCellAt {
    int column = -1;
    int line = -1;
};

// A colour key gives three cells in red, green, blue order even when some columns are missing, so
// callers may index 0 to 2 and take the index as the component. Any other key gives one cell, and
// a key without a line gives none.
std::vector<stCellAt> KeyCells(clCSVObject const& sheet, stKey const& key, stWindow const& window) {
    std::vector<stCellAt> cells;
    int const line = LineOf(sheet, key.name, window);
    if (line < 0) return cells;
    if (key.colour != nullptr) {
        for (char const* header : COLOUR_HEADERS) cells.push_back({ColumnOf(sheet, header, window), line});
    } else {
        cells.push_back({ColumnOf(sheet, SECTIONS[key.section].header, window), line});
    }
    return cells;
}

void ReadKey(clCSVObject const& sheet, stKey const& key, stWindow const& window, stEffectParam* param) {
    std::vector<stCellAt> const cells = KeyCells(sheet, key, window);
    if (cells.empty()) return;
    if (key.colour != nullptr) {
        float rgb[3];
        for (int i = 0; i < 3; ++i) {
            // A colour is taken whole or not at all: one bad cell leaves all three components as
            // they were.
            if (!ReadCell(sheet, cells[static_cast<std::size_t>(i)].column, cells[static_cast<std::size_t>(i)].line, &rgb[i])) return;
        }
        param->*key.colour = clVector3f(rgb[0], rgb[1], rgb[2]);
        return;
    }
    float value = 0.0f;
    if (!ReadCell(sheet, cells[0].column, cells[0].line, &value)) return;
    if (key.flag != nullptr) {
        param->*key.flag = value > 0.0f;
    } else {
        param->*key.value = value;
    }
}

void ReadZone(clCSVObject const& sheet, stWindow const& block, int column, stToneMapData* zone) {
    for (stZoneKey const& key : ZONE_KEYS) {
        float value = 0.0f;
        // Keys are independent of each other, so a missing or unreadable one keeps its default
        // while the rest of the block is still read.
        if (!ReadCell(sheet, column, LineOf(sheet, key.name, block), &value)) continue;
        if (key.integer) value = std::trunc(value);
        if (key.point != nullptr) {
            // The bound keeps the conversion inside 32 bits; a point of 3000000000 is ignored and
            // the default stays.
            if (std::fabs(value) < 2.0e9f) zone->*key.point = static_cast<std::int32_t>(value);
        } else {
            zone->*key.value = value;
        }
    }
}

// The zones of the tone-mapping section, in file order. A block without its end marker is a zone
// of defaults, and the search for the next block goes on from the line after its start.
std::vector<stToneMapData> ReadZones(clCSVObject const& sheet, stWindow const& tone) {
    stWindow const inner{tone.first, tone.last - 1};
    int count = 0;
    for (int from = inner.first;;) {
        int const data = LineOf(sheet, "<<data>>", stWindow{from, inner.last});
        if (data < 0 || data + 1 >= tone.last) break;
        ++count;
        from = data + 1;
    }
    // The zones are created with their defaults by the counting pass; the second pass only fills
    // them in, and any it does not reach keep those defaults.
    std::vector<stToneMapData> zones(static_cast<std::size_t>(count));
    // The value column is looked up once over the whole section, so every block shares the titles
    // found there.
    int const column = ColumnOf(sheet, SECTIONS[SECTION_TONE].header, tone);
    int from = inner.first;
    for (stToneMapData& zone : zones) {
        int const data = LineOf(sheet, "<<data>>", stWindow{from, inner.last});
        if (data < 0) break;
        int const end = LineOf(sheet, "<<end-data>>", stWindow{data, inner.last});
        if (end < 0) {
            from = data + 1;
            continue;
        }
        ReadZone(sheet, stWindow{data, end}, column, &zone);
        from = end + 1;
    }
    return zones;
}

std::string FormatValue(bool flag) { return flag ? "1" : "0"; }

std::string FormatValue(float value) {
    char text[64];
    // Six decimals are kept, so a value below 0.0000005 in size is written as zero. The longest
    // finite float needs 47 characters in this form, which fits the buffer.
    std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    return text;
}

// The texts that replace value cells: (line, column) -> text.
struct stReplacement {
    int line;
    int column;
    std::string text;
};

std::vector<stReplacement> Replacements(clCSVObject const& sheet, stEffectParam const& param) {
    std::vector<stReplacement> out;
    for (stKey const& key : KEYS) {
        stWindow const window = FindSection(sheet, key.section);
        if (window.empty()) continue;
        std::vector<stCellAt> const cells = KeyCells(sheet, key, window);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            // A missing value column drops just this cell; no column is ever added to the file.
            if (cells[i].column < 0) continue;
            std::string text;
            if (key.colour != nullptr) {
                clVector3f const& c = param.*key.colour;
                text = FormatValue(i == 0 ? c.x : i == 1 ? c.y : c.z);
            } else if (key.flag != nullptr) {
                text = FormatValue(param.*key.flag);
            } else {
                text = FormatValue(param.*key.value);
            }
            out.push_back({cells[i].line, cells[i].column, text});
        }
    }
    return out;
}

// One line of the file: its bytes (without the line feed) and where each cell starts and ends.
struct stRawLine {
    std::string text;
    bool hasFeed = false;
    std::vector<std::pair<std::size_t, std::size_t>> cells;  // [begin, end) of each cell
};

// Splits on commas like the sheet reader does for files without quotes; a carriage return before
// the line feed belongs to no cell.
stRawLine SplitLine(std::string text, bool hasFeed) {
    stRawLine line;
    line.text = std::move(text);
    line.hasFeed = hasFeed;
    std::size_t end = line.text.size();
    if (end > 0 && line.text[end - 1] == '\r') --end;
    std::size_t begin = 0;
    // The loop runs one past the last character so that the final cell is closed too. "a,b" gives
    // [0,1) and [2,3), and an empty line gives one empty cell. Testing i == end first keeps a
    // carriage return at that place from being looked at.
    for (std::size_t i = 0; i <= end; ++i) {
        if (i == end || line.text[i] == ',') {
            line.cells.emplace_back(begin, i);
            begin = i + 1;
        }
    }
    return line;
}

std::string CellText(stRawLine const& line, std::size_t cell) {
    auto const& span = line.cells[cell];
    std::string text = line.text.substr(span.first, span.second - span.first);
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

// Must agree with what the sheet reader skips as a comment, because Save numbers its lines by
// leaving these out.
bool IsComment(stRawLine const& line) { return !line.cells.empty() && CellText(line, 0).find("//") != std::string::npos; }

bool ReadBytes(std::string const& path, std::string* bytes) {
    // Binary mode keeps carriage returns as they are, which Save needs to give back every
    // untouched byte.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream all;
    all << in.rdbuf();
    if (in.bad()) return false;
    *bytes = all.str();
    return true;
}

std::vector<stRawLine> SplitFile(std::string const& bytes) {
    std::vector<stRawLine> lines;
    std::size_t begin = 0;
    while (begin < bytes.size()) {
        std::size_t const feed = bytes.find('\n', begin);
        // The missing feed of a last line is remembered so that Save does not add one; a file that
        // ends in a feed yields no extra empty line.
        bool const hasFeed = feed != std::string::npos;
        std::size_t const end = hasFeed ? feed : bytes.size();
        lines.push_back(SplitLine(bytes.substr(begin, end - begin), hasFeed));
        begin = hasFeed ? feed + 1 : bytes.size();
    }
    return lines;
}

bool WriteReplacing(std::string const& path, std::string const& bytes) {
    std::string const temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Flushing before the test brings a write error, such as a full disk, to light while the
        // old file is still untouched.
        out.flush();
        if (!out) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    // The inner scope has closed the stream by now, so the complete file is on its way to disk
    // before it takes the old one's name.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace

char const* clCourseEffectFile::Path(int course) { return course >= 1 && course <= 4 ? PATHS[course - 1] : nullptr; }

void clCourseEffectFile::Read(clCSVObject const& sheet, stEffectParam* param) {
    if (param == nullptr || !sheet.isOpen()) return;
    for (stKey const& key : KEYS) {
        stWindow const window = FindSection(sheet, key.section);
        if (!window.empty()) ReadKey(sheet, key, window, param);
    }
    stWindow const tone = FindSection(sheet, SECTION_TONE);
    // An existing section replaces the zone list whole, even with an empty one; without the
    // section the caller's list stays.
    if (!tone.empty()) param->toneMapData = ReadZones(sheet, tone);
}

bool clCourseEffectFile::Save(std::string const& path, stEffectParam const& param) {
    std::string bytes;
    if (!ReadBytes(path, &bytes)) return false;
    // The reader skips a byte-order mark; here it stays in the file but out of the first cell,
    // which would otherwise hide the first section's name.
    static std::string const BOM = "\xEF\xBB\xBF";
    bool const marked = bytes.compare(0, BOM.size(), BOM) == 0;
    if (marked) bytes.erase(0, BOM.size());
    std::vector<stRawLine> lines = SplitFile(bytes);
    // The sheet as the reader sees it (comment lines left out), and where each of its lines is.
    clCSVObject sheet;
    std::vector<std::size_t> rawOf;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (IsComment(lines[i])) continue;
        unsigned const row = static_cast<unsigned>(rawOf.size());
        rawOf.push_back(i);
        for (std::size_t c = 0; c < lines[i].cells.size(); ++c) sheet.setCell(CellText(lines[i], c), static_cast<unsigned>(c), row);
    }
    std::vector<stReplacement> changes = Replacements(sheet, param);
    // Right to left within a line, so that earlier cells keep their offsets.
    std::sort(changes.begin(), changes.end(), [](stReplacement const& a, stReplacement const& b) {
        return a.line != b.line ? a.line < b.line : a.column > b.column;
    });
    for (stReplacement const& change : changes) {
        stRawLine& line = lines[rawOf[static_cast<std::size_t>(change.line)]];
        // The column comes from the header line, and a key's line may be shorter; it is then left
        // as it is, not extended.
        if (static_cast<std::size_t>(change.column) >= line.cells.size()) continue;
        auto const& span = line.cells[static_cast<std::size_t>(change.column)];
        line.text.replace(span.first, span.second - span.first, change.text);
    }
    std::string out = marked ? BOM : std::string();
    out.reserve(bytes.size() + 64);
    for (stRawLine const& line : lines) {
        out += line.text;
        if (line.hasFeed) out += '\n';
    }
    return WriteReplacing(path, out);
}
