#pragma once

#include "common/clFileSaveSystemASync.h"

#include <cstdint>
#include <memory>
#include <string>

// One merge slot: a received player package on its way into the save trees. A slot is busy while
// it holds a buffer; the buffer is handed over between the LAN I/O thread (which fills a free slot)
// and the main thread (which writes a busy one and frees it) under the play state's merge lock.
struct stMergeHeader {
    std::unique_ptr<uint8_t[]> m_buffer;  // private copy of the package; null when free
    uint8_t m_step = 0;                   // writer step 0-12 (main thread)
    bool m_is_pin = true;                 // PIN player package; true in a free slot
    int32_t m_size = 0;                   // package bytes
    int32_t m_offset = 0;                 // package offset of the next file to write
    uint8_t m_existed = 0;                // bit per file: a copy was in either tree before its write
    std::string m_declined_photo;         // this cabinet's photo of a player who declined the
                                          // photo service, to delete once the record is written
    clFileSaveSystemASync m_writer;       // the slot's own asynchronous save file

    void Free() {
        m_buffer.reset();
        m_step = 0;
        m_is_pin = true;
        m_size = 0;
        m_offset = 0;
        m_existed = 0;
        m_declined_photo.clear();
    }
};
