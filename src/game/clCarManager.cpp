/*
 * Keeps eleven car slots, any of which may be empty, and draws the cars in passes over all of
 * them. A slot owns its car: replacing it or destroying the manager deletes the car. Draw has to
 * run before DrawAlpha, because it saves the base light 1 and works out one light per slot from
 * the car's shadow rate, and DrawAlpha reuses both. The two write to light 1 of the shared light
 * control and put the base light back when a shadow mode is on.
 */
#include "game/clCarManager.h"

#include "common/clConfig.h"
#include "draw/clDrawManager.h"
#include "effects/clCarDispInterface.h"
#include "effects/clCourseLight.h"
#include "effects/clEffectManager.h"
#include "game/clCarObject.h"
#include "game/clGame.h"

#include <algorithm>

namespace {

void ScaleRGB(float* colour, float scale) {
    for (int i = 0; i < 3; ++i) colour[i] *= scale;
}

void MixRGB(float* colour, float rate, float const* other) {
    // Rate is the share of the old colour kept: 1 leaves it unchanged and 0 gives the other. With
    // rate 0.25, 0.8 mixed with 0.4 becomes 0.2 + 0.3 = 0.5.
    for (int i = 0; i < 3; ++i) colour[i] = rate * colour[i] + (1.0f - rate) * other[i];
}

}  // namespace

clCarManager::clCarManager() : m_cars(ENTRY_COUNT, nullptr), m_draw_param(ENTRY_COUNT) {}

clCarManager::~clCarManager() {
    for (clCarObject*& car : m_cars) {
        delete car;
        car = nullptr;
    }
}

bool clCarManager::Valid(int entry) const {
    return entry >= 0 && entry < static_cast<int>(m_cars.size());
}

// Overwrites the slot without deleting what it held or checking the entry; callers do both first.
void clCarManager::Replace(int entry, clCarObject* car) {
    m_cars[static_cast<std::size_t>(entry)] = car;
}

// The list holds the eleven race entries and is never grown: an entry beyond them would make the
// list as large as any number a caller passes.
bool clCarManager::ResetCarObject(int entry, clCarConstructParam const& param, bool /*unused*/) {
    if (!Valid(entry)) return false;
    // The old car goes before the new one is built, so that its shadow is released for the new car
    // to take. The slot is emptied in between and never points at a deleted car, even if building
    // throws.
    delete m_cars[static_cast<std::size_t>(entry)];
    Replace(entry, nullptr);
    Replace(entry, new clCarObject(param, entry));
    return true;
}

bool clCarManager::ResetCarObject(int entry, clCarDispInterface* display, clCarConstructParam const& param,
                                  bool /*unused*/) {
    if (!Valid(entry)) return false;
    delete m_cars[static_cast<std::size_t>(entry)];
    Replace(entry, nullptr);
    // The car object does not own a display passed in this way: deleting the car leaves it alive,
    // and it must exist for as long as the car uses it.
    Replace(entry, new clCarObject(display, param, entry));
    return true;
}

int clCarManager::AddCarObject(clCarConstructParam const& param, bool /*unused*/) {
    for (std::size_t i = 0; i < m_cars.size(); ++i) {
        if (m_cars[i] == nullptr) {
            m_cars[i] = new clCarObject(param, static_cast<int>(i));
            ++m_added;
            return static_cast<int>(i);
        }
    }
    // With every slot filled nothing is built, and no existing car is replaced.
    return -1;
}

clCarObject* clCarManager::GetCarObject(int entry) const {
    return Valid(entry) ? m_cars[static_cast<std::size_t>(entry)] : nullptr;
}

bool clCarManager::ResetCarParts(int entry, stCarParts const& parts) {
    clCarObject* const car = GetCarObject(entry);
    if (car == nullptr) return false;
    car->ResetCarParts(parts);
    return true;
}

bool clCarManager::ResetCarParts(int entry, clCarConstructParam const& param) {
    clCarObject* const car = GetCarObject(entry);
    if (car == nullptr) return false;
    car->ResetCarParts(param);
    return true;
}

bool clCarManager::SetupParam(int entry, SInfoCarDisp const& disp, SInfoCarEffect const& effect) {
    clCarObject* const car = GetCarObject(entry);
    if (car == nullptr) return false;
    // The nitro argument is an empty placeholder; the car object ignores it.
    car->SetupParam(disp, effect, clCarObject::stNitroInfo());
    return true;
}

void clCarManager::Update() {
    for (clCarObject* const car : m_cars) {
        if (car != nullptr) car->Update();
    }
}

void clCarManager::SetLight1(clLight const& light) const {
    clLightControl* const control = clLightControl::getInstance();
    if (control == nullptr) return;
    // The set is looked up at each call, so the light goes into whichever set is current at that
    // moment.
    int const set = control->getCurrentSet();
    control->setLight(set, 1, light);
    clDrawManager::applyLightSet(set);
}

// The slot must hold a car. The light comes from the last Draw; the rate read here decides whether
// light 1 has to be written again.
void clCarManager::ApplyCarLight(int entry, float& lastRate) {
    if (!m_shadow_dim && !m_shadow_blend) return;
    float const rate = m_cars[static_cast<std::size_t>(entry)]->GetShadowRate();
    // Within one frame the light depends on the rate alone, so cars with equal rates share it and
    // the write is skipped.
    if (rate == lastRate) return;
    SetLight1(m_draw_param[static_cast<std::size_t>(entry)]);
    lastRate = rate;
}

// The opaque passes draw the nearest car first: what it hides of the cars behind it then fails the
// depth test before it is shaded, where in entry order a car behind could be shaded in full and
// then covered. Opaque parts come out the same in any order; the translucent ones keep the
// entry order they blend in.
std::vector<int> clCarManager::NearestFirst() {
    std::vector<int> order;
    std::vector<float> depth(m_cars.size(), 0.0f);
    for (std::size_t e = 0; e < m_cars.size(); ++e) {
        if (m_cars[e] == nullptr) continue;
        // Measured again here for every car, since ChooseLevels leaves out the player's own car,
        // and all the others when flexible levels are off.
        depth[e] = m_cars[e]->MeasureViewDepth();
        order.push_back(static_cast<int>(e));
    }
    // Depth is indexed by entry, not by place in the list. Cars at equal depth stay in entry
    // order.
    std::stable_sort(order.begin(), order.end(), [&depth](int a, int b) {
        return depth[static_cast<std::size_t>(a)] < depth[static_cast<std::size_t>(b)];
    });
    return order;
}

void clCarManager::ChooseLevels() {
    clGame const* const game = clGame::getInstance();
    int own = game != nullptr ? game->m_own_pcb : 0;
    // An own entry outside the list falls back to slot 0.
    if (!Valid(own)) own = 0;
    clConfig const* const config = clConfig::getInstance();
    // Without flexible levels every car gets level 0, and this method tests no car's visibility.
    if (config == nullptr || !config->FLEXIBLE_LOD) {
        for (clCarObject* const car : m_cars) {
            if (car != nullptr) car->GetDisp()->SetLodBaseLv(0);
        }
        return;
    }
    if (clCarObject* const ownCar = m_cars[static_cast<std::size_t>(own)]) {
        ownCar->GetDisp()->SetLodBaseLv(0);
    }
    std::vector<clCarObject*> others;
    for (std::size_t i = 0; i < m_cars.size(); ++i) {
        clCarObject* const car = m_cars[i];
        // CheckVisible also refreshes the stored depth sorted on below and the flag that the car's
        // Draw tests. A car out of view takes up none of the near places and keeps its former
        // level.
        if (static_cast<int>(i) != own && car != nullptr && car->CheckVisible()) {
            others.push_back(car);
        }
    }
    std::stable_sort(others.begin(), others.end(),
                     [](clCarObject const* a, clCarObject const* b) { return a->GetViewDepth() < b->GetViewDepth(); });
    for (std::size_t i = 0; i < others.size(); ++i) {
        // The three nearest, indices 0 to 2, get level 0 and the rest level 1. The own car is not
        // counted among them.
        others[i]->GetDisp()->SetLodBaseLv(static_cast<int>(i) < NEAR_CARS ? 0 : 1);
    }
}

void clCarManager::Draw(std::function<void()> const& handOver) {
    clLightControl const* const control = clLightControl::getInstance();
    // Has to be read before the passes, which overwrite light 1 with the cars' own lights.
    m_base = control != nullptr ? control->getLight(control->getCurrentSet(), 1) : clLight();
    clEffectManager const* const effects = clEffectManager::getInstance();
    clCourseLight const* const course = effects != nullptr ? effects->GetCourseLight() : nullptr;
    for (std::size_t e = 0; e < m_cars.size(); ++e) {
        clLight param = m_base;
        clCarObject const* const car = m_cars[e];
        // When both modes are on, dimming wins. A shadow rate of 0.25 leaves 0.75 of each colour.
        if (m_shadow_dim && car != nullptr) {
            float const keep = 1.0f - car->GetShadowRate();
            ScaleRGB(param.diffuse, keep);
            ScaleRGB(param.ambient, keep);
            ScaleRGB(param.specular, keep);
        } else if (m_shadow_blend && car != nullptr && course != nullptr) {
            // Rate 1 keeps the base light and rate 0 gives the course's default light. Without a
            // course light the base is used unchanged.
            float const rate = car->GetShadowRate();
            clLight const& open = course->GetPlayerDefault1Light();
            MixRGB(param.diffuse, rate, open.diffuse);
            MixRGB(param.ambient, rate, open.ambient);
            MixRGB(param.specular, rate, open.specular);
        }
        m_draw_param[e] = param;
    }

    // Must precede the passes, as it may change which cars are drawn as well as their levels.
    ChooseLevels();

    // Starts at a value that differs from a rate of 0, so that the first car's light is still set.
    // It carries over between passes: a single car needs one light change for all three.
    float lastRate = -1.0f;
    std::vector<int> const order = NearestFirst();
    // Rounded up: 2 cars hand over after 1, 3 after 2, 11 after 6. The value 0 means no call, as i
    // + 1 starts at 1.
    std::size_t const handOverAfter = order.size() >= 2 && handOver ? (order.size() + 1) / 2 : 0;
    for (clCarDispInterface::emDrawID const id :
         {clCarDispInterface::DRAW_ID_BODY, clCarDispInterface::DRAW_ID_TIRE, clCarDispInterface::DRAW_ID_WHEEL}) {
        for (std::size_t i = 0; i < order.size(); ++i) {
            int const e = order[i];
            ApplyCarLight(e, lastRate);
            m_cars[static_cast<std::size_t>(e)]->Draw(id);
            if (id == clCarDispInterface::DRAW_ID_BODY && i + 1 == handOverAfter) handOver();
        }
    }
    if (m_shadow_dim || m_shadow_blend) {
        SetLight1(m_base);
    }
}

// Light 1 goes back to the base light whenever a mode is on: a car lit by its own light must not
// leave that light for whatever is drawn next.
void clCarManager::DrawAlpha() {
    // Starts over because Draw has put the base light back, so the first car's light must be
    // written again.
    float lastRate = -1.0f;
    for (std::size_t e = 0; e < m_cars.size(); ++e) {
        if (m_cars[e] == nullptr) continue;
        ApplyCarLight(static_cast<int>(e), lastRate);
        m_cars[e]->Draw(clCarDispInterface::DRAW_ID_BODY_ALPHA);
    }
    if (m_shadow_dim || m_shadow_blend) {
        SetLight1(m_base);
    }
}

void clCarManager::DrawEffect() {
    for (clCarObject* const car : m_cars) {
        if (car != nullptr) car->DrawEffect();
    }
}

void clCarManager::DrawEffectFirst() {
    for (clCarObject* const car : m_cars) {
        if (car != nullptr) car->DrawEffectFirst();
    }
}

void clCarManager::DrawEffectSecond() {
    for (clCarObject* const car : m_cars) {
        if (car != nullptr) car->DrawEffectSecond();
    }
}
