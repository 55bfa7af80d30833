#pragma once

#include <GL/glew.h>

class clDrawMaterial;
class clDrawObject;

// Finding and rewiring the textures of a car model's materials. A material's texture of a kind
// (diffuse, specular, reflection) is a texture-table slot (-1 for none) and the GL name bound for
// it. Main thread only.
namespace nsCarMaterial {

enum enTextureKind { KIND_DIFFUSE, KIND_SPECULAR, KIND_REFLECTION };

using SlotChooser = int (*)(clDrawMaterial const*);

// The slot choosers of SearchMaterial: a material's diffuse, specular and reflection slot.
int GetTexFunc(clDrawMaterial const* material);
int GetSpcTexFunc(clDrawMaterial const* material);
int GetRefTexFunc(clDrawMaterial const* material);

}  // namespace nsCarMaterial

// The first material of model, in material order and after previous when one is given, whose
// chosen slot holds a live texture keyed name; null when none, or for a null model or name.
clDrawMaterial* SearchMaterial(clDrawObject* model, char const* name, nsCarMaterial::SlotChooser chooser,
                               clDrawMaterial* previous);

namespace nsCarMaterial {

// Every material of model whose kind texture is keyed name gets path's texture there instead
// (GL name 0 when it cannot be had). A path containing name is skipped, since the material
// already draws that file, unless always is set. after, when given, is called with each material
// changed. Returns the number of materials changed.
int SwapTexture(clDrawObject* model, enTextureKind kind, char const* name, char const* path, bool always = false,
                void (*after)(clDrawMaterial*) = nullptr);
// Every material of model whose kind texture is keyed name gives its slot back and draws the GL
// texture instead. Returns the number of materials changed.
int PointTexture(clDrawObject* model, enTextureKind kind, char const* name, GLuint texture);
// Whether slot holds a live texture (with a GL name) keyed name; slot 0 is a slot like any other.
bool HoldsTexture(int slot, char const* name);
// The material's texture of kind given back and path's taken in its place (GL name 0 when it
// cannot be had).
void ReplaceTexture(clDrawMaterial* material, enTextureKind kind, char const* path);
// Blending and alpha testing off, so that the material draws opaque.
void MakeOpaque(clDrawMaterial* material);

}  // namespace nsCarMaterial
