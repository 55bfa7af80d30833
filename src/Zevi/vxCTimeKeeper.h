#pragma once

#include <cstdint>
#include <vector>

namespace vx {

// The race timer, the checkpoint lines and every grid slot's odometer and goal time, and the
// player's split times. Stepped once per race step after every car's odometer was registered.
class CTimeKeeper {
public:
    static constexpr float NO_TIME = 3.40282347e38f;  // largest finite float: no goal time yet
    static constexpr float TIME_VALID = 1e6f;          // s; a time above it is none

    void Init(float const* odometers, float const* times, int count, int slots);
    // slot's odometer of this step, whole mm; a slot outside the grid is ignored.
    void RegistOdo(int slot, int odometer);
    void DriveExtend();
    void DriveGoal();
    void DriveSplit(int slot);
    void DriveTimer(bool running);
    // The pending extension time; cleared by the call.
    float GetExtendTime();
    static float Sub_GetLineCrossRate(float odometer, float previous, float line);
    void End();
    void Print() const;

    int GetCheckPointNum() const { return nCheckPoint; }
    float GetCheckPointOdo(int i) const;
    float GetCheckPointTime(int i) const;
    float GetTimer() const { return fTimer; }
    int GetSplitCount() const { return nSplit; }
    float GetSplitTime(int i) const;
    int GetSlotNum() const { return nSlot; }
    float GetGoalTime(int slot) const;
    float GetOdo(int slot) const;
    float GetOdoPrev(int slot) const;

private:
    int nCheckPoint = 0;
    std::vector<float> fCheckOdoAry;   // mm; the last is the goal
    std::vector<float> fCheckTimeAry;  // s granted at each line; the first is the initial rest
    float fTimer = 0.0f;               // s of race time
    // The timer summed in double precision: a long race keeps the exact total of its step times
    // instead of the drift of thousands of rounded float additions.
    double dTimer = 0.0;
    std::vector<float> fSplitAry;      // s; split 0 is 0
    int nSplit = 1;
    int nNextExtend = 1;
    float fExtendTime = 0.0f;
    int nSlot = 0;
    std::vector<float> fGoalTimeAry;   // s
    std::vector<float> fOdoAry;        // mm
    std::vector<float> fOdoPrevAry;    // mm

    float CrossTime(float odometer, float previous, float line) const;
};

}  // namespace vx
