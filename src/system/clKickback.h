#pragma once

#include "common/teSingleton.h"

#include <string>

// Driver of the force-feedback wheel board and the lamps.
//
// Stand-in until the wheel board's protocol exists: it exists only where something creates it
// (tests), and reports the error text it is given.
class clKickback : public teSingleton<clKickback> {
public:
    clKickback();
    ~clKickback();

    // One board tick of the wheel driver; the stand-in has no wheel board to drive.
    void exec() {}

    // The wheel's current error text, empty when there is none.
    std::string const& getErrorString() const { return m_error; }
    void setErrorString(std::string error) { m_error = std::move(error); }

private:
    std::string m_error;
};
