#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// Tells the cabinet link whether another machine on the LAN answers for this cabinet's own IPv4
// address. The ARP probing is done by the script "./data/arping.sh", started in the background
// when the checker is made and ended when it goes; they talk through one-line text files in the
// tmp directories of both save trees (use flag, address to probe, MAC addresses that answered).
// Every 120 updates the result files are read, and a reading that four successive readings agree
// on becomes the answer.
//
// Main thread only.
class clIPConflictChecker {
public:
    // What the checker needs of the cabinet link: its address text and MAC address.
    struct stOwner {
        std::function<std::string()> ipString;
        std::function<std::array<int, 6>()> macAddress;
    };

    static constexpr int READ_INTERVAL = 120;
    static constexpr int CONFIRM_COUNT = 3;

    // root: the directory that holds save0, save1 and data ("." on a cabinet).
    clIPConflictChecker(bool enable, stOwner owner, std::string root = ".");
    ~clIPConflictChecker();
    clIPConflictChecker(clIPConflictChecker const&) = delete;
    clIPConflictChecker& operator=(clIPConflictChecker const&) = delete;

    void reset(int, bool enable);
    void start();
    void stop();
    void clear();
    void update();
    bool isConflict() const;
    // False when the probing script could not be started: then "no conflict" means nothing.
    bool isAvailable() const;

    // One result file: true when it lists a MAC address other than own, up to its first line
    // that is not a MAC address.
    static bool CheckConflict(std::string const& path, std::array<int, 6> const& own);

private:
    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};
