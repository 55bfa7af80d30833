#include "effects/clShadowManager.h"

clShadowManager::clShadowManager(emShadowType type, unsigned size, bool flag)
    : m_type(type), m_size(size), m_flag(flag) {
    sm_instance = this;
}

clShadowManager::~clShadowManager() = default;

clShadowHandle clShadowManager::CreateShadow(char const* name) {
    for (int slot = 0; slot < SLOTS; ++slot) {
        std::unique_ptr<stShadowObject>& shadow = m_shadows[static_cast<std::size_t>(slot)];
        if (shadow == nullptr) {
            shadow = std::make_unique<stShadowObject>();
            shadow->name = name != nullptr ? name : "";
            return clShadowHandle(shadow.get(), slot);
        }
    }
    return clShadowHandle();
}

bool clShadowManager::IsLive(clShadowHandle const& handle) const {
    int const slot = handle.getSlot();
    return slot >= 0 && slot < SLOTS && handle.getObject() != nullptr &&
           m_shadows[static_cast<std::size_t>(slot)].get() == handle.getObject();
}

void clShadowManager::ReleaseShadowAll() {
    for (std::unique_ptr<stShadowObject>& shadow : m_shadows) shadow.reset();
}

void clShadowManager::ReleaseShadow(clShadowHandle const& handle) {
    if (IsLive(handle)) {
        m_shadows[static_cast<std::size_t>(handle.getSlot())].reset();
    }
}

int clShadowManager::GetShadowCount() const {
    int count = 0;
    for (auto const& shadow : m_shadows) {
        count += shadow != nullptr ? 1 : 0;
    }
    return count;
}

stShadowObject const* clShadowManager::GetShadow(int slot) const {
    return slot >= 0 && slot < SLOTS ? m_shadows[static_cast<std::size_t>(slot)].get() : nullptr;
}

void clShadowManager::Draw() const {}

void clShadowManager::DrawSetup() const {}

void clShadowManager::SetLightVector(int light, clVector3f const& direction) {
    if (light >= 0 && light < LIGHTS) {
        m_lights[static_cast<std::size_t>(light)] = direction;
    }
}

void clShadowManager::GetBindData(int* texture, clMatrix44f* textureMatrix,
                                  clMatrix44f* lightMatrix) const {
    if (texture != nullptr) {
        *texture = 0;
    }
    if (textureMatrix != nullptr) {
        *textureMatrix = clMatrix44f::Identity();
    }
    if (lightMatrix != nullptr) {
        *lightMatrix = clMatrix44f::Identity();
    }
}
