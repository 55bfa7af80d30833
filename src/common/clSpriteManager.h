#pragma once

#include "common/clPoint2f.h"
#include "common/clPoint3f.h"
#include "data/sprite/stImageFileData.h"

#include <GL/glew.h>

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

class clSpriteRootEntry;

// The queue through which every 2-D picture reaches the screen. An owner opens a frame (begin),
// enters quad requests (entry copies each into a packet of a fixed pool), closes the frame (end
// sorts the packets by depth, larger depths first) and draws it (draw: an orthographic pass that
// merges neighbouring packets of equal render state into batches of up to 8 quads, sent through
// a ring of 16 vertex buffers).
//
// Main thread or a sequence fiber while the main thread waits; OpenGL is touched only by draw and
// the destructor. The vertex buffers are made by the first draw that has something to draw, so
// a manager can be built (and filled) before the window exists.
class clSpriteManager {
public:
    static constexpr int BATCH_QUADS = 8;
    static constexpr int RING_SIZE = 16;

    // The manager's copy of one request.
    struct stPacket {
        std::int32_t image = -1;
        std::int32_t mask_image = -1;
        clPoint3f vertex[4];
        float depth = 0.0f;
        clPoint2f uv[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};  // times the normalising size
        clPoint2f mask_uv[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
        float modulate[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        float offset[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        std::uint8_t depth_test = 0;
        std::uint8_t depth_write = 0;
        std::int32_t blend = -1;  // resolved at entry, never -1 afterwards

        // Packets of equal state may share a batch; corners, depth and coordinates never split one.
        bool sameState(stPacket const& other) const;
    };

    class clDrawBuffer;

    explicit clSpriteManager(int n);
    ~clSpriteManager();
    clSpriteManager(clSpriteManager const&) = delete;
    clSpriteManager& operator=(clSpriteManager const&) = delete;

    // Opens a frame, returning the previous frame's packets to the pool; false when one is open.
    bool begin();
    // Appends a request to the frame; false (the quad is lost for this frame) when no frame is
    // open, the pool is empty or the image id (or a mask id above 0) is not one the image
    // resources know.
    bool entry(clSpriteRootEntry& request);
    // As entry, open frame or not, at the head of the frame: drawn before everything else.
    bool entryAfter(clSpriteRootEntry& request);
    // Closes the frame and sorts it when the sort flag is set; false when none was open.
    bool end();
    // Sorts the frame list by decreasing depth (equal depths keep their entry order); false while
    // a frame is open.
    bool sort();
    void freeDrawEntry();
    // Draws the frame list. A view size below 1 selects SCREEN_W x SCREEN_H, a projection size
    // below 1 the view size. Neither opens, closes nor empties the frame.
    void draw(int viewW, int viewH, int projW, int projH);

    // The manager that sprites, faders and menus given none enter into: the graphics front
    // registers its sequence layer's manager while it exists. Null when none is registered.
    // Returns the previous one.
    static clSpriteManager* SetDefault(clSpriteManager* manager);
    static clSpriteManager* GetDefault() { return sm_default; }

    // Class-wide negate flag; returns the previous value.
    static bool setNegate(bool negate);
    static bool isNegate() { return sm_neg; }

    // Loads (or drops one user of) every image of the scene group, from the last row down.
    bool loadScene(nsImage::emSceneID scene);
    bool freeScene(nsImage::emSceneID scene);

    void setSort(bool sort) { m_sort = sort; }
    bool isOpen() const { return m_open; }
    int getCapacity() const { return static_cast<int>(m_packets.size()); }
    int getCount() const { return static_cast<int>(m_frame.size()); }
    // The packets of the frame list in drawing order (for owners' checks and tests).
    std::vector<stPacket> getPackets() const;
    int getRingIndex() const { return m_ring_index; }

private:
    bool copyIn(clSpriteRootEntry& request, stPacket& packet) const;
    bool makeBuffers();
    void setupState(int viewW, int viewH, int projW, int projH);
    void flushBatch(clDrawBuffer& buffer);
    clDrawBuffer& current();

    static inline bool sm_neg = false;
    static inline clSpriteManager* sm_default = nullptr;

    std::vector<stPacket> m_packets;
    std::list<stPacket*> m_free;   // nodes move between the lists; none is made after construction
    std::list<stPacket*> m_frame;
    std::vector<std::unique_ptr<clDrawBuffer>> m_buffers;
    int m_ring_index = 0;
    bool m_buffers_made = false;
    bool m_open = false;
    bool m_sort = true;
};
