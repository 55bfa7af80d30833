#pragma once

// The log lines of a play screen, so that a person and the whole-program tests can follow a play:
// "[SEQ] <name>" when the screen's body starts and "[SEQ] <name> end <id>" with the next-sequence
// id when the body ends, whether it returns or is killed (a killed body unwinds through here).
struct stSeqScreenLog {
    explicit stSeqScreenLog(char const* name);
    ~stSeqScreenLog();
    stSeqScreenLog(stSeqScreenLog const&) = delete;
    stSeqScreenLog& operator=(stSeqScreenLog const&) = delete;

    char const* m_name;
};
