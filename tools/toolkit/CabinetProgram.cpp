/*
 * Records commands in a file and prints opponent slots as text, so that another process can read
 * what a cabinet did.
 */
#include "toolkit/CabinetProgram.h"

#include "game/clGhost.h"

#include <cstdio>
#include <fstream>

namespace nsToolkit {

int clFileCommandRunner::Run(std::string const& command) {
    // The temporary stream closes at the end of the statement, so each command is in the file
    // before Run returns. Zero is returned even if the file did not open.
    std::ofstream(m_path, std::ios::app) << command << "\n--\n";
    return 0;
}

void PrintOpponentSlots(clGhost const& ghost) {
    for (int slot = 0; slot < clGhost::SLOTS; ++slot) {
        stGhostExtract const& extract = *ghost.GetExtract(slot);
        if (!extract.IsFilled()) {
            std::printf("slot %d empty\n", slot);
            continue;
        }
        std::printf("slot %d pcb=%d db=%d id=%u-%u-%u level=%d car=%d photo=%s\n", slot, extract.m_owner_pcb,
                    extract.m_ghost_db, static_cast<unsigned>(extract.m_id.m_type), extract.m_id.m_serial.get(),
                    static_cast<unsigned>(extract.m_id.m_pcbid.get()), extract.m_skill, extract.m_car,
                    extract.m_photo_file.data());
    }
    // Output to a pipe is buffered in blocks; without the flush a waiting reader might not see the
    // slots yet.
    std::fflush(stdout);
}

}  // namespace nsToolkit
