#pragma once

// The operator's settings the play state reads, and the power-on time it stops and restarts
// around a clock change. The test mode installs itself here while it exists; with nothing
// installed the play state takes the factory answers (PCB ID 1, cabinet serial 1, default face
// 0) and keeps no power-on time.
class clGameSettings {
public:
    virtual ~clGameSettings() = default;

    // The PCB ID setting, 1-4.
    virtual int GetPcbId() const = 0;
    // The cabinet's serial number, carried by the ids of the players and dummies it creates.
    virtual int GetCabinetSerial() const = 0;
    // The default-face setting, 0-3.
    virtual int GetDefaultFace() const = 0;
    // Books the power-on time up to now, before the clock moves.
    virtual void SetPowerOnTimes() = 0;
    // Counts the power-on time from now on, after the clock moved.
    virtual void ResettingPowerOnTimes() = 0;

    // The settings installed, or null.
    static clGameSettings* Current();
    // Installs settings (not owned; null removes them) and returns the previous ones.
    static clGameSettings* Install(clGameSettings* settings);

    // The installed answer, or the factory one.
    static int PcbId();
    static int CabinetSerial();
    static int DefaultFace();
};
