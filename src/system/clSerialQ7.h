#pragma once

#include "system/clSerialInterface.h"
#include "system/clSerialParam.h"

#include <string>
#include <termios.h>

// A raw, non-blocking port on one of the PC board's four serial devices. The device of port n is
// "/dev/ttySn" unless the environment variable GAME_SERIAL_PORTn names another (a pseudo-terminal
// for tests and emulators). No lock: one thread at a time uses a port.
class clSerialQ7 : public clSerialInterface {
public:
    explicit clSerialQ7(clSerialParam const& param);
    ~clSerialQ7() override;

    bool open() override;
    bool close() override;
    int send(unsigned char* buffer, int length) override;
    int receive(unsigned char* buffer, int capacity) override;

    static std::string DevicePath(int port);
    // The attributes `open` applies over those read from the device; false for a bad speed code.
    static bool BuildAttributes(clSerialParam const& param, termios& attributes);
    bool isOpen() const { return m_fd >= 0; }
    int descriptor() const { return m_fd; }

private:
    int m_fd = -1;
    clSerialParam m_param;
};
