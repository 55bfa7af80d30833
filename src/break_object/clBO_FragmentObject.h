#pragma once

#include "break_object/clBO_Base.h"
#include "break_object/clBO_FragmentBase.h"

#include <functional>
#include <memory>
#include <vector>

class clDrawNode;
class clDrawObject;

// What one kind of the objects that break into pieces is made of and how it answers a hit.
struct stBOFragmentKind {
    // Builds the kind's own fragment class for a node.
    using tMakePiece = std::function<std::unique_ptr<clBO_FragmentBase>(stBOFragmentParam const&, clDrawNode*)>;

    int type = 0;
    int breakModelIndex = -1;
    int landingSound = 0;
    char const* breakModel = nullptr;  // the model whose nodes are the fragments
    char const* slowModel = nullptr;   // a model shown instead of the intact one after a slow hit
    int count = 0;
    char const* const* nodeName = nullptr;
    stBOFragmentParam const* const* record = nullptr;
    tMakePiece makeFragment;
    int fastSound = 0;
    int slowSound = 0;
    float randScale = 1.0f;           // of the table's rand_ofs in each fragment
    bool slowFourFaces = false;       // a slow hit rests on the four side faces only
    float slowRollMax = 0.0f;         // above 0: a slow hit clamps the tumbling to it
    bool slowSoundAfterBlow = false;  // the slow hit's sound after the blow, not before
    bool fastSoundLast = false;       // the fast hit's sound after the fragments start
    bool paperOnFast = false;         // newspapers burst out of a fast-hit machine
    bool breakModelStays = false;     // the pieces stay on the road once they have expired
    bool updateBlownPieces = false;   // every blown fragment moves, expired or not
};

// An object that falls apart on a fast hit: each named node of its break model becomes a
// fragment flying on its own, and the break model, drawn in world space from the hit on, shows
// them where they are. A slow hit knocks the object over whole (or the kind's slow model). The
// manager draws it through Draw once hit. Main thread only.
class clBO_FragmentObject : public clBO_Base {
public:
    static constexpr float HIT_VOLUME = 1.1f;
    static constexpr int HIT_PITCH = 1;

    clBO_FragmentObject(stBOFragmentKind kind, stEditorObjectInfo const& record, clCSVObject const& table);
    ~clBO_FragmentObject() override;

    void HitMoment(clMatrix44f const& carMatrix, clVector3f const& hitVelocity) override;
    void Update() override;
    void Draw() override;

    int GetFragmentCount() const { return m_kind.count; }
    // The fragment of the slot, null when its node is missing from the break model.
    clBO_FragmentBase* GetFragment(int i) const;
    int CountExpiredPieces() const;
    clDrawObject* breakModel() const { return m_break.get(); }
    clDrawObject* slowModel() const { return m_slow != nullptr ? m_slow.get() : model(); }

private:
    void BuildFragments(clCSVObject const& table);
    void Break(clMatrix44f const& carMatrix, clVector3f const& hitVelocity);
    void KnockOver(clMatrix44f const& carMatrix, clVector3f const& hitVelocity);

    stBOFragmentKind m_kind;
    std::unique_ptr<clDrawObject> m_break;
    std::unique_ptr<clDrawObject> m_slow;
    std::vector<std::unique_ptr<clBO_FragmentBase>> m_pieces;
};
