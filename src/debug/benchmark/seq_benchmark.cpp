/*
 * Runs a page that draws a title and polls the buttons between yields until decide ends it. The
 * next-sequence id is set before Run returns.
 */
#include "debug/benchmark/seq_benchmark.h"

#include "debug/quiber/QuiberMenu.h"
#include "debug/quiber/QuiberPage.h"

#include <algorithm>

void clSeqBenchmarkThread::Run(void*) {
    for (;;) {
        if (nsQuiber::Trigger(nsQuiber::BUTTON_O)) {
            clApplication::getInstance()->SetNextSeqId(SEQ_ID_NONE);
            return;
        }
        int step = 0;
        if (nsQuiber::Trigger(nsQuiber::BUTTON_UP)) {
            step = -1;
        } else if (nsQuiber::Trigger(nsQuiber::BUTTON_DOWN)) {
            step = 1;
        }
        // With ENTRIES at 1 both bounds are 0, so the cursor stays at 0.
        m_cursor = std::clamp(m_cursor + step, 0, ENTRIES - 1);
        Yield();
    }
}

void clSeqBenchmarkThread::Draw() {
    nsQuiber::Text(100.0f, 100.0f, "== Benchmark ==", nsQuiber::FONT_BODY);
}

int SeqBenchmark() {
    return nsQuiber::LaunchPage<clSeqBenchmarkThread>();
}
