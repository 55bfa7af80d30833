#pragma once

#include "common/stGroundCollFile.h"
#include "common/stVector3.h"

#include <cstdint>
#include <string>
#include <vector>

enum enGameCourseId : int32_t;

// Ground and wall collision on the course: what ground lies under a point (height, normal,
// surface attribute) in the two installed layers of a race, and, as an object that follows one
// moving point, where its movement crosses a wall and how it is pushed back, reflected or slid.
//
// The layers are views of the ground files that start-up read and checked; every face and wall
// is read from the file bytes through bounds-checked accessors. All coordinates are world units
// (100 mm), x and z horizontal, y up. Main thread only: the installed layers are shared state.
class clGroundColl {
public:
    enum emGroundLayerId : int32_t {
        LAYER_HIT = 0,
        LAYER_DROP_SHADOW = 1,
        LAYER_COUNT = 2,
    };

    // The ground files of the courses 1 to 4: hit layer, then drop-shadow layer (New York has no
    // drop-shadow file).
    static constexpr char const* FILE_NAME[4][2] = {
        {"data/hit/grd_chi_HIT.bin", "data/hit/grd_chi_drop_shadow.bin"},
        {"data/hit/grd_lon_HIT.bin", "data/hit/grd_lon_drop_shadow.bin"},
        {"data/hit/grd_san_HIT.bin", "data/hit/grd_san_drop_shadow.bin"},
        {"data/hit/grd_ny_HIT.bin", "data/hit/grd_ny_drop_shadow.bin"},
    };

    // Checks a loaded ground file and makes the view the queries read. False, with the reason,
    // when the file is too short, its grid is unusable, an offset or count in it points outside
    // it or its cell table does not end; the view is then left as it was.
    static bool mapping(std::vector<uint8_t> const& file, stGroundCollFile* view,
                        std::string* error);

    // Installs the two layers of a race; null removes a layer. The views must outlive their use.
    static void setGround(stGroundCollFile const* hit, stGroundCollFile const* shadow);
    static stGroundCollFile const* getGround(int layer);

    // The first face under (x, z) gives the height of its plane there, its normal and attribute;
    // false, outputs unchanged, when the layer is not installed or there is no such face.
    // normal and attribute may be null.
    static bool chkPoint(emGroundLayerId layer, stVector3 const* point, float* height,
                         stVector3* normal, uint32_t* attribute);
    // The highest surface at or below the point raised by margin; when every surface under the
    // point lies above it, the nearest of them, with *fallback set. The height is -100000 when
    // nothing is found on an installed layer. normal, attribute and fallback may be null.
    static bool chkPointHeightDifference(emGroundLayerId layer, stVector3 const* point,
                                         float margin, float* height, stVector3* normal,
                                         uint32_t* attribute, bool* fallback);
    // As chkPoint without the attribute, but only the first face whose bounding rectangle holds
    // (x, z) is tried.
    static bool chkPoint2(emGroundLayerId layer, stVector3 const* point, float* height,
                          stVector3* normal);
    static bool chkPointC(emGroundLayerId layer, stVector3 const* point, float* height,
                          stVector3* normal);
    // Whether the movement from `from` to `to` runs into a wall; on a hit, where (its y on the
    // ground of the layer) and the wall's normal.
    static bool chk2Point(emGroundLayerId layer, stVector3 const* from, stVector3 const* to,
                          stVector3* hit, stVector3* normal);
    // The 3 x 3 cells around (x, z), row by row; null where a cell lies outside the grid or the
    // layer is not installed.
    static void getBlock(float x, float z, int layer, stGroundColl const** out);
    // Stores the wall height and returns the previous one.
    static float setWallHigh(float high);
    // Adds every wall face (negative attribute) of the hit layer to the plane hit manager as a
    // triangle; the number added, -1 without a manager.
    static int createWall();
    // Opens and closes the course's two ground file names; changes nothing.
    static void ReadGround(enGameCourseId course);

    // The cell of the layer that holds (x, z), or null outside the grid. Truncation toward zero
    // puts points up to one cell before the grid's lower edge into column or row 0.
    static stGroundColl const* findCell(stGroundCollFile const& view, float x, float z);
    // Whether the face holds (x, z), bounds and edges included.
    static bool holds(stGroundCollPlane const& face, float x, float z);
    // The plane's y at (x, z) for a point at height y; y itself when b is 0.
    static float faceHeight(stGroundCollPlane const& face, float x, float y, float z);

    explicit clGroundColl(float x = 0.0f, float y = 0.0f, float z = 0.0f);
    void init(float x, float y, float z);
    // Moves on to a new position (the current one becomes the previous); whether it has ground.
    bool setPosition(float x, float y, float z);
    // Whether the movement from the previous to the current position crosses a wall; the hit
    // point and the wall's normal are kept.
    bool chkWall();
    // Reflects the movement off the last wall hit: out is the unit direction back from it.
    bool reflect(stVector3* out);
    // Pushes the point 2 units back off the last wall hit (back to the previous position when
    // that has no ground); whether it is on ground.
    bool stop();
    // Pushes the point back, moves it one unit along the wall and pushes it back again: 1 or 0
    // for whether it ends on ground, or the index of the current slot when it ends where the
    // previous position is.
    int slide();
    void chkGround_(float x, float y, float z);
    bool chkBlockWall_(stGroundColl const* cell, stLine const* line);
    bool chkPlaneWall_(stGroundCollPlane const* face, stLine const* line);
    static bool chkLineCross_(float x0, float z0, float x1, float z1, float x2, float z2, float x3,
                              float z3, stVector3* out);

    float getPosX() const { return cur().x; }
    float getPosY() const { return cur().y; }
    float getPosZ() const { return cur().z; }
    stVector3 getPos() const { return {cur().x, cur().y, cur().z}; }
    bool getFlag() const { return cur().onGround; }
    stGroundCollPlane const* getGrdPlane() const { return cur().hasFace ? &cur().face : nullptr; }
    int32_t getGrdAtrb() const { return cur().hasFace ? cur().face.attribute : 0; }
    stVector3 getWallHitPos() const { return m_wallHit; }
    stVector3 getWallNormal() const { return m_wallNormal; }
    float getReflectPower() const { return m_reflectPower; }
    stVector3 getRetVec() const { return m_retVec; }

private:
    struct stSlot {
        stGroundColl const* cell = nullptr;
        bool hasFace = false;
        stGroundCollPlane face;
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        bool onGround = false;
    };

    stSlot& cur() { return m_slot[m_current]; }
    stSlot const& cur() const { return m_slot[m_current]; }
    stSlot& prev() { return m_slot[1 - m_current]; }
    void groundStep(stSlot& slot, float x, float y, float z);
    bool wallOfSlot(stSlot const& slot, stLine const& movement);
    bool pushBack();

    stSlot m_slot[2];
    stVector3 m_wallNormal;  // unit, y always 0
    stVector3 m_wallHit;     // x and z of the last wall hit
    int32_t m_current = 0;
    float m_reflectPower = 0.0f;
    stVector3 m_retVec;  // correction of the current position by the last response, y 0

    static stGroundCollFile const* sm_headlist[LAYER_COUNT];
    static float sm_high_y;
};
