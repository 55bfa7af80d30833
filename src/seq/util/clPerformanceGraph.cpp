/*
 * Turns a list of per-frame timing records into chart geometry and draws it with immediate-mode
 * OpenGL. Static helpers compute positions without touching OpenGL: a time becomes a y, a record's
 * index an x, and changes of key become segment ticks and names. The drawing methods feed these to
 * one polyline routine, while names and mark labels go through the sprite manager. Begin sets up a
 * screen-sized projection with y downwards and End takes it back, so the drawing calls belong
 * between the two. Lines drawn from the same list line up with its ticks, because both take their
 * x from RecordX.
 */
#include "seq/util/clPerformanceGraph.h"

#include "common/MathUtil.h"
#include "common/clMatrix44f.h"
#include "common/clSpriteFont.h"
#include "draw/clDrawPolygonInterface.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "common/ScreenSize.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstring>

namespace {

// 1000/55 ms lies at the 55 frames-per-second mark.
constexpr float SCALE = 0.055f;
// 55/53: a frame at 53 frames per second lasts this many times as long as one at 55. MarkY turns
// it into y = 700 - 1.0377358 * 500, about 181.
constexpr float MARK_53 = 1.0377358f;
// 55/50, which puts the 50 frames-per-second mark at y = 150, above the 55 mark at 200.
constexpr float MARK_50 = 1.1f;
constexpr float LABEL_GAP = 10.0f;
constexpr float NAME_TOP = 6.0f;
constexpr float NAME_LINE = 12.0f;
constexpr float NAME_MARGIN = 10.0f;
// An assumed width per character: AddName picks its line length from it and doesn't measure the
// text.
constexpr float NAME_CHAR = 6.0f;
// OpenGL reads the pattern from its lowest bit, so with a factor of 1 a line starts with four
// pixels off, then four on, and so on.
constexpr GLushort STIPPLE = 0xF0F0;
clVector4f const WHITE(1.0f, 1.0f, 1.0f, 1.0f);
clVector4f const CYAN(0.0f, 1.0f, 1.0f, 1.0f);

// Pop stands outside the condition, so it also runs when PreDraw gives a negative primitive or the
// list is empty. An early return before it would change the depth of the render state stack for
// those cases.
void Polyline(DrawPolygon::emDrawType type, std::vector<clVector2f> const& points, clVector4f const& colour) {
    int const primitive = clDrawPolygonInterface::PreDraw(0, type, colour, false);
    if (primitive >= 0 && !points.empty()) {
        glBegin(static_cast<GLenum>(primitive));
        for (clVector2f const& p : points) glVertex2f(p.x, p.y);
        glEnd();
    }
    clRenderState::getInstance()->Pop();
}

void Line(float x0, float y0, float x1, float y1, clVector4f const& colour) {
    Polyline(DrawPolygon::DRAW_LINES, {{x0, y0}, {x1, y1}}, colour);
}

// The y of a multiple of the 55 frames-per-second height above the axis.
float MarkY(float multiple) {
    // y grows downwards, so a longer frame lies higher on the screen: 1.0 gives 200, 1.1 gives
    // 150.
    return clPerformanceGraph::BOTTOM - multiple * (clPerformanceGraph::BOTTOM - clPerformanceGraph::MARK_55_Y);
}

// A segment's name below the axis, centred between its ticks, in lines of at most `perLine`
// characters after the first five.
void AddName(clPerformanceGraph::stSegments& out, char const* name, float from, float to) {
    // The length is bounded by the 16 bytes of the field, so a name that fills it without a
    // terminator is not read past its end.
    std::string const text(name, strnlen(name, sizeof(clPerformanceLogger::stLog::name)));
    // With five characters or fewer nothing is left after the skip: the segment keeps its tick but
    // gets no label.
    if (static_cast<int>(text.size()) <= clPerformanceGraph::NAME_SKIP) return;
    // A segment 70 wide gives (70 - 10) / 6 = 10 characters a line; one 130 wide would give 20 and
    // is held to 15.
    int const perLine = std::min(static_cast<int>((to - from - NAME_MARGIN) / NAME_CHAR),
                                 clPerformanceGraph::NAME_LINE_MAX);
    // A segment narrower than 16 has no room for one character. The loop below advances by
    // perLine, so a 0 would never end it.
    if (perLine <= 0) return;
    std::string const shown = text.substr(clPerformanceGraph::NAME_SKIP);
    float y = clPerformanceGraph::BOTTOM + NAME_TOP;
    // Eleven characters at 5 a line become pieces of 5, 5 and 1, at y 706, 718 and 730.
    for (std::size_t at = 0; at < shown.size(); at += static_cast<std::size_t>(perLine)) {
        out.names.push_back({(from + to) * 0.5f, y, shown.substr(at, static_cast<std::size_t>(perLine))});
        y += NAME_LINE;
    }
}

}  // namespace

clPerformanceGraph::clPerformanceGraph() = default;

// One millisecond is 27.5 units high: 10 ms lies at 700 - 275 = 425. The result isn't clamped, so
// times above about 25.5 ms get a negative y, beyond the chart's top.
float clPerformanceGraph::ValueY(float milliseconds) {
    return BOTTOM - milliseconds * SCALE * (BOTTOM - MARK_55_Y);
}

// The width is divided by n, not n - 1, so the last record lies one step before RIGHT: four
// records stand at 50, 375, 700 and 1025. An empty list gives LEFT instead of a division by zero.
float clPerformanceGraph::RecordX(int i, int n) {
    return n > 0 ? LEFT + (RIGHT - LEFT) / static_cast<float>(n) * static_cast<float>(i) : LEFT;
}

// A segment is named only when the next one starts, since its right edge is unknown until then;
// the last one has a tick but no name. Keys 3, 3, 7, 7 give ticks at 50 and 700 and one name,
// centred at 375.
clPerformanceGraph::stSegments clPerformanceGraph::Segments(Records const& records) {
    stSegments out;
    int const n = static_cast<int>(records.size());
    int start = -1;  // record that began the running segment
    for (int i = 0; i < n; ++i) {
        std::int32_t const key = records[static_cast<std::size_t>(i)].key;
        // A leading key of -1 starts nothing, so the records before the first real key get neither
        // tick nor name. A later change to -1 does start a segment. Testing i first also keeps
        // index -1 from being read.
        bool const starts = i == 0 ? key != -1 : key != records[static_cast<std::size_t>(i - 1)].key;
        if (!starts) continue;
        float const x = RecordX(i, n);
        out.ticks.push_back(x);
        if (start >= 0) AddName(out, records[static_cast<std::size_t>(start)].name, RecordX(start, n), x);
        start = i;
    }
    return out;
}

// Each full block gives one point, placed at its last record; a rest shorter than n is dropped.
// Ten records with n = 4 give points at records 3 and 7.
std::vector<clVector2f> clPerformanceGraph::TotalAveragePoints(Records const& records, int n) {
    std::vector<clVector2f> points;
    if (n < 1) return points;
    int const count = static_cast<int>(records.size());
    float sum = 0.0f;
    for (int i = 0; i < count; ++i) {
        sum += records[static_cast<std::size_t>(i)].total;
        if ((i + 1) % n != 0) continue;
        points.push_back({RecordX(i, count), ValueY(sum / static_cast<float>(n))});
        sum = 0.0f;
    }
    return points;
}

// The current colour is read before the state calls that follow can change it. There is one slot
// for it, so Begin and End pairs must not be nested.
void clPerformanceGraph::Begin() {
    glGetFloatv(GL_CURRENT_COLOR, m_saved_colour);
    clRenderState& rs = *clRenderState::getInstance();
    clMatrixStack& ms = *clMatrixStack::getInstance();
    rs.Push();
    ms.PushAll();
    glViewport(0, 0, SCREEN_W, SCREEN_H);
    clMatrix44f ortho;
    // Bottom is SCREEN_H and top is 0, which makes y run downwards and lets the chart's constants
    // serve as screen positions.
    CreateOrthoMatrix(&ortho, 0.0f, static_cast<float>(SCREEN_W), static_cast<float>(SCREEN_H), 0.0f, -0.1f, 100.0f);
    ms.LoadMatrix(MATRIX_PROJECTION, ortho);
    ms.LoadIdentity(MATRIX_VIEW);
    ms.LoadIdentity(MATRIX_MODEL);
    rs.SetLighting(false);
    rs.Setup();
    ms.SetRenderMatrix();
}

// SetRenderMatrix comes after PopAll, so that the matrices it applies are the restored ones.
void clPerformanceGraph::End() {
    glColor4fv(m_saved_colour);
    clMatrixStack& ms = *clMatrixStack::getInstance();
    ms.PopAll();
    clRenderState::getInstance()->Pop();
    ms.SetRenderMatrix();
}

void clPerformanceGraph::DrawFrame(Records const& records) {
    Line(LEFT, BOTTOM, LEFT, TOP, WHITE);
    Line(LEFT, BOTTOM, RIGHT, BOTTOM, WHITE);
    Line(LEFT, MARK_55_Y, RIGHT, MARK_55_Y, CYAN);
    // Only the 53 and 50 marks are dashed: the stipple is switched off again before the ticks,
    // which would otherwise be broken up too.
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(1, STIPPLE);
    Line(LEFT, MarkY(MARK_53), RIGHT, MarkY(MARK_53), CYAN);
    Line(LEFT, MarkY(MARK_50), RIGHT, MarkY(MARK_50), CYAN);
    glDisable(GL_LINE_STIPPLE);
    stSegments const segments = Segments(records);
    for (float const x : segments.ticks) Line(x, BOTTOM, x, BOTTOM + TICK_LENGTH, WHITE);
    // The labels come last because the sprites change the state the lines are drawn with.
    DrawLabels(segments);
}

void clPerformanceGraph::DrawLabels(stSegments const& segments) {
    std::vector<clSpriteFont> fonts;
    auto const add = [&fonts, this](float x, float y, std::string const& text, int anchor, clVector4f const& colour) {
        clSpriteFont font(&m_sprite);
        font.setFontType(0);
        font.setDatrums(anchor);
        font.setString(text, false);
        font.setPosition(x, y);
        font.setModulateColor(colour.x, colour.y, colour.z, colour.w);
        fonts.push_back(font);
    };
    add(LEFT - LABEL_GAP, MARK_55_Y, "55fps", DATRUMS_RIGHT_MIDDLE, CYAN);
    add(LEFT - LABEL_GAP, MarkY(MARK_53), "53fps", DATRUMS_RIGHT_MIDDLE, CYAN);
    add(LEFT - LABEL_GAP, MarkY(MARK_50), "50fps", DATRUMS_RIGHT_MIDDLE, CYAN);
    for (stLabel const& name : segments.names) add(name.x, name.y, name.text, DATRUMS_CENTER_MIDDLE, WHITE);
    m_sprite.begin();
    for (clSpriteFont& font : fonts) font.draw();
    m_sprite.end();
    m_sprite.draw(0, 0, 0, 0);
    // The sprites leave their own state: the chart's is applied again.
    clRenderState::getInstance()->Setup();
    clMatrixStack::getInstance()->SetRenderMatrix();
}

// The field function picks the timing, so the separate timing lines share one mapping. A line
// strip needs two points, so a list of one record shows nothing.
template <typename Field>
void clPerformanceGraph::DrawStrip(Records const& records, clVector4f const& colour, Field field) const {
    std::vector<clVector2f> points;
    int const n = static_cast<int>(records.size());
    for (int i = 0; i < n; ++i) points.push_back({RecordX(i, n), ValueY(field(records[static_cast<std::size_t>(i)]))});
    Polyline(DrawPolygon::DRAW_LINE_STRIP, points, colour);
}

void clPerformanceGraph::DrawTotal(Records const& records, clVector4f const& colour) const {
    DrawStrip(records, colour, [](clPerformanceLogger::stLog const& r) { return r.total; });
}

void clPerformanceGraph::DrawJob(Records const& records, clVector4f const& colour) const {
    DrawStrip(records, colour, [](clPerformanceLogger::stLog const& r) { return r.job; });
}

void clPerformanceGraph::DrawDraw(Records const& records, clVector4f const& colour) const {
    DrawStrip(records, colour, [](clPerformanceLogger::stLog const& r) { return r.draw; });
}

void clPerformanceGraph::DrawSwap(Records const& records, clVector4f const& colour) const {
    DrawStrip(records, colour, [](clPerformanceLogger::stLog const& r) { return r.swap; });
}

void clPerformanceGraph::DrawMap(Records const& records, clVector4f const& colour) const {
    DrawStrip(records, colour, [](clPerformanceLogger::stLog const& r) { return r.map; });
}

// An n below 1, or one larger than the list, gives no points, and Polyline then draws nothing.
void clPerformanceGraph::DrawTotalAverage(Records const& records, clVector4f const& colour, int n) const {
    Polyline(DrawPolygon::DRAW_LINE_STRIP, TotalAveragePoints(records, n), colour);
}
