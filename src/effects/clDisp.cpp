#include "effects/clDisp.h"

#include "draw/clDrawMaterial.h"
#include "draw/clDrawObject.h"
#include "effects/CarMaterial.h"
#include "effects/CarTexture.h"
#include "effects/clCarData.h"


namespace {

using nsCarMaterial::KIND_DIFFUSE;
using nsCarMaterial::KIND_REFLECTION;
using nsCarMaterial::KIND_SPECULAR;

void ForEachMaterial(clDrawObject* model, void (*apply)(clDrawMaterial*)) {
    for (int i = 0; model != nullptr && i < model->getMaterialCount(); ++i) {
        apply(model->getMaterial(i));
    }
}

}  // namespace

clDisp::clDisp(int lod, std::unique_ptr<clDrawObject> body, std::unique_ptr<clDrawObject> tire,
               std::unique_ptr<clDrawObject> wheel)
    : m_lod(lod), m_body(std::move(body)), m_tire(std::move(tire)), m_wheel(std::move(wheel)) {}

clDisp::~clDisp() = default;

void clDisp::InitializeMaterial(clCarData const& data, bool menu, GLuint bodyTexture, GLuint wheelTexture) {
    if (m_body != nullptr) {
        char const* const base = data.GetBaseTexName();
        char const* const baseSpecular = data.GetBaseSpecularTexName();
        char const* const stageSpecular = data.GetSpecularTexName();
        for (int i = 0; i < m_body->getMaterialCount(); ++i) {
            clDrawMaterial* const material = m_body->getMaterial(i);
            // Slot 0 is a slot like any other; -1 marks a material without (or already past) its
            // base texture.
            if (material->textureSlot[clDrawMaterial::SLOT_DIFFUSE] < 0) {
                continue;
            }
            if (bodyTexture != 0 && nsCarMaterial::HoldsTexture(material->textureSlot[clDrawMaterial::SLOT_DIFFUSE], base)) {
                nsCarTexture::Release(material->textureSlot[clDrawMaterial::SLOT_DIFFUSE]);
                material->textureSlot[clDrawMaterial::SLOT_DIFFUSE] = -1;
                material->textureName[clDrawMaterial::NAME_DIFFUSE] = bodyTexture;
            }
            if (stageSpecular == nullptr) {
                continue;
            }
            if (nsCarMaterial::HoldsTexture(material->textureSlot[clDrawMaterial::SLOT_SPECULAR], baseSpecular)) {
                nsCarMaterial::ReplaceTexture(material, KIND_SPECULAR, stageSpecular);
            }
            if (nsCarMaterial::HoldsTexture(material->textureSlot[clDrawMaterial::SLOT_REFLECTION], baseSpecular)) {
                nsCarMaterial::ReplaceTexture(material, KIND_REFLECTION, stageSpecular);
            }
        }
    }
    InitializeWheelMaterial(data, menu, wheelTexture);
    ForEachMaterial(m_body.get(), [](clDrawMaterial* material) { material->depthWrite = 1; });
}

void clDisp::InitializeWheelMaterial(clCarData const& data, bool /*menu*/, GLuint wheelTexture) {
    if (m_lod == 0 || m_lod == 1) {
        ForEachMaterial(m_tire.get(), nsCarMaterial::MakeOpaque);
        ForEachMaterial(m_wheel.get(), nsCarMaterial::MakeOpaque);
    }
    if (m_wheel != nullptr) {
        clDrawObject* const wheel = m_wheel.get();
        int swapped = nsCarMaterial::SwapTexture(wheel, KIND_DIFFUSE, data.GetWheelHighBaseTexture(),
                                                 data.GetWheelHighColorTexture());
        swapped += nsCarMaterial::SwapTexture(wheel, KIND_SPECULAR, data.GetWheelHighBaseSpecularMap(),
                                              data.GetWheelHighSpecularMap());
        swapped += nsCarMaterial::SwapTexture(wheel, KIND_REFLECTION, data.GetWheelHighBaseSpecularMap(),
                                              data.GetWheelHighSpecularMap());
        if (m_lod == 2 && wheelTexture != 0) {
            nsCarMaterial::PointTexture(wheel, KIND_DIFFUSE, data.GetWheelLowBaseTexture(), wheelTexture);
        } else if (swapped == 0) {
            nsCarMaterial::SwapTexture(wheel, KIND_DIFFUSE, data.GetWheelLowBaseTexture(), data.GetWheelLowColorTexture());
            nsCarMaterial::SwapTexture(wheel, KIND_SPECULAR, data.GetWheelLowBaseSpecularMap(),
                                       data.GetWheelLowSpecularMap());
            nsCarMaterial::SwapTexture(wheel, KIND_REFLECTION, data.GetWheelLowBaseSpecularMap(),
                                       data.GetWheelLowSpecularMap());
        }
    }
    if (m_lod == 0 && m_tire != nullptr && data.GetWheelLowBaseTexture()[0] != '\0') {
        nsCarMaterial::SwapTexture(m_tire.get(), KIND_DIFFUSE, data.GetWheelLowBaseTexture(),
                                   data.GetWheelLowColorTexture(), true, nsCarMaterial::MakeOpaque);
    }
}
