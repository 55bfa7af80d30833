#pragma once

#include "common/clCommandRunner.h"

#include <string>

class clGhost;

// What the programs that stand in for one linked cabinet (net_cabinet, battle_cabinet) share.
namespace nsToolkit {

// Runs no shell command: appends each to a file instead (a cabinet's address commands must not
// touch the machine the cabinets share), followed by a line "--".
class clFileCommandRunner : public clCommandRunner {
public:
    explicit clFileCommandRunner(std::string path) : m_path(std::move(path)) {}
    int Run(std::string const& command) override;

private:
    std::string m_path;
};

// Prints the seven opponent slots, one line each:
//   slot N empty | slot N pcb=<chooser> db=<store> id=<type>-<serial>-<creator> level=<skill>
//   car=<car> photo=<photo file>
void PrintOpponentSlots(clGhost const& ghost);

}  // namespace nsToolkit
