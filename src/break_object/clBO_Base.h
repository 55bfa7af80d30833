#pragma once

#include "common/clMatrix44f.h"
#include "common/clVector3f.h"

#include <cstdint>
#include <memory>
#include <string>

class clCSVObject;
class clDestroyEffectManager;
class clDrawObject;
struct SInfoCarHit;
struct stEditorObjectInfo;

// The base of every breakable roadside object: its type and whole model, its tuning line of
// break_object.csv, its hit outline and the two outline tests against a car, its flag word, light
// index and life counter, and the flight that makes a hit object tumble, bounce and settle on the
// course's ground. The manager tests the object, calls HitMoment once after a hit, Update every
// frame, and draws it; each kind decides in HitMoment what a hit does. Main thread only.
class clBO_Base {
public:
    static constexpr uint32_t FLAG_HIT = 0x04;
    static constexpr uint32_t FLAG_GROUNDED = 0x20;
    static constexpr uint32_t FLAG_SLOW_HIT = 0x40;
    static constexpr uint32_t FLAG_FAST_HIT = 0x80;
    static constexpr uint32_t FLAG_BROKEN_MODEL = 0x200;
    static constexpr uint32_t FLAG_IN_PIECES = 0x400;
    static constexpr uint32_t FLAG_EXPIRED = 0x20000000;

    static constexpr int TYPE_COUNT = 31;  // whole models 0..30
    static constexpr int LIFE_FRAMES = 60;
    static constexpr int BLINK_FRAMES = 30;
    static constexpr float GATE_DISTANCE_SQ = 20000.0f;  // squared, in x and z
    // A weight of 0 or less (no table line) would divide the blow by zero.
    static constexpr float DEFAULT_WEIGHT = 1.0f;
    static constexpr char const* TABLE_PATH = "data/csv/break_object/break_object.csv";
    static char const* const OBJECT_NAME[TYPE_COUNT];

    // The tuning values of one object's line of the parameter table.
    struct stPimpl {
        float rollMax = 0.0f;
        float rollMin = 0.0f;
        float blowYMax = 1.5f;
        float blowYMin = -1.5f;
        float blowXZ = 0.0f;
        float slopeBlowY = 0.15f;
        float speedOfs = 0.0f;
        float speedReduce = 0.0f;
        float reflect = 0.0f;
        float randOfs = 0.0f;
        float weight = 0.0f;
        float height = 0.0f;
        float hitCorrect = 1.0f;
        std::string name = "none";
        clVector3f box[8];
        clVector3f hitBox[4];
        clVector3f normal[6] = {{0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f},
                                {0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};

        // Fills the record from the object's line; false when the type is negative or the table
        // was not read (the record keeps its defaults). Missing keys or lines keep defaults too.
        bool loadCSVParam(clCSVObject const& table, int type);
        void setInitParam();
        void computeHitBox();
    };

    clBO_Base(int type, stEditorObjectInfo const& record, clCSVObject const& table);
    virtual ~clBO_Base();
    clBO_Base(clBO_Base const&) = delete;
    clBO_Base& operator=(clBO_Base const&) = delete;

    virtual void HitMoment(clMatrix44f const& carMatrix, clVector3f const& carVelocity) = 0;
    virtual void Update() = 0;
    virtual void Draw() {}

    // Clamps the type to 0..30, keeps it and returns it: the object's entry of the model table.
    int GetModelIndex();
    bool CheckCollision1(clVector3f const& carPosition, SInfoCarHit const& car);
    bool CheckCollision2(clVector3f const& carPosition, SInfoCarHit const& car);
    void SetBlowPower(clMatrix44f const& carMatrix, clVector3f const& carVelocity);
    void AdjustBlowY(clMatrix44f const& carMatrix, clVector3f const& carVelocity);
    void BlowAction();
    void DrawHitVertexInfo() const;

    // Drawn while the life counter is above 30 or odd: a blown object blinks out.
    bool IsLifeVisible() const { return lifeCount > BLINK_FRAMES || (lifeCount & 1) != 0; }
    bool IsHit() const { return (flags & FLAG_HIT) != 0; }
    bool IsExpired() const { return (flags & FLAG_EXPIRED) != 0; }
    bool IsFastHit() const { return (flags & FLAG_FAST_HIT) != 0; }
    clVector3f WorldPosition() const { return clVector3f(worldMatrix[12], worldMatrix[13], worldMatrix[14]); }
    stPimpl& param() { return *m_param; }
    stPimpl const& param() const { return *m_param; }
    clDrawObject* model() const { return m_model.get(); }

    uint32_t flags = FLAG_GROUNDED;
    int32_t lightIndex = -1;
    int32_t landingSound = 0;
    int32_t type = 0;
    int32_t breakModelIndex = -1;
    int32_t bounceCount = 0;
    int32_t lifeCount = LIFE_FRAMES;
    float slopeBlowY = 0.0f;
    float weight = 0.0f;
    float height = 0.0f;
    float rollRate = 1.0f;
    float rollMax = 0.0f;
    float rollMin = 0.0f;
    float faceCount = 6.0f;
    float blowYRate = 0.02f;
    clMatrix44f worldMatrix;
    clVector3f position;
    clVector3f velocity;
    clVector3f rollAxis;
    clVector3f worldHitOutline[4];

    // Tests: the debris manager the objects ask instead of the effect manager's. Null in the game.
    static inline clDestroyEffectManager* sm_debris = nullptr;

protected:
    // The debris manager of the race's effect manager (or the tests' one); null without one.
    static clDestroyEffectManager* DebrisManager();
    // Asks for debris at the object with the hit's velocity, the car's matrix and its light index.
    void RequestDebris(int debrisType, clMatrix44f const& carMatrix, clVector3f const& hitVelocity) const;
    // Keys one of the object's sounds on through the object sound manager, when there is one.
    static void PlaySound(int sound);
    // Puts the drawable's animation a frame on and places it at the object's world matrix.
    void FollowWorld(clDrawObject* drawable) const;
    // Copies a broken shape over the hit box (corners 0-3 bottom, 4-7 top; six face normals).
    void SetBox(float const (&corners)[8][3], float const (&normals)[6][3]);

private:
    void ClampBlowY();
    void Tumble(float frames);
    bool Settle(float frames);
    float LyingFaceDot(clVector3f const& groundNormal) const;

    std::unique_ptr<stPimpl> m_param;
    std::unique_ptr<clDrawObject> m_model;
};
