#pragma once

// Board support: the connection to the cabinet's I/O board.
//
// Stand-in until the I/O-board library exists: no board can be opened here, so asking for one
// raises the I/O-board error, as a cabinet whose board does not answer would. Tests raise and
// clear the error through setError.
class clSystemQ7 {
public:
    // Nothing when already initialised. Otherwise records whether the I/O board is used and, when
    // it is, opens it; a failure clears the flag, raises the error and returns false.
    static bool init(bool useIoBoard, bool again);
    static void execFirstStep() {}
    static void final();

    static bool isError() { return sm_error; }
    static void setError(bool error) { sm_error = error; }

    static inline bool sm_jamma_flag = false;

private:
    static bool OpenBoard(bool again);

    static inline bool sm_initialised = false;
    static inline bool sm_error = false;
};
