#pragma once

#include "common/clSpriteAnimeReplace.h"
#include "common/stSpriteAnimeHeader.h"

#include <cstdint>
#include <map>
#include <vector>

class clSpriteManager;

// Play modes. The bit ANM_BACK runs a mode from the highest frame of its range down.
enum ANM : int {
    ANM_ONCE = 1,      // forward; at the end the frame stays (count 1: a still frame)
    ANM_HIDE = 2,      // forward, hidden from the start; hidden at the end
    ANM_RETURN = 3,    // forward; at the end back to the start frame, then as ANM_ONCE
    ANM_HOLD = 4,      // forward; at the end it stays on the last frame, then as ANM_ONCE
    ANM_VANISH = 5,    // forward; hidden at the end
    ANM_LOOP = 6,      // forward, repeating
    ANM_PINGPONG = 7,  // forward, then back and forth
    ANM_BACK = 0x80,
};

// Plays one .anm file as 2-D sprites: steps through a range of frames at `wait` update units
// per frame under a play mode, and draws the displayed frame's elements into a sprite manager as
// matrix sprites, placed by its own scale, rotation and position and tinted by its colour
// transform. Chosen image ids can be swapped for other images, for rows of the UV table, or for
// objects that take the element's place. It can itself take the place of another animation's
// element. Caller's thread (frame loop or a sequence fiber).
//
// Not copyable: it holds the file bytes (its own copy or a locked file-cache entry).
class clSpriteAnime : public clSpriteAnimeReplace {
public:
    // Status flags.
    static constexpr std::uint32_t STATUS_NO_DATA = 0x0001;
    static constexpr std::uint32_t STATUS_BAD_RANGE = 0x0002;
    static constexpr std::uint32_t STATUS_INVALID_MASK = 0x00FF;
    static constexpr std::uint32_t STATUS_BOUND = 0x4000;
    static constexpr std::uint32_t STATUS_HIDDEN = 0x8000;
    static constexpr int UV_FIRST = 2;
    static constexpr int UV_LAST = 383;
    static constexpr int IMAGE_FIRST = 2;
    static constexpr int IMAGE_LAST = 1618;

    // A null manager means the default sprite manager (the graphics front's sequence layer).
    explicit clSpriteAnime(clSpriteManager* manager = nullptr);
    ~clSpriteAnime();
    clSpriteAnime(clSpriteAnime const&) = delete;
    clSpriteAnime& operator=(clSpriteAnime const&) = delete;

    // Loads animation `number` of the animation table and starts it (count 0: to the last frame).
    void setAnime(int number, int mode, int start, int count, int wait);
    // Restarts the file held; nothing while the animation is not valid.
    void setAnime(int mode, int start, int count, int wait);
    // Plays a file image the caller keeps (neither copied nor locked); size is its length.
    void setAnime(void const* data, int size, int mode, int start, int count, int wait);

    void update();
    // The step of update without latching the displayed frame.
    void anime();
    void draw();
    void loadSprite();
    void freeSprite();

    void setImageReplace(int from, int to);
    void setImageReplaceUV(int from, int uvRow);
    void setImageReplace(int from, clSpriteAnimeReplace* object);

    void setScale(float x, float y) override;
    void setPosition(float x, float y) override;
    void setPosition(float x, float y, float z);
    void setZ(float z) override;
    void setRotate(float radians);
    void setColorTransform(int mulR, int mulG, int mulB, int mulA, int addR, int addG, int addB, int addA) override;
    void setAnimeSkipFrame(bool on) { m_skip_frame = on; }

    bool isBound() const { return (m_status & STATUS_BOUND) != 0; }
    void clrBound() { m_status &= ~STATUS_BOUND; }
    bool isHidden() const { return (m_status & STATUS_HIDDEN) != 0; }
    void stop();

    explicit operator bool() const { return (m_status & STATUS_INVALID_MASK) == 0; }
    int getFrames() const;
    int getFrame() const;
    // The frame draw shows (0 when not valid).
    int getDispFrame() const;
    std::uint32_t getStatus() const { return m_status; }
    int getMode() const { return m_mode; }
    int getAnimeNumber() const { return m_number; }
    // What an element of this image id draws after the replacements: an image id, -k for UV row k.
    int getImageReplace(int image) const { return resolve(image); }
    float getPositionX() const { return m_x; }
    float getPositionY() const { return m_y; }

    clSpriteManager* getSpriteManager() const { return m_manager; }
    void setSpriteManager(clSpriteManager* manager);

private:
    enum emLoad { LOAD_NO_BYTES, LOAD_REFUSED, LOAD_OK };

    bool valid() const { return static_cast<bool>(*this); }
    // Takes the file's bytes from the file cache (locked) or the disk (copied) and checks them.
    emLoad loadFile(int number);
    void letGo();
    void start(int mode, int start, int count, int wait);
    void step();
    bool backward() const { return (m_mode & ANM_BACK) != 0; }
    // The image id an element's id resolves to through the image map (-k: UV row k).
    int resolve(int image) const;
    template <typename Visit>
    void forEachElement(Visit&& visit) const;

    clSpriteManager* m_manager = nullptr;
    int m_number = 0;
    bool m_owned = false;  // the bytes are m_copy; otherwise a locked file-cache entry (or none)
    std::vector<std::uint8_t> m_copy;
    std::uint8_t const* m_bytes = nullptr;
    stSpriteAnimeHeader m_header;
    int m_mode = ANM_HIDE;
    std::uint32_t m_status = STATUS_NO_DATA;
    int m_start = 0;
    int m_range = 0;
    int m_wait = 1;  // update units per frame
    bool m_skip_frame = true;
    int m_disp_frame = 0;
    int m_frame = 0;
    int m_remain = 0;
    float m_timer = 0.0f;
    float m_scale_x = 1.0f;
    float m_scale_y = 1.0f;
    float m_rotate = 0.0f;
    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_z = 0.0f;  // sprite depth
    int m_mul[4] = {256, 256, 256, 256};
    int m_add[4] = {0, 0, 0, 0};
    std::map<int, int> m_image_map;
    std::map<int, clSpriteAnimeReplace*> m_object_map;
};
