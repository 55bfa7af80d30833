#pragma once

#include "system/clFiber.h"

// The benchmark page: shows its title until decide (button 2) leaves it. Its cursor has one entry.
class clSeqBenchmarkThread : public clFiber {
public:
    static constexpr int ENTRIES = 1;

    ~clSeqBenchmarkThread() override = default;
    void Run(void* argument);
    void Draw() override;
    int cursor() const { return m_cursor; }

private:
    int m_cursor = 0;
};

// Runs the page until it is left; the frame loop's next-sequence id (0 when decide left it).
int SeqBenchmark();
