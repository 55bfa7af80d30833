/*
 * Turns the named nodes of a break model into fragments and decides what a hit does to them. The
 * constructor loads the models and gives each fragment a pointer to its node's matrix. HitMoment
 * then launches the fragments on a fast hit or blows the object whole on a slow one, Update moves
 * whatever was launched, and Draw chooses the model to show. The node matrices are the shared
 * state: they hold world placements from construction on, so a fast hit must also set worldMatrix
 * to identity.
 */
#include "break_object/clBO_FragmentObject.h"

#include "draw/DrawSwitches.h"
#include "draw/clDrawNode.h"
#include "draw/clDrawObject.h"
#include "draw/enCourseId.h"
#include "effects/clDestroyEffectManager.h"

#include <cstdio>
#include <utility>

namespace {

std::unique_ptr<clDrawObject> LoadBreakModel(char const* name) {
    char path[256];
    std::snprintf(path, sizeof path, "data/model/effect/break_object_after/%s.bin", name);
    return std::make_unique<clDrawObject>(path, false, true, false, COURSE_ID_NONE);
}

}  // namespace

clBO_FragmentObject::clBO_FragmentObject(stBOFragmentKind kind, stEditorObjectInfo const& record, clCSVObject const& table)
    : clBO_Base(kind.type, record, table), m_kind(std::move(kind)) {
    breakModelIndex = m_kind.breakModelIndex;
    landingSound = m_kind.landingSound;
    m_break = LoadBreakModel(m_kind.breakModel);
    if (m_kind.slowModel != nullptr) {
        m_slow = LoadBreakModel(m_kind.slowModel);
        FollowWorld(m_break.get());
        FollowWorld(m_slow.get());
    }
    // Needs m_break loaded, because the fragments are looked up among its nodes.
    BuildFragments(table);
    FollowWorld(m_break.get());
}

// The fragments point into the break model: they go first, then the break model, then the slow one.
clBO_FragmentObject::~clBO_FragmentObject() {
    m_pieces.clear();
    m_break.reset();
    m_slow.reset();
}

void clBO_FragmentObject::BuildFragments(clCSVObject const& /*table*/) {
    stPimpl const& p = param();
    // Slots start null and stay so when the name, node or record is missing, so slot i keeps
    // matching row i of the kind's tables.
    m_pieces.resize(static_cast<std::size_t>(m_kind.count));
    for (int i = 0; i < m_kind.count; ++i) {
        char const* const name = m_kind.nodeName != nullptr ? m_kind.nodeName[i] : nullptr;
        clDrawNode* const node = name != nullptr ? m_break->getNamedNode2(name) : nullptr;
        if (node == nullptr || m_kind.record == nullptr || m_kind.record[i] == nullptr) continue;
        // A copy, because the row is const and serves every object of the kind; the spread and
        // weight set by Box give way to this object's own parameters.
        stBOFragmentParam copy = *m_kind.record[i];
        copy.randOfs = p.randOfs * m_kind.randScale;
        copy.weight = p.weight;
        copy.flags |= clBO_FragmentBase::FLAG_GROUNDED;
        copy.restMatrix = node->getBaseMatrix();
        copy.nodeMatrix = node->getMatrix();
        // The node holds its world placement from here on: its rest placement carried by the object's.
        *node->getMatrix() = MultiplyMatrix(worldMatrix, *node->getBaseMatrix());
        clMatrix44f const& placed = *node->getMatrix();
        copy.position = clVector3f(placed[12], placed[13], placed[14]);
        std::unique_ptr<clBO_FragmentBase> piece = m_kind.makeFragment(copy, node);
        // The record has no fields for these, so they are set once the fragment exists. The
        // vertical limits are symmetric: a blowYMax of 2 gives -2 to 2.
        piece->blowOfsXZ = p.blowXZ;
        piece->speedOfs = p.speedOfs;
        piece->speedReduce = p.speedReduce;
        piece->reflect = p.reflect;
        piece->rollMax = rollMax;
        piece->rollMin = rollMin;
        piece->blowYMax = p.blowYMax;
        piece->blowYMin = -p.blowYMax;
        m_pieces[static_cast<std::size_t>(i)] = std::move(piece);
    }
}

clBO_FragmentBase* clBO_FragmentObject::GetFragment(int i) const {
    if (i < 0 || i >= static_cast<int>(m_pieces.size())) return nullptr;
    return m_pieces[static_cast<std::size_t>(i)].get();
}

// Empty slots add nothing, so the result equals the kind's count only when every slot holds an
// expired fragment.
int clBO_FragmentObject::CountExpiredPieces() const {
    int expired = 0;
    for (auto const& piece : m_pieces) expired += piece != nullptr && piece->IsExpired() ? 1 : 0;
    return expired;
}

// The fast test comes first. A hit that is neither fast nor flagged slow launches nothing and
// plays no sound, though a kind with a slow model still gets FLAG_BROKEN_MODEL.
void clBO_FragmentObject::HitMoment(clMatrix44f const& carMatrix, clVector3f const& hitVelocity) {
    if (IsFastHit()) {
        Break(carMatrix, hitVelocity);
    } else if (m_kind.slowModel != nullptr) {
        flags |= FLAG_BROKEN_MODEL;
        if ((flags & FLAG_SLOW_HIT) != 0) KnockOver(carMatrix, hitVelocity);
    } else if ((flags & FLAG_SLOW_HIT) != 0) {
        KnockOver(carMatrix, hitVelocity);
    }
}

void clBO_FragmentObject::Break(clMatrix44f const& carMatrix, clVector3f const& hitVelocity) {
    if (m_kind.paperOnFast) RequestDebris(clDestroyEffectManager::DEBRIS_PAPER, carMatrix, hitVelocity);
    if (!m_kind.fastSoundLast) PlaySound(m_kind.fastSound);
    flags |= FLAG_IN_PIECES | FLAG_BROKEN_MODEL;
    for (auto const& piece : m_pieces) {
        if (piece != nullptr) piece->SetBlowPower(carMatrix, hitVelocity);
    }
    // The nodes hold world placements now, so the break model is drawn with no object matrix.
    worldMatrix = clMatrix44f::Identity();
    if (m_kind.fastSoundLast) PlaySound(m_kind.fastSound);
}

// The face count and roll limit are set before SetBlowPower so that they are in place when the
// blow starts. A slowRollMax of 0 leaves rollMax as it was.
void clBO_FragmentObject::KnockOver(clMatrix44f const& carMatrix, clVector3f const& hitVelocity) {
    if (m_kind.slowFourFaces) faceCount = 4.0f;
    if (m_kind.slowRollMax > 0.0f) rollMax = m_kind.slowRollMax;
    if (!m_kind.slowSoundAfterBlow) PlaySound(m_kind.slowSound);
    SetBlowPower(carMatrix, hitVelocity);
    if (m_kind.slowSoundAfterBlow) PlaySound(m_kind.slowSound);
}

void clBO_FragmentObject::Update() {
    if (!IsHit()) return;
    if (IsFastHit()) {
        for (auto const& piece : m_pieces) {
            if (piece == nullptr) continue;
            // With updateBlownPieces a blown fragment keeps moving after it expires; otherwise
            // expiry stops it.
            bool const moves = m_kind.updateBlownPieces ? piece->IsBlown() : !piece->IsExpired();
            if (moves) piece->BlowAction();
        }
        FollowWorld(m_break.get());
    } else if ((flags & FLAG_SLOW_HIT) != 0 && !IsExpired()) {
        BlowAction();
        FollowWorld(slowModel());
    }
}

void clBO_FragmentObject::Draw() {
    if (IsFastHit()) {
        // With a count of 2 the break model is drawn while 0 or 1 fragments have expired and
        // vanishes at 2, unless breakModelStays is set.
        if (m_kind.breakModelStays || CountExpiredPieces() < m_kind.count) {
            // The pieces' nodes hold their world placements: their matrices must be applied.
            bool const posture = SetCalcPostureMatrix(true);
            // The switch outlives this call, so its former value is put back right after the draw.
            m_break->draw(true, true, true);
            SetCalcPostureMatrix(posture);
        }
    }
    // A hit without FLAG_SLOW_HIT has no whole model to show; only unhit and slowly hit objects go
    // on.
    if (IsHit() && (flags & FLAG_SLOW_HIT) == 0) return;
    if (!IsLifeVisible()) return;
    clDrawObject* const shown = IsHit() ? slowModel() : model();
    if (shown != nullptr) shown->draw(true, true, true);
}
