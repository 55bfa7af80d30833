#pragma once

#include "break_object/clBO_Base.h"

#include <memory>

class clDrawObject;

// The shape shared by the kinds that swap to a break model when hit and fly off as one body (the
// bicycle, bins, cardboard box, signs, fence, telephone box): the break model from
// break_object_after/, the flight while hit and not expired, and drawing by the blink rule with
// whichever model the hit shows.
class clBO_BrokenModelObject : public clBO_Base {
public:
    static constexpr float HIT_VOLUME = 1.1f;
    static constexpr int HIT_PITCH = 1;

    clBO_BrokenModelObject(int type, stEditorObjectInfo const& record, clCSVObject const& table, int breakIndex,
                           int landing, char const* breakModelName);
    ~clBO_BrokenModelObject() override;

    void Update() override;
    void Draw() override;

    clDrawObject* breakModel() const { return m_break.get(); }
    // The model the object shows now (drawn, and moved along while it flies).
    virtual clDrawObject* ShownModel() const;

protected:
    static std::unique_ptr<clDrawObject> LoadBreakModel(char const* name);

private:
    std::unique_ptr<clDrawObject> m_break;
};
