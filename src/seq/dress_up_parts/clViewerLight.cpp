/*
 * Edits a set of lights from pad input and shows them as coloured markers with a text panel. A
 * single cursor, light x ITEMS + item, says what the pad acts on: Update brings it into range and
 * passes the input to Turn for item 0 or to Tint for a colour item, and either may move it on.
 * Angles, directions and lights are parallel arrays of m_count entries, so one light index serves
 * all three. SetLight is the way in for a ready-made light and derives its angles and direction;
 * Draw, PanelLines and DumpLight only read this state.
 */
#include "seq/dress_up_parts/clViewerLight.h"

#include "common/clSpriteFont.h"
#include "draw/DrawPolygon.h"
#include "draw/clDrawPolygonFixed.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "system/clInputDevice.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace {

constexpr float PI = 3.14159265f;
constexpr float DEGREE = PI / 180.0f;
constexpr double RAD_TO_DEG = 57.29577951308232;
constexpr int NEXT_BUTTON = clInputDevice::BUTTON_ACCEL;
constexpr int UP_BUTTON = clInputDevice::BUTTON_STICK_UP;
constexpr int DOWN_BUTTON = clInputDevice::BUTTON_STICK_DOWN;
constexpr float POINT_SIZE = 5.0f;
constexpr int FONT_TYPE = 1;

// Yellow, cyan and magenta keep the light markers apart from the red, green and blue axis lines in
// Draw.
clVector4f const MARKER_COLOURS[3] = {{1.0f, 1.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 0.0f, 1.0f, 1.0f}};
// Indexed by item - 1, so the order has to match both Component and the values array in
// PanelLines.
char const* const COMPONENT_NAMES[9] = {"Diffuse R", "Diffuse G", "Diffuse B", "Ambient R", "Ambient G",
                                        "Ambient B", "Specular R", "Specular G", "Specular B"};

// The markers keep the depth test the caller had.
bool DepthTest() {
    // Draw changes culling, alpha test and depth mask but not this bit, so the value read here is
    // still the caller's.
    return clRenderState::getInstance()->GetWriteState().b.is_depth_test != 0;
}

void Line(clVector3f const& from, clVector3f const& to, clVector4f const& colour) {
    clDrawPolygonFixed<2, DrawPolygon::stVertex3D> line;
    line.type = DrawPolygon::DRAW_LINES;
    line.color = colour;
    line.depthTest = DepthTest();
    line.vertex[0] = {from.x, from.y, from.z, 0.0f, 0.0f};
    line.vertex[1] = {to.x, to.y, to.z, 0.0f, 0.0f};
    line.draw();
}

void Point(clVector3f const& at, clVector4f const& colour) {
    clDrawPolygonFixed<1, DrawPolygon::stVertex3D> point;
    point.type = DrawPolygon::DRAW_POINTS;
    point.color = colour;
    point.depthTest = DepthTest();
    point.vertex[0] = {at.x, at.y, at.z, 0.0f, 0.0f};
    // The point size is global GL state: it is raised for this one draw and then put back to GL's
    // default of 1.
    glPointSize(POINT_SIZE);
    point.draw();
    glPointSize(1.0f);
}

// Text beyond 127 characters is cut off, still terminated; the attribute lets the compiler check
// the arguments against the format.
__attribute__((format(printf, 1, 2))) std::string Format(char const* format, ...) {
    char text[128];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// A zero vector comes back unchanged instead of being divided by zero, so callers may get a result
// that is not of unit length.
clVector3f Normalised(float x, float y, float z) {
    float const length = std::sqrt(x * x + y * y + z * z);
    return length != 0.0f ? clVector3f(x / length, y / length, z / length) : clVector3f(x, y, z);
}

}  // namespace

// A count of zero or less becomes 1: the cursor then always has a light to stand on and the modulo
// in Tint never divides by zero. The starting direction +Z is what Direction gives for yaw 0 and
// pitch 0.
clViewerLight::clViewerLight(int const count) : m_count(std::max(count, 1)) {
    m_angles.assign(static_cast<std::size_t>(m_count), clVector2f());
    m_directions.assign(static_cast<std::size_t>(m_count), clVector3f(0.0f, 0.0f, 1.0f));
    m_lights.assign(static_cast<std::size_t>(m_count), clLight());
}

// Yaw turns from +Z towards +X and pitch lifts towards +Y; the result has unit length. Yaw 90,
// pitch 0 gives (1, 0, 0), and pitch 90 gives (0, 1, 0) for every yaw.
clVector3f clViewerLight::Direction(float const yawDegrees, float const pitchDegrees) {
    float const yaw = yawDegrees * DEGREE;
    float const pitch = pitchDegrees * DEGREE;
    return {std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch)};
}

void clViewerLight::Update() {
    Update(ReadInput());
}

// Without an input device the result is the neutral default, which changes no light and moves no
// item.
clViewerLight::stInput clViewerLight::ReadInput() {
    stInput input;
    if (clInputDevice const* const device = clInputDevice::getInstance()) {
        for (int i = 0; i < 3; ++i) {
            input.axis[static_cast<std::size_t>(i)] = device->getAxis(i, clInputDevice::DEVICE_ALL);
        }
        input.next = device->getTrigger(NEXT_BUTTON, clInputDevice::DEVICE_ALL);
        input.up = device->getRepeat(UP_BUTTON, clInputDevice::DEVICE_ALL);
        input.down = device->getRepeat(DOWN_BUTTON, clInputDevice::DEVICE_ALL);
    }
    return input;
}

void clViewerLight::Update(stInput const& input) {
    if (!m_on) {
        return;
    }
    // A cursor written from outside is read within the lights.
    m_cursor = std::clamp(m_cursor, 0, m_count * ITEMS - 1);
    // With the cursor at 13, for example, Light() is 1 and Item() is 3, so Tint changes the second
    // light's diffuse blue.
    if (Item() == 0) {
        Turn(input);
    } else {
        Tint(input);
    }
}

void clViewerLight::Turn(stInput const& input) {
    std::size_t const l = static_cast<std::size_t>(Light());
    clVector2f& angle = m_angles[l];
    angle.x += input.axis[2] * TURN_STEP;
    angle.y -= input.axis[1] * TURN_STEP;
    // A single wrap is enough for small steps. It also takes in the negative yaws that SetLight
    // can store: -90 becomes 270 here, which is the same direction.
    if (angle.x >= 360.0f) {
        angle.x -= 360.0f;
    } else if (angle.x < 0.0f) {
        angle.x += 360.0f;
    }
    // Past a pole the direction would come down on the opposite side, so pitch stops at straight
    // up and straight down.
    angle.y = std::clamp(angle.y, -90.0f, 90.0f);
    m_directions[l] = Direction(angle.x, angle.y);
    if (input.next) {
        m_cursor = Light() * ITEMS + 1;
    }
}

// Maps items 1-9 to a colour array and channel: item 5 gives (5 - 1) / 3 = 1, ambient, and (5 - 1)
// % 3 = 1, green. Item 0 must not be passed, as its channel would be -1. The reference points into
// the light under the cursor.
float& clViewerLight::Component(int const item) {
    clLight& light = m_lights[static_cast<std::size_t>(Light())];
    int const c = (item - 1) % 3;
    switch ((item - 1) / 3) {
        case 0:
            return light.diffuse[c];
        case 1:
            return light.ambient[c];
        default:
            return light.specular[c];
    }
}

void clViewerLight::Tint(stInput const& input) {
    float& component = Component(Item());
    // The colour changes before the cursor moves, so this update's axis still applies to the item
    // that was selected. A full axis takes 200 updates to go from 0 to 1.
    component = std::clamp(component + input.axis[0] * COLOUR_STEP, 0.0f, 1.0f);
    if (input.next) {
        // Goes to the next light's direction, from the last light back to the first; up and down
        // are ignored in this update.
        m_cursor = ((Light() + 1) % m_count) * ITEMS;
        return;
    }
    int item = Item();
    if (input.up) {
        --item;
    } else if (input.down) {
        ++item;
    }
    // Up and down stay within the light's own colour items: at cursor 19, down leaves it at 19
    // instead of entering light 2.
    m_cursor = Light() * ITEMS + std::clamp(item, 1, ITEMS - 1);
}

std::vector<std::string> clViewerLight::PanelLines() const {
    std::vector<std::string> lines;
    // Compares the whole cursor, not just the item, so at most one line of the panel carries the
    // arrow.
    auto const mark = [this](int l, int item) { return m_cursor == l * ITEMS + item ? "->" : "  "; };
    for (int l = 0; l < m_count; ++l) {
        std::size_t const i = static_cast<std::size_t>(l);
        clLight const& light = m_lights[i];
        lines.push_back(Format("[Light %d]", l));
        lines.push_back("  [Position]");
        lines.push_back(Format(" %s %.1f, %.1f", mark(l, 0), static_cast<double>(m_angles[i].x),
                               static_cast<double>(m_angles[i].y)));
        lines.push_back(Format("      (%.2f, %.2f, %.2f)", static_cast<double>(m_directions[i].x),
                               static_cast<double>(m_directions[i].y), static_cast<double>(m_directions[i].z)));
        lines.push_back("  [Color]");
        float const values[9] = {light.diffuse[0], light.diffuse[1], light.diffuse[2],  light.ambient[0], light.ambient[1],
                                 light.ambient[2], light.specular[0], light.specular[1], light.specular[2]};
        for (int item = 1; item < ITEMS; ++item) {
            lines.push_back(Format(" %s %s: %.2f", mark(l, item), COMPONENT_NAMES[item - 1],
                                   static_cast<double>(values[item - 1])));
        }
    }
    return lines;
}

void clViewerLight::Draw() {
    clRenderState& rs = *clRenderState::getInstance();
    clMatrixStack& ms = *clMatrixStack::getInstance();
    rs.Push();
    stColorState color = rs.GetColorState();
    color.b.is_color_blend = 0;
    color.b.is_color_material = 0;
    rs.SetColorState(color);
    stWriteState write = rs.GetWriteState();
    write.b.is_cull = 0;
    write.b.is_alpha_test = 0;
    write.b.is_depth_mask = 0;
    rs.SetWriteState(write);
    rs.SetLighting(false);
    rs.Setup();
    ms.SetRenderMatrix();
    // The camera's axes (the rotation of the inverse view), for the first light's marker.
    clMatrix44f const& view = ms.GetMatrix(MATRIX_VIEW);
    // Normalising drops any scale in the view matrix, leaving pure directions.
    clVector3f const axes[3] = {Normalised(view[0], view[4], view[8]), Normalised(view[1], view[5], view[9]),
                                Normalised(view[2], view[6], view[10])};

    clVector3f const focus(m_focus[0], m_focus[1], m_focus[2]);
    for (int axis = 0; axis < 3; ++axis) {
        clVector3f from = focus;
        clVector3f to = focus;
        // Both pointers select the same component of the two ends, so each line runs MARKER_LENGTH
        // to either side of the focus: X red, Y green, Z blue.
        float* const a = axis == 0 ? &from.x : axis == 1 ? &from.y : &from.z;
        float* const b = axis == 0 ? &to.x : axis == 1 ? &to.y : &to.z;
        *a -= MARKER_LENGTH;
        *b += MARKER_LENGTH;
        clVector4f colour(0.0f, 0.0f, 0.0f, 1.0f);
        (axis == 0 ? colour.x : axis == 1 ? colour.y : colour.z) = 1.0f;
        Line(from, to, colour);
    }
    for (int l = 0; l < m_count; ++l) {
        clVector3f d = m_directions[static_cast<std::size_t>(l)];
        // The first light's direction is taken relative to the camera and turned into world space
        // as a sum of the camera's axes, so its marker follows the view. The other directions are
        // used as world directions.
        if (l == 0) {
            d = clVector3f(d.x * axes[0].x + d.y * axes[1].x + d.z * axes[2].x,
                           d.x * axes[0].y + d.y * axes[1].y + d.z * axes[2].y,
                           d.x * axes[0].z + d.y * axes[1].z + d.z * axes[2].z);
        }
        clVector3f const end(focus.x + MARKER_LENGTH * d.x, focus.y + MARKER_LENGTH * d.y, focus.z + MARKER_LENGTH * d.z);
        // Colours repeat after three lights: light 3 is yellow like light 0.
        clVector4f const& colour = MARKER_COLOURS[l % 3];
        Line(focus, end, colour);
        Point(end, colour);
    }
    // The caller's state is back in force before the panel text is drawn.
    rs.Pop();
    rs.Setup();

    // Only the panel depends on m_on; the markers above are drawn either way.
    if (m_on) {
        std::string text;
        for (std::string const& line : PanelLines()) {
            text += line;
            text += '\n';
        }
        clSpriteFont font(nullptr);
        font.setFontType(FONT_TYPE);
        font.setDatrums(DATRUMS_LEFT_TOP);
        font.setString(text, false);
        font.setPosition(PANEL_X, PANEL_Y);
        font.draw();
    }
}

void clViewerLight::Init(clVector3f const&) {}

void clViewerLight::SetLight(int const index, clLight const& light) {
    if (index < 0 || index >= m_count) return;
    std::size_t const i = static_cast<std::size_t>(index);
    m_lights[i] = light;
    clVector3f const d = Normalised(light.position[0], light.position[1], light.position[2]);
    m_directions[i] = d;
    // The inverse of Direction: (1, 0, 0) gives yaw 90, pitch 0. Straight up has no yaw of its own
    // and gets 0.
    m_angles[i] = clVector2f(static_cast<float>(std::atan2(d.x, d.z) * RAD_TO_DEG),
                             static_cast<float>(std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * RAD_TO_DEG));
}

clLight const* clViewerLight::GetLight(int const index) const {
    return index >= 0 && index < m_count ? &m_lights[static_cast<std::size_t>(index)] : nullptr;
}

// A null name prints as an empty one. The result only tells whether a stream was given; write
// errors show in the stream's own state.
bool clViewerLight::DumpLight(std::ostream* const out, char const* const name) const {
    if (out == nullptr) return false;
    auto const colour = [out](char const* label, float const* c) {
        *out << "    " << label << " = {" << c[0] << ", " << c[1] << ", " << c[2] << "}," << '\n';
    };
    *out << (name != nullptr ? name : "") << " = {" << '\n';
    for (clLight const& light : m_lights) {
        *out << "  {" << '\n';
        colour("ambient", light.ambient);
        colour("diffuse", light.diffuse);
        colour("specular", light.specular);
        *out << "    dir = {" << light.position[0] << ", " << light.position[1] << ", " << light.position[2] << "},"
             << '\n';
        *out << "  }," << '\n';
    }
    *out << "}" << '\n';
    return true;
}
