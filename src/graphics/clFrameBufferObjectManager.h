#pragma once

#include "common/teSingleton.h"
#include "graphics/clFrameBufferObject.h"
#include "graphics/emFrameBufferID.h"
#include "graphics/stFrameBufferObjectParam.h"

#include <memory>
#include <vector>

// Owns the game's fourteen frame buffers, made once from the parameter table when the manager is
// created and kept until it is destroyed. Users reach them through views by id.
class clFrameBufferObjectManager : public teSingleton<clFrameBufferObjectManager> {
public:
    clFrameBufferObjectManager();
    ~clFrameBufferObjectManager();
    clFrameBufferObjectManager(clFrameBufferObjectManager const&) = delete;
    clFrameBufferObjectManager& operator=(clFrameBufferObjectManager const&) = delete;

    // The managed frame buffer id, or null for an id outside 0..13.
    clFrameBufferObject* getFrameBuffer(int id) const;
    int getCount() const { return static_cast<int>(m_buffers.size()); }

private:
    std::vector<std::unique_ptr<clFrameBufferObject>> m_buffers;
};

// The parameter table may be changed only before the manager exists. Set copies param into row
// id and returns true; it returns false and changes nothing for an id outside 0..13 or once the
// manager exists. Get returns row id, or null in the same cases.
bool SetFramBufferObjectParam(emFrameBufferID id, stFrameBufferObjectParam const& param);
stFrameBufferObjectParam* GetFramBufferObjectParam(emFrameBufferID id);
