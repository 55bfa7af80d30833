#pragma once

#include "common/clMatrix44f.h"
#include "debug/clViewerCamera.h"
#include "draw/clMMVIEW.h"
#include "draw/clLightControl.h"
#include "effects/clShadowHandle.h"
#include "game/clCarConstructParam.h"
#include "graphics/clFrameBufferObject.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

class clCarDispInterface;
struct stGamePlayer;
class clDrawObject;
class clCSVObject;

// What every menu car display shares: the 3-D car picture drawn between the 2-D layers of a menu
// screen. The picture is drawn off-screen into the menu car buffer (frame buffer 10): first the
// cars mirrored below an invisible floor into the reflection buffer (frame buffer 13), laid in
// brightened by half, then the drop shadows, then the cars themselves; the finished picture is
// laid over whatever the screen had drawn into the frame buffer bound when the draw began.
//
// Each screen's display (one class cl2DMenuForCarDisp in the screen's namespace) holds one frame,
// says which cars it draws in the two passes and how they move.
//
// The light table and the shadow manager are program-wide and outlive screens: a screen is reaped
// two frames after it ends, when the next screen already uses them. So the frame fetches both on
// every use, creates them when they are missing, and deletes only what it created itself.
// Main thread only (built in the owning screen's code, drawn in the frame loop's draw phase).
class clMenuCarDispFrame {
public:
    static constexpr float FIELD_OF_VIEW = 58.06f;  // degrees
    static constexpr float FAR_CLIP = 100000.0f;
    static constexpr int CAR_COUNT = 8;
    // Height of each car's origin above the mirror plane, by car id - 1.
    static constexpr std::array<float, CAR_COUNT> MIRROR_HEIGHT = {3.4f, 3.3f, 3.5f, 3.3f, 3.4f, 3.1f, 3.1f, 3.1f};
    // The drop shadow is laid this far below the car's origin.
    static constexpr float SHADOW_DROP = 3.0f;

    static constexpr char const* LIGHTING_SHEET = "data/csv/load_csv/seq_lighting.csv";
    static constexpr char const* CAR_MATRIX_SHEET = "data/csv/load_csv/seq_car_mat.csv";

    explicit clMenuCarDispFrame(float nearClip);
    ~clMenuCarDispFrame();
    clMenuCarDispFrame(clMenuCarDispFrame const&) = delete;
    clMenuCarDispFrame& operator=(clMenuCarDispFrame const&) = delete;

    // ---- Construction helpers ----
    // Eye, target and height into both the initial and the current camera fields; the orientation
    // from the viewing direction (only its up element is read by the draw).
    void SetCamera(std::array<float, 3> const& eye, std::array<float, 3> const& target, float height);
    // The same on any camera record: eye, target and height, the orientation from the viewing
    // direction, its view reset to identity.
    static void AimCamera(nsPelnor::clViewerCamera& camera, std::array<float, 3> const& eye,
                          std::array<float, 3> const& target, float height);
    // A light from twelve cells of a lighting row from (column, row) on: ambient, diffuse and
    // specular RGB, then the position XYZ; alphas 1, a directional light, attenuation (1, 0, 0).
    static clLight ReadLight(clCSVObject const& sheet, unsigned column, unsigned row);
    // Creates the shadow manager (0, 512, true) when there is none; remembers that it did.
    void EnsureShadowManager();
    // Creates the light table when there is none (every light at its defaults, render-state
    // lighting off); remembers that it did. Returns the table.
    clLightControl& EnsureLightTable();
    // Lights 0 and 1 from the row labelled `label` of the lighting sheet and the row below it,
    // into the light table's current set (each light on, the set lit) and the own lights. False,
    // changing nothing, when the sheet, the row or the "ambient" column is missing.
    bool ReadLights(std::string const& label);
    void SetOwnLight(int index, clLight const& light);
    // The placement row labelled `label` of the car-matrix sheet: the cell one right of "AXIS_X" is
    // added to `yaw` (degrees), the cells three to five right of it to `position`. False, changing
    // nothing, when the sheet, the row or the column is missing.
    static bool ReadCarPlacement(std::string const& label, float& yaw, std::array<float, 3>& position);
    // Leaves a light table this frame created to the screens that follow (it is not deleted with
    // the frame).
    void KeepLightTable() { m_created_light_table = false; }

    // Whether the configuration's MENU_LIGHT_CONTROL is on: every menu car display then shows car 3
    // in body colour 8 with stock parts, for tuning the menus' lights.
    static bool MenuLightControl();
    // The construction parameters of the car shown for the own race entry: car 3 in body colour 8
    // when MENU_LIGHT_CONTROL is on, else the own entry's car and parts (an own index outside 0-10
    // reads entry 0); screen environment off, nitro on for a PIN player.
    static clCarConstructParam OwnEntryCarParam();
    // The same for car id `car` with stock parts (car 3 in colour 8 under MENU_LIGHT_CONTROL).
    static clCarConstructParam StockCarParam(int car, bool nitro);
    // The same for a race entry's car and parts with the given nitro.
    static clCarConstructParam EntryCarParam(stGamePlayer const& entry, bool nitro);
    // A shadow for a car display, scaled by the display's shadow scale, drawn or not; the empty
    // handle without a shadow manager or with every slot taken.
    static clShadowHandle CreateCarShadow(clCarDispInterface const& car, bool on);
    // Gives a car's shadow slot back to the shadow manager that outlives the car.
    static void ReleaseCarShadow(clShadowHandle const& handle);
    // A light read from twelve sheet cells: ambient, diffuse and specular RGB, then the position
    // XYZ (the colours' fourth component 1, the position's 0, attenuation 1, 0, 0).
    static clLight LightFromCells(float const cells[12]);
    // The render state's lights from the table's current set: an enabled light is copied and on;
    // another is off, with a white ambient for light 0 so that an unlit menu still shows colour.
    // Lighting is on when a light is enabled and the set is lit.
    static void ApplyLightTable(clLightControl const& table);
    // Lays a colour texture over the whole viewport, blended by its alpha.
    static void LayTextureOver(unsigned texture);

    // ---- Per-frame helpers ----
    // The car's mirror image below its floor: every row's Y negated, the Y translation put
    // 2 x the car's mirror height below the car's.
    static clMatrix44f FloorMirror(clMatrix44f const& saved, int carId);
    // Height of a car's origin above the mirror plane; a car id outside 1-8 reads car 3's.
    static float MirrorHeight(int carId);
    // The nose-down tilt of a car standing in a menu, radians: car 2 0.65 degrees, car 4 1.03
    // degrees, every other car level.
    static float StandTilt(int carId);
    // A menu car's world matrix: the uniform scale, the pitch about X, the yaw about Y (radians),
    // the base matrix, the translation to the position.
    static clMatrix44f StandMatrix(float scale, float pitch, float yaw, clMatrix44f const& base,
                                   std::array<float, 3> const& position);

    // Matrices in row-vector order (a point is transformed by the leftmost factor first), stored as
    // the renderer keeps them (translation in elements 12-14).
    static clMatrix44f RowProduct(clMatrix44f const& first, clMatrix44f const& then);
    static clMatrix44f Scale(float x, float y, float z);
    static clMatrix44f RotationX(float radians);
    static clMatrix44f RotationY(float radians);
    static clMatrix44f RotationZ(float radians);
    static clMatrix44f Translation(float x, float y, float z);

    // A frame buffer bound outside the frame-buffer objects (a layer of the caller's own), which
    // unbinding an object does not return to; 0 when an object or the window is bound.
    static unsigned OuterFrameBuffer();
    // Binds `outer` (from OuterFrameBuffer) again after an object's unbind fell back to the window.
    static void RebindOuterFrameBuffer(unsigned outer);

    // ---- Drawing, in this order ----
    // The render state every menu car is drawn with (depth test and writes, smooth shading, colour
    // material; left set after the draw) and a push of all matrices; remembers the frame buffer
    // bound now for EndCarBuffer. BeginDraw starts with it.
    void BeginState();
    // The lights of the light table's current set into the render state (lights that are off get
    // a white ambient on light 0, so that an unlit menu still shows colour). BeginDraw does it.
    void ApplyLights();
    // Render state and matrices for the car, the view with the camera's look-at, the lights of the
    // light table's current set; empties the translucent queue; binds and clears the car buffer,
    // then binds and clears the reflection buffer on top of it.
    void BeginDraw();
    // Draws `mirrored` into the reflection buffer with front and back faces swapped, then the
    // queued translucent meshes; unbinds the reflection buffer.
    void MirrorPass(std::function<void()> const& mirrored);
    // The reflection into the car buffer: each colour component plus 0.5, alpha kept.
    void LayReflection();
    // The shadow manager's shadows, when one exists.
    void DrawShadows();
    // The passes of a display of one car, after BeginDraw: the car mirrored, the reflection laid
    // in, the shadows, the car itself and the queued translucent meshes. Without a car only the
    // reflection and the shadows are laid (the buffers stay cleared).
    void DrawOneCar(clCarDispInterface* car);
    // The car's body, tyres and wheels, in that order.
    static void DrawCarParts(clCarDispInterface& car);
    // Unbinds the car buffer and pops the matrices.
    void EndCarBuffer();
    // Lays the car buffer over the frame buffer bound when BeginDraw was called.
    void Composite();
    // A smoke billboard at `matrix` with fade level `alpha`: unlit, blended, drawn without shaders
    // and without the fixed pipeline's LDR scale, its translucent meshes drawn at once.
    static void DrawBillboard(clDrawObject& billboard, float alpha, clMatrix44f const& matrix);

    nsPelnor::clViewerCamera& Camera() { return m_camera; }
    nsPelnor::clViewerCamera const& Camera() const { return m_camera; }
    clMMVIEW& View() { return m_view; }
    clLight const& OwnLight(int index) const { return m_lights.at(static_cast<std::size_t>(index)); }
    clFrameBufferObject& CarBuffer() { return m_car_buffer; }
    bool CreatedLightTable() const { return m_created_light_table; }
    bool CreatedShadowManager() const { return m_created_shadow_manager; }
    // The camera's initial fields (the developers' free camera returns to them).
    std::array<float, 3> const& InitialEye() const { return m_initial_eye; }
    std::array<float, 3> const& InitialTarget() const { return m_initial_target; }

private:
    clFrameBufferObject m_car_buffer;
    clMMVIEW m_view;
    nsPelnor::clViewerCamera m_camera;
    std::array<float, 3> m_initial_eye{0.0f, 0.0f, -50.0f};
    std::array<float, 3> m_initial_target{0.0f, 0.0f, 0.0f};
    float m_initial_height = 0.0f;
    std::array<clLight, 2> m_lights{};
    std::unique_ptr<clFrameBufferObject> m_reflection;
    bool m_created_light_table = false;
    bool m_created_shadow_manager = false;
    // The GL frame buffer bound outside the frame buffer objects when the draw began (a layer
    // bound directly), bound again once the car buffer is let go; 0 for none.
    unsigned m_outer_frame_buffer = 0;
};
