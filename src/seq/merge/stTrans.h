#pragma once

// What the merge does with one player: who sends its newest copy, who receives it, and whether
// the capacities leave it out of the merged stores.
struct stTrans {
    stTrans(int send, int recv, bool cut) : m_send(send), m_recv(recv), m_cut(cut) {}

    int m_send;  // the sending cabinet, 0-3
    int m_recv;  // receiving cabinets: bit p = cabinet p
    bool m_cut;  // beyond the capacity: nobody sends it
};
