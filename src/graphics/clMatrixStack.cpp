/*
 * Keeps a matrix stack per kind on the CPU and uploads the results to OpenGL's fixed pipeline.
 * Loads, multiplies and pushes append tagged entries; Resolve folds those after the last base or
 * push into a cached matrix. Three flags steer the work: stale means the cached matrix lags the
 * entries, changed means OpenGL has not had it yet, and combinedStale means view x model must be
 * formed again. A stale kind is always a changed one too, so SetRenderMatrix has to resolve before
 * it clears changed. The last functions cache the shader program in use, apart from the stacks.
 */
#include "graphics/clMatrixStack.h"

#include "graphics/GraphicsMisuse.h"
#include "graphics/clGLStateCalls.h"
#include "graphics/clRenderState.h"

namespace {

// A base stands for the identity and its matrix field is not read; a multiply holds one factor; a
// push holds the full product at the time of the push. Since AddMultiply puts a base into an empty
// kind, entry 0 is a base or a push while the kind has entries.
enum emEntryTag : std::uint32_t {
    ENTRY_NONE = 0,
    ENTRY_MULTIPLY = 1,
    ENTRY_PUSH = 2,
    ENTRY_BASE = 3,
};

struct stEntry {
    std::uint32_t tag = ENTRY_NONE;
    clMatrix44f matrix;
};

clMatrix44f Transposed(clMatrix44f const& m) {
    clMatrix44f t;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            t[c * 4 + r] = m[r * 4 + c];
        }
    }
    return t;
}

clMatrix44f FromFloats(float const* m) {
    clMatrix44f out;
    for (int i = 0; i < 16; ++i) {
        out[i] = m[i];
    }
    return out;
}

// Takes an int so that an enum value outside the kinds can be tested. MATRIX_MODELVIEW is 8, equal
// to TYPE_COUNT, and is refused here: this is what keeps the model-view read only.
bool ValidType(int type, char const* what) {
    if (type >= 0 && type < clMatrixStack::TYPE_COUNT) {
        return true;
    }
    ReportGraphicsMisuse(what);
    return false;
}

unsigned int g_program = 0;

}  // namespace

struct clMatrixStack::stStorage {
    emMatrixTypeID current = MATRIX_VIEW;
    bool changed[TYPE_COUNT] = {};
    bool stale[TYPE_COUNT] = {};
    int count[TYPE_COUNT] = {};
    int overflow[TYPE_COUNT] = {};  // pushes refused for want of room, each absorbed by one pop
    clMatrix44f resolved[TYPE_COUNT];
    stEntry entries[TYPE_COUNT][ENTRY_COUNT];
    bool combinedStale = false;
    clMatrix44f combined;
};

clMatrixStack::clMatrixStack() {
    sm_instance = this;
    m_storage = std::make_unique<stStorage>();
    for (auto& m : m_storage->resolved) {
        m = clMatrix44f::Identity();
    }
    m_storage->combined = clMatrix44f::Identity();
}

clMatrixStack::~clMatrixStack() = default;

void clMatrixStack::SetType(emMatrixTypeID type) {
    if (ValidType(type, "clMatrixStack::SetType: matrix type out of range")) {
        m_storage->current = type;
    }
}

emMatrixTypeID clMatrixStack::GetType() const {
    return m_storage->current;
}

void clMatrixStack::LoadIdentity() {
    LoadIdentity(m_storage->current);
}
void clMatrixStack::LoadMatrix(clMatrix44f const& m) {
    LoadMatrix(m_storage->current, m);
}
void clMatrixStack::LoadMatrix(float const* m) {
    LoadMatrix(m_storage->current, m);
}
void clMatrixStack::MultMatrix(clMatrix44f const& m) {
    MultMatrix(m_storage->current, m);
}
void clMatrixStack::MultMatrix(float const* m) {
    MultMatrix(m_storage->current, m);
}
void clMatrixStack::MultTransposeMatrix(clMatrix44f const& m) {
    MultTransposeMatrix(m_storage->current, m);
}
void clMatrixStack::MultTransposeMatrix(float const* m) {
    MultTransposeMatrix(m_storage->current, m);
}
void clMatrixStack::PushMatrix() {
    PushMatrix(m_storage->current);
}
void clMatrixStack::PopMatrix() {
    PopMatrix(m_storage->current);
}

// Rebuilds the cached matrix from the nearest base or push, not from entry 0, since a push already
// holds everything before it. Entries push P, multiply A, multiply B give P x (A x B). An empty
// kind gives the identity.
void clMatrixStack::Resolve(int type) const {
    stStorage& s = *m_storage;
    if (!s.stale[type]) {
        return;
    }
    stEntry const* const e = s.entries[type];
    int const n = s.count[type];
    int h = n - 1;
    while (h > 0 && e[h].tag != ENTRY_BASE && e[h].tag != ENTRY_PUSH) {
        --h;
    }
    if (h < 0) {
        h = 0;
    }
    clMatrix44f r = clMatrix44f::Identity();
    for (int i = h + 1; i < n; ++i) {
        r = MultiplyMatrix(r, e[i].matrix);
    }
    // The n > 0 test keeps an empty kind from reading a leftover tag in entry 0: a pop lowers
    // count without clearing entries.
    if (n > 0 && e[h].tag == ENTRY_PUSH) {
        r = MultiplyMatrix(e[h].matrix, r);
    }
    s.resolved[type] = r;
    s.stale[type] = false;
}

// Puts a base where a load restarts the kind: over the base after which only multiplies follow,
// or right after the last push marker.
void clMatrixStack::PlaceBase(int type) {
    stStorage& s = *m_storage;
    stEntry* const e = s.entries[type];
    // With entries base, multiply, push, multiply, multiply the scan stops at the push in entry 2,
    // so the base goes to entry 3 and count becomes 4. The later multiplies are overwritten or cut
    // off, while the push stays for its pop.
    int pos = s.count[type];
    int i = s.count[type] - 1;
    while (i >= 0 && e[i].tag == ENTRY_MULTIPLY) {
        --i;
    }
    if (i >= 0) {
        pos = e[i].tag == ENTRY_BASE ? i : i + 1;
    } else {
        pos = 0;  // only multiplies before: they all go, the kind restarts from the identity
    }
    if (pos >= ENTRY_COUNT) {
        // Every entry is taken by push markers: the load cannot be recorded.
        ReportGraphicsMisuse("clMatrixStack: load with all 64 entries taken by pushes");
        return;
    }
    e[pos].tag = ENTRY_BASE;
    s.count[type] = pos + 1;
    s.resolved[type] = clMatrix44f::Identity();
    s.stale[type] = false;
    s.changed[type] = true;
    if (type == MATRIX_VIEW || type == MATRIX_MODEL) {
        s.combinedStale = true;
    }
}

void clMatrixStack::LoadIdentity(emMatrixTypeID type) {
    if (ValidType(type, "clMatrixStack::LoadIdentity: matrix type out of range")) {
        PlaceBase(type);
    }
}

void clMatrixStack::LoadMatrix(emMatrixTypeID type, clMatrix44f const& m) {
    if (!ValidType(type, "clMatrixStack::LoadMatrix: matrix type out of range")) {
        return;
    }
    stStorage& s = *m_storage;
    int const n = s.count[type];
    if (n == 0 || s.entries[type][n - 1].tag != ENTRY_BASE) {
        PlaceBase(type);
    }
    AddMultiply(type, m);
}

void clMatrixStack::LoadMatrix(emMatrixTypeID type, float const* m) {
    LoadMatrix(type, FromFloats(m));
}

// Records a multiply. An empty kind starts from the identity, as OpenGL's stacks do, so its first
// multiply is recorded after a base; a kind whose entries are all taken folds the factor into its
// last multiply, which keeps the current matrix exact.
void clMatrixStack::AddMultiply(int type, clMatrix44f const& m) {
    stStorage& s = *m_storage;
    stEntry* const e = s.entries[type];
    if (s.count[type] == 0) {
        PlaceBase(type);
    }
    int const n = s.count[type];
    if (n >= ENTRY_COUNT) {
        if (e[n - 1].tag != ENTRY_MULTIPLY) {
            ReportGraphicsMisuse("clMatrixStack: multiply with all 64 entries in use");
            return;
        }
        e[n - 1].matrix = MultiplyMatrix(e[n - 1].matrix, m);
    } else {
        e[n].tag = ENTRY_MULTIPLY;
        e[n].matrix = m;
        s.count[type] = n + 1;
    }
    s.stale[type] = true;
    s.changed[type] = true;
    if (type == MATRIX_VIEW || type == MATRIX_MODEL) {
        s.combinedStale = true;
    }
    // A factor right after a base is itself the current matrix, so a plain load costs no
    // multiplication: base, A gives A at once, while a further B leaves the kind stale for
    // Resolve.
    int const now = s.count[type];
    if (now >= 2 && e[now - 2].tag == ENTRY_BASE) {
        s.resolved[type] = e[now - 1].matrix;
        s.stale[type] = false;
    }
}

void clMatrixStack::MultMatrix(emMatrixTypeID type, clMatrix44f const& m) {
    if (ValidType(type, "clMatrixStack::MultMatrix: matrix type out of range")) {
        AddMultiply(type, m);
    }
}

void clMatrixStack::MultMatrix(emMatrixTypeID type, float const* m) {
    MultMatrix(type, FromFloats(m));
}

void clMatrixStack::MultTransposeMatrix(emMatrixTypeID type, clMatrix44f const& m) {
    MultMatrix(type, Transposed(m));
}

void clMatrixStack::MultTransposeMatrix(emMatrixTypeID type, float const* m) {
    MultMatrix(type, Transposed(FromFloats(m)));
}

// Resolves first so that the push entry holds a finished matrix: PopMatrix can restore it without
// multiplying, and Resolve never has to look below it. The current matrix stays the same, so
// changed is not set.
void clMatrixStack::PushMatrix(emMatrixTypeID type) {
    if (!ValidType(type, "clMatrixStack::PushMatrix: matrix type out of range")) {
        return;
    }
    stStorage& s = *m_storage;
    int const n = s.count[type];
    if (n >= ENTRY_COUNT) {
        ReportGraphicsMisuse("clMatrixStack::PushMatrix beyond 64 entries");
        ++s.overflow[type];
        return;
    }
    Resolve(type);
    s.entries[type][n].tag = ENTRY_PUSH;
    s.entries[type][n].matrix = s.resolved[type];
    s.count[type] = n + 1;
}

// Drops everything back to and including the last push and takes its stored matrix as current. A
// pop that answers a refused push only lowers overflow; the entries and the matrix stay.
void clMatrixStack::PopMatrix(emMatrixTypeID type) {
    if (!ValidType(type, "clMatrixStack::PopMatrix: matrix type out of range")) {
        return;
    }
    stStorage& s = *m_storage;
    if (type == MATRIX_VIEW || type == MATRIX_MODEL) {
        s.combinedStale = true;
    }
    if (s.overflow[type] > 0) {
        --s.overflow[type];
        return;
    }
    stEntry const* const e = s.entries[type];
    int i = s.count[type] - 1;
    while (i >= 0 && e[i].tag != ENTRY_PUSH) {
        --i;
    }
    if (i < 0) {
        ReportGraphicsMisuse("clMatrixStack::PopMatrix without a matching push");
        return;
    }
    s.resolved[type] = e[i].matrix;
    s.stale[type] = false;
    s.changed[type] = true;
    s.count[type] = i;
}

void clMatrixStack::PushAll() {
    for (int t = 0; t < TYPE_COUNT; ++t) {
        PushMatrix(static_cast<emMatrixTypeID>(t));
    }
}

void clMatrixStack::PopAll() {
    for (int t = 0; t < TYPE_COUNT; ++t) {
        PopMatrix(static_cast<emMatrixTypeID>(t));
    }
}

clMatrix44f const& clMatrixStack::GetMatrix(emMatrixTypeID type) const {
    stStorage& s = *m_storage;
    if (type == MATRIX_MODELVIEW) {
        // Read before the two Resolve calls, which clear the stale flags.
        bool const resolvedNow = s.stale[MATRIX_VIEW] || s.stale[MATRIX_MODEL];
        Resolve(MATRIX_VIEW);
        Resolve(MATRIX_MODEL);
        if (resolvedNow || s.combinedStale) {
            s.combined = MultiplyMatrix(s.resolved[MATRIX_VIEW], s.resolved[MATRIX_MODEL]);
            s.combinedStale = false;
        }
        return s.combined;
    }
    if (!ValidType(type, "clMatrixStack::GetMatrix: matrix type out of range")) {
        static clMatrix44f const identity = clMatrix44f::Identity();
        return identity;
    }
    Resolve(type);
    return s.resolved[type];
}

void clMatrixStack::GetMatrix(float* out, emMatrixTypeID type) const {
    clMatrix44f const& m = GetMatrix(type);
    for (int i = 0; i < 16; ++i) {
        out[i] = m[i];
    }
}

// Multiplies the cached matrices as they stand, so both kinds must be resolved before the call.
// Storing the product in combined also spares the next read of the model-view the same
// multiplication.
void clMatrixStack::UploadModelView() {
    stStorage& s = *m_storage;
    s.combined = MultiplyMatrix(s.resolved[MATRIX_VIEW], s.resolved[MATRIX_MODEL]);
    s.combinedStale = false;
    glStateCalls().MatrixMode(GL_MODELVIEW);
    glStateCalls().LoadMatrixf(s.combined.data());
}

// Each upload selects its matrix mode first, and the mode of the last upload stays selected on
// return. The spare kind is not uploaded.
void clMatrixStack::SetRenderMatrix() {
    stStorage& s = *m_storage;
    clGLStateCalls& gl = glStateCalls();
    if (s.changed[MATRIX_PROJECTION]) {
        Resolve(MATRIX_PROJECTION);
        s.changed[MATRIX_PROJECTION] = false;
        gl.MatrixMode(GL_PROJECTION);
        gl.LoadMatrixf(s.resolved[MATRIX_PROJECTION].data());
    }
    if (s.changed[MATRIX_VIEW] || s.changed[MATRIX_MODEL]) {
        Resolve(MATRIX_VIEW);
        Resolve(MATRIX_MODEL);
        s.changed[MATRIX_VIEW] = false;
        s.changed[MATRIX_MODEL] = false;
        UploadModelView();
    } else if (s.combinedStale) {
        // Neither kind has changed set, hence neither is stale, and no Resolve is needed.
        UploadModelView();
    }
    for (int unit = 0; unit < 4; ++unit) {
        int const type = MATRIX_TEXTURE0 + unit;
        if (!s.changed[type]) {
            continue;
        }
        Resolve(type);
        s.changed[type] = false;
        // Goes through clRenderState when there is one, so that its record of the active unit
        // stays true; after a direct call its next SetActiveTexture could skip a needed switch.
        if (clRenderState* const rs = clRenderState::getInstance()) {
            rs->SetActiveTexture(GL_TEXTURE0 + unit);
        } else {
            gl.ActiveTexture(GL_TEXTURE0 + unit);
        }
        gl.MatrixMode(GL_TEXTURE);
        gl.LoadMatrixf(s.resolved[type].data());
    }
}

// An empty kind already stands at the identity, so only kinds with entries are marked for upload;
// a changed flag set earlier is kept. The kind chosen by SetType stays too.
void clMatrixStack::ClearMatrix() {
    stStorage& s = *m_storage;
    for (int t = 0; t < TYPE_COUNT; ++t) {
        if (s.count[t] > 0) {
            s.changed[t] = true;
        }
        s.stale[t] = false;
        s.count[t] = 0;
        s.overflow[t] = 0;
        s.resolved[t] = clMatrix44f::Identity();
    }
    s.combined = clMatrix44f::Identity();
    s.combinedStale = false;
}

int clMatrixStack::GetEntryCount(emMatrixTypeID type) const {
    return (type >= 0 && type < TYPE_COUNT) ? m_storage->count[type] : 0;
}

// The cached number is right only while programs are switched through this function or its ARB
// twin, since both compare with the same g_program.
void glpackUseProgram(unsigned int program) {
    if (program != g_program) {
        glStateCalls().UseProgram(program);
        g_program = program;
    }
}

void glpackUseProgramObjectARB(unsigned int program) {
    if (program != g_program) {
        glStateCalls().UseProgramObjectARB(program);
        g_program = program;
    }
}

unsigned int GetGLUseProgram() {
    return g_program;
}
