#pragma once

// The game's top-level flow: the clock check once, then turn after turn the boot, the operator
// test mode, the test-mode wait page and the play cycle, each a launcher that returns a
// next-sequence id on which the flow branches.

// The phases the flow runs; tests install scripted ones.
struct stSeqFlowLaunchers {
    int (*m_clock_check)();
    int (*m_test_mode_wait)();
    int (*m_test_mode)();
    int (*m_boot)();
    int (*m_flow_app)();
    // Brings the wheel's torque down at the start of every turn.
    void (*m_wheel_power_down)();
};

// The game's own phases.
stSeqFlowLaunchers const& GameSeqFlowLaunchers();
// Installs a table (null restores the game's) and returns the one in use before.
stSeqFlowLaunchers const* SetSeqFlowLaunchers(stSeqFlowLaunchers const* launchers);

// Powers the wheel down when the I/O board is in use and a wheel driver exists.
void WheelPowerDown();

// The clock check and the loop of phases, until a phase ends the flow; needs an application.
void RunSeqFlow();

// Creates the application and the menu input, loads the files kept for the whole run, applies the
// configuration and the operator's settings, runs the flow and destroys what it created. Returns
// 0 when the flow ends.
int SeqFlowMain();
