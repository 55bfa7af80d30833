#pragma once

#include "common/clMatrix44f.h"
#include "common/teSingleton.h"

#include <cstdint>
#include <memory>

// The kinds of matrix the stack keeps. The model-view is read only: the product view x model.
enum emMatrixTypeID {
    MATRIX_PROJECTION = 0,
    MATRIX_VIEW = 1,
    MATRIX_MODEL = 2,
    MATRIX_TEXTURE0 = 3,
    MATRIX_TEXTURE1 = 4,
    MATRIX_TEXTURE2 = 5,
    MATRIX_TEXTURE3 = 6,
    MATRIX_SPARE = 7,
    MATRIX_MODELVIEW = 8,
};

// Deferred matrix stacks in place of OpenGL's own. Loads, multiplies, pushes and pops only record
// entries; products are formed when a matrix is read, and SetRenderMatrix uploads to the fixed
// pipeline only the kinds that changed since the last upload. Each kind holds 64 entries.
class clMatrixStack : public teSingleton<clMatrixStack> {
public:
    static constexpr int TYPE_COUNT = 8;
    static constexpr int ENTRY_COUNT = 64;

    clMatrixStack();
    ~clMatrixStack();
    clMatrixStack(clMatrixStack const&) = delete;
    clMatrixStack& operator=(clMatrixStack const&) = delete;

    void SetType(emMatrixTypeID type);
    emMatrixTypeID GetType() const;

    void LoadIdentity();
    void LoadMatrix(clMatrix44f const& m);
    void LoadMatrix(float const* m);
    void MultMatrix(clMatrix44f const& m);
    void MultMatrix(float const* m);
    void MultTransposeMatrix(clMatrix44f const& m);
    void MultTransposeMatrix(float const* m);
    void PushMatrix();
    void PopMatrix();

    void LoadIdentity(emMatrixTypeID type);
    void LoadMatrix(emMatrixTypeID type, clMatrix44f const& m);
    void LoadMatrix(emMatrixTypeID type, float const* m);
    void MultMatrix(emMatrixTypeID type, clMatrix44f const& m);
    void MultMatrix(emMatrixTypeID type, float const* m);
    void MultTransposeMatrix(emMatrixTypeID type, clMatrix44f const& m);
    void MultTransposeMatrix(emMatrixTypeID type, float const* m);
    void PushMatrix(emMatrixTypeID type);
    void PopMatrix(emMatrixTypeID type);

    void PushAll();
    void PopAll();

    // The current matrix of a kind (0 to 7) or the model-view (8); valid until that kind changes.
    clMatrix44f const& GetMatrix(emMatrixTypeID type) const;
    void GetMatrix(float* out, emMatrixTypeID type) const;

    void SetRenderMatrix();
    void ClearMatrix();

    // Entries in use for a kind (0 for a kind out of range).
    int GetEntryCount(emMatrixTypeID type) const;

private:
    struct stStorage;
    void Resolve(int type) const;
    void PlaceBase(int type);
    void AddMultiply(int type, clMatrix44f const& m);
    void UploadModelView();

    std::unique_ptr<stStorage> m_storage;
};

// The program cache: glUseProgram only when the program differs from the one in use.
void glpackUseProgram(unsigned int program);
void glpackUseProgramObjectARB(unsigned int program);
unsigned int GetGLUseProgram();
