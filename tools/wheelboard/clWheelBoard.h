#pragma once

// An emulated force-feedback wheel board: takes the host's bytes as they arrive on the line and
// returns the bytes it answers with. Its drive power comes from outside (the I/O board's output);
// powered, it reports "C01" once and answers each 10-byte command with the wheel's position
// ('H', high byte, low byte); unpowered, it reports "C06" once and answers commands with "C06".
// A script can turn the wheel, raise any error code, put raw bytes on the line or silence it.
// Every public call is safe from any thread.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

struct stWheelCommand {
    int center = 0;           // 0 to 1023 (bytes 2 and 3)
    std::uint8_t spring = 0;  // byte 4
    std::uint8_t viscosity = 0;  // byte 6
    std::int8_t reflect = 0;  // byte 8
    std::vector<std::uint8_t> bytes;  // the 10 bytes as received
};

class clWheelBoard {
public:
    static constexpr int COMMAND_SIZE = 10;

    // The host's wire bytes in, the board's answer bytes out (nothing when no answer is due).
    std::vector<std::uint8_t> receive(std::uint8_t const* bytes, std::size_t count);
    // The drive power as the I/O board sets it; a change queues the board's "C01" or "C06".
    void setPower(bool on);
    // Reports that are due without a command (power changes, raised errors, raw bytes); taken once.
    std::vector<std::uint8_t> takeReports();

    void setPosition(int position);  // 0 to 1023, as the wheel's sensor reads it
    // Reports a board error code ("E02" ... "E20", or any three characters) at once, in place of
    // the next answer; with `sticky`, every later command is answered with it as well.
    void raiseError(std::string const& code, bool sticky = false);
    void clearError();
    void putRaw(std::vector<std::uint8_t> bytes);  // raw bytes on the line, at once
    void setSilent(bool silent);  // answers and reports nothing at all

    bool powered() const;
    int commands() const;  // whole commands received
    stWheelCommand lastCommand() const;
    std::vector<stWheelCommand> history() const;  // every command received, oldest first
    int discardedBytes() const;  // bytes that did not belong to a command

private:
    std::vector<std::uint8_t> Answer();

    mutable std::mutex m_mutex;
    std::vector<std::uint8_t> m_pending;  // host bytes not yet taken as a command
    std::vector<std::uint8_t> m_reports;
    std::vector<stWheelCommand> m_history;
    std::string m_sticky_error;
    bool m_power = false;
    bool m_silent = false;
    int m_position = 511;
    int m_discarded = 0;
};
