#pragma once

// A serial port: opened, closed, written and read without ever blocking.
class clSerialInterface {
public:
    virtual ~clSerialInterface() = default;
    virtual bool open() = 0;
    virtual bool close() = 0;
    // Bytes written or read, 0 when the call would block, -1 when the port is closed or failed.
    virtual int send(unsigned char* buffer, int length) = 0;
    virtual int receive(unsigned char* buffer, int capacity) = 0;
};
