#pragma once

#include "draw/clLightControl.h"

#include <functional>
#include <vector>

class clCarConstructParam;
class clCarDispInterface;
class clCarObject;
struct stCarParts;
struct SInfoCarDisp;
struct SInfoCarEffect;

// The cars of a race, one per race entry, drawn in passes over all cars: bodies, tyres, wheels,
// then translucent parts, each car's sun light tinted by how far it stands in a drop shadow and
// its level of detail chosen by distance. Main thread only.
class clCarManager {
public:
    static constexpr int ENTRY_COUNT = 11;
    static constexpr int NEAR_CARS = 3;  // other cars drawn at the highest level of detail

    using stCarDrawParam = clLight;

    clCarManager();
    ~clCarManager();
    clCarManager(clCarManager const&) = delete;
    clCarManager& operator=(clCarManager const&) = delete;

    // Replace the car of entry 0-10 (the old one is deleted first); false for another entry.
    bool ResetCarObject(int entry, clCarConstructParam const& param, bool unused);
    bool ResetCarObject(int entry, clCarDispInterface* display, clCarConstructParam const& param, bool unused);
    // A car in the first empty slot; its slot, or -1 when none is empty.
    int AddCarObject(clCarConstructParam const& param, bool unused);
    bool ResetCarParts(int entry, stCarParts const& parts);
    bool ResetCarParts(int entry, clCarConstructParam const& param);
    bool SetupParam(int entry, SInfoCarDisp const& disp, SInfoCarEffect const& effect);
    clCarObject* GetCarObject(int entry) const;

    void Update();
    // The opaque passes (bodies, tyres, wheels), nearest car first. `handOver`, when given, is
    // called once, after the bodies of the nearer half of two or more cars: a renderer that shades
    // on threads of its own (Mesa's llvmpipe without a graphics card) can start on them while the
    // rest are sent.
    void Draw(std::function<void()> const& handOver = {});
    void DrawAlpha();
    void DrawEffect();
    void DrawEffectFirst();
    void DrawEffectSecond();

    bool m_shadow_dim = false;    // dim each car's light 1 by its shadow rate
    bool m_shadow_blend = false;  // blend it between the course's default and the base light

private:
    bool Valid(int entry) const;
    void Replace(int entry, clCarObject* car);
    void ApplyCarLight(int entry, float& lastRate);
    void SetLight1(clLight const& light) const;
    void ChooseLevels();
    std::vector<int> NearestFirst();

    std::vector<clCarObject*> m_cars;
    int m_added = 0;
    std::vector<stCarDrawParam> m_draw_param;
    clLight m_base;  // light 1 of the current set when Draw started
};
