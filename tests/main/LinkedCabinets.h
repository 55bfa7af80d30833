#pragma once

// Linked cabinets of a LAN battle on one PC: each a game process in a network namespace of its own
// (joined to the others over a bridge as on the cabinet LAN), with its own run directory, emulated
// boards, virtual display and place on the link. The test drives each cabinet only through its
// boards, timed on the game's log lines; every process, namespace and display goes with the test,
// also when it fails.
// The link's headers before Xlib's (through RunningGame.h), whose macros would break them.
#include "network/NetCabinet.h"
#include "support/NetNamespace.h"

#include "EmulatedBoards.h"
#include "JvsBoardCommands.h"
#include "PedalPresses.h"
#include "RunningGame.h"

#include <chrono>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace nsRunningGame {

// A cabinet's place on the link: network group, PCB (0-based) and the number of linked cabinets.
struct stLinkPlace {
    int group = 1;
    int pcb = 0;
    int total = 2;
};

// What a run directory needs to be a cabinet at `place`: its save trees and the address script's
// answer naming the address the link expects of it.
inline void MakeLinkedSaveTrees(std::string const& run, stLinkPlace const& place) {
    nsNetTest::MakeSaveTree(run);
    std::ofstream(run + "/save0/ifconfig.txt")
        << nsNetTest::InterfaceText(nsNetTest::CabinetAddress(place.group, place.pcb, place.total), place.pcb);
}

// The game's environment entries that put a cabinet at `place` on a link of its own namespace.
inline std::vector<std::string> LinkEnvironment(stLinkPlace const& place) {
    return {"GAME_LINK_ISOLATED=1", "GAME_PCB_ID=" + std::to_string(place.pcb + 1),
            "GAME_TOTAL_MACHINES=" + std::to_string(place.total), "GAME_NET_GROUP=" + std::to_string(place.group)};
}

// One cabinet: its boards, its display and its game, started in the namespace `space`.
class clLinkedCabinet {
public:
    // `environment`: the game's entries beyond the boards' and the link's.
    clLinkedCabinet(nsNetTest::clNamespaceThread& space, std::string const& run, stLinkPlace const& place,
                    std::vector<std::string> const& environment) {
        m_boards.jvs().setAnalog(2, PEDAL_UP);
        std::vector<std::string> all = m_boards.environment();
        std::vector<std::string> const link = LinkEnvironment(place);
        all.insert(all.end(), link.begin(), link.end());
        all.insert(all.end(), environment.begin(), environment.end());
        // Forked from the namespace's thread, the game lives on that namespace's network; its
        // display is reached through the server's socket file, which every namespace sees.
        space.run([&] { m_game = std::make_unique<clRunningGame>(run, m_display.name(), all); });
        m_game->haltWaitsOn(FrozenCabinetLines());
    }
    clLinkedCabinet(clLinkedCabinet const&) = delete;
    clLinkedCabinet& operator=(clLinkedCabinet const&) = delete;

    bool ready() const { return !m_display.name().empty() && m_boards.isOpen() && m_game && m_game->started(); }
    clRunningGame& game() { return *m_game; }
    std::string const& display() const { return m_display.name(); }

    // The `count`-th appearance of the line within the limit.
    bool waitFor(std::string const& line, std::size_t count, std::chrono::seconds limit) {
        return m_game->waitForLineCount(line, count, limit);
    }
    void coins(int count) { m_boards.jvs().insertCoins(1, count); }
    // Presses and releases the pedal, a second apart, until the line has come `count` times in all
    // or the tries run out; the pedal is left up.
    bool pedalUntil(std::string const& line, std::size_t count, int tries) {
        return PumpPedal(m_boards.jvs(), PEDAL_UP, tries,
                         [&](std::chrono::seconds limit) { return m_game->waitForLineCount(line, count, limit); });
    }
    // How many lines start with `prefix`.
    std::size_t countStarting(std::string const& prefix) const { return CountLinesStarting(*m_game, prefix); }
    // The `count`-th line starting with `prefix` within the limit.
    bool waitForStart(std::string const& prefix, std::size_t count, std::chrono::seconds limit) {
        return WaitForLinesStarting(*m_game, prefix, count, limit);
    }
    // As pedalUntil, for the `count`-th line starting with `prefix`.
    bool pedalUntilStart(std::string const& prefix, std::size_t count, int tries) {
        return PumpPedal(m_boards.jvs(), PEDAL_UP, tries,
                         [&](std::chrono::seconds limit) { return waitForStart(prefix, count, limit); });
    }
    // Keys typed on the open PIN screen `screen`, which shows `shown` digits, each held until the
    // game took it; empty when all were taken.
    std::string type(std::string const& screen, int shown, std::string const& keys) {
        return TypeOnTenKey(
            *m_game,
            [this](char key, bool down) {
                RunJvsBoardCommand(m_boards.jvsLine(), std::string("tenkey ") + key + (down ? " on" : " off"));
            },
            screen, shown, keys);
    }
    // The cabinet dies as a cabinet losing its power does: no shutdown, nothing more on the link.
    void killNow() {
        m_game->signal(SIGKILL);
        m_game->waitForEnd(std::chrono::seconds(60));
    }
    // Stops the game with SIGTERM; its exit status (-1 when it did not end in time).
    int terminate() {
        m_game->signal(SIGTERM);
        return m_game->waitForEnd(std::chrono::seconds(300));
    }
    // The game's last lines, whole, for a failure's message.
    std::string log(std::size_t last = 150) const {
        std::vector<std::string> const& lines = m_game->lines();
        std::string text;
        for (std::size_t i = lines.size() > last ? lines.size() - last : 0; i < lines.size(); ++i) text += lines[i] + "\n";
        return text;
    }

private:
    clOwnDisplay m_display;
    clEmulatedBoards m_boards;
    std::unique_ptr<clRunningGame> m_game;
};

// Every cabinet's last lines, marked with its cabinet, for a failure's message.
inline std::string CabinetLogs(std::vector<std::unique_ptr<clLinkedCabinet>> const& cabinets) {
    std::string text;
    for (std::size_t i = 0; i < cabinets.size(); ++i) {
        text += "---- cabinet " + std::to_string(i + 1) + ":\n" + cabinets[i]->log();
    }
    return text;
}

}  // namespace nsRunningGame
