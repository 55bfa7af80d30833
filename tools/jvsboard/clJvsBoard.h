#pragma once

// An emulated JVS I/O board: takes the master's bytes as they arrive on the line and returns the
// bytes it answers with. It models an honest board (14-bit coin counters, 24-bit payout counters,
// the frame rules of the bus) and the maker's own commands, and lets a script play a cabinet's
// inputs and a few line faults into it. Every public call is safe from any thread.

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

struct stJvsBoardConfig {
    std::string id = "orvex ltd.;JVIO-07;Ver1.00;JVS I/O board emulator";
    std::uint8_t commandRevision = 0x13;
    std::uint8_t jvsRevision = 0x30;
    std::uint8_t commRevision = 0x10;
    int players = 2;
    int switchesPerPlayer = 24;  // three bytes: the ten-key matrix lies in the third
    int coinSlots = 2;
    int analogChannels = 8;
    int analogBits = 16;
    int rotaryChannels = 0;
    int generalSwitches = 16;
    int hoppers = 2;
    int generalOutputs = 32;
    int analogOutputs = 4;
    bool uniqueCommands = true;  // the maker's 0x70 and 0x74 commands
};

class clJvsBoard {
public:
    static constexpr std::uint16_t COIN_LIMIT = 0x3FFF;
    static constexpr std::uint32_t PAYOUT_LIMIT = 0xFFFFFF;

    explicit clJvsBoard(stJvsBoardConfig config = stJvsBoardConfig());

    // The master's wire bytes in, the board's wire bytes out (nothing when no answer is due).
    std::vector<std::uint8_t> receive(std::uint8_t const* bytes, std::size_t count);

    // Inputs. Switch words are packed as the master reads them: word k holds the player's switch
    // bytes 2k (high) and 2k+1 (low); bit 0x4000 of word 0 is the service switch.
    void setSwitch(int player, int word, std::uint16_t mask, bool pressed);
    void setTestSwitch(bool pressed);
    // The ten-key matrix on player 1's second switch word: general output byte 1 selects a row
    // (bit 7 row 0, bit 6 row 1, bit 5 row 2); the word reports the selected row's line (0x0800,
    // 0x0400, 0x0200) and the columns (0x8000 to 0x1000) of its keys held down.
    void setTenKey(int row, std::uint16_t columns, bool pressed);
    void setAnalog(int channel, std::uint16_t value);  // 1-based
    void setGeneralSwitch(int byte, std::uint8_t value);
    void insertCoins(int slot, int count);  // 1-based; the counter stops at its limit
    void setCoinCondition(int slot, int condition);  // 0 normal, 1 jam, 2 disconnected, 3 busy
    void setDipSwitch(std::uint8_t value);
    void setHopperStatus(int channel, std::uint8_t status);
    void setUniqueSlotStatus(int slot, std::uint16_t status);

    // Faults.
    void setSilent(bool silent);             // answers nothing at all
    void dropAnswers(int count);             // loses the next `count` answers
    void garbleAnswers(int count);           // the next `count` answers carry a wrong checksum
    void setStatus(std::uint8_t status);     // status byte of every answer (1 normal)
    void replaceNextAnswer(std::vector<std::uint8_t> wire);  // raw bytes in place of the next answer
    // Counter-change commands answer with `report`; `apply` says whether the change still happens.
    void setChangeReport(std::uint8_t report, bool apply);

    // What hangs on the general outputs (the wheel board's drive power on a cabinet) hears every
    // change of an output byte, in order, as the board takes it: an output that is off for one
    // request only is still seen off. Called on the thread that feeds `receive`, before it returns
    // the answer and after the board's lock is released (the listener may read the board).
    using OutputListener = std::function<void(int byte, std::uint8_t value)>;
    void setOutputListener(OutputListener listener);

    // What the board holds.
    int address() const;
    std::uint16_t coins(int slot) const;
    std::uint32_t payout(int channel) const;
    std::uint8_t generalOutput(int byte) const;
    std::uint16_t analogOutput(int channel) const;
    std::string masterId() const;
    std::uint8_t plParameter() const;
    bool hopperEnabled() const;
    int resets() const;
    int requests() const;  // requests addressed to this board (or to all) since it was made
    std::vector<std::uint8_t> lastRequest() const;  // unescaped, from the sync byte

private:
    void HandleFrame();
    void Answer(std::vector<std::uint8_t>& out);
    bool Command(std::size_t& pos, std::vector<std::uint8_t>& data);
    std::vector<std::uint8_t> Encode(std::vector<std::uint8_t> const& data, bool wrongSum) const;
    void Reset();
    void Take(std::uint8_t const* bytes, std::size_t count);  // the wire bytes, with the lock held
    void SetGeneralOutput(int byte, std::uint8_t value);

    mutable std::mutex m_mutex;
    stJvsBoardConfig m_config;

    // Receive state of the request being read.
    std::vector<std::uint8_t> m_frame;
    bool m_in_frame = false;
    bool m_mark = false;
    std::vector<std::uint8_t> m_pending;  // wire bytes of answers not yet collected
    std::vector<std::uint8_t> m_last_request;

    int m_address = 0;
    std::uint8_t m_system = 0;
    std::uint16_t m_tenkey[3] = {};
    std::uint8_t m_switches[4][8] = {};
    std::uint16_t m_analog[16] = {};
    std::uint8_t m_gsw[8] = {};
    std::uint16_t m_coins[4] = {};
    int m_coin_condition[4] = {};
    std::uint32_t m_payout[8] = {};
    std::uint8_t m_hopper_status[8] = {};
    std::uint8_t m_gout[32] = {};
    OutputListener m_output_listener;
    std::vector<std::pair<int, std::uint8_t>> m_output_changes;  // of the running `receive` call
    std::uint16_t m_adout[8] = {};
    std::uint8_t m_dipsw = 0;
    std::uint8_t m_pl_param = 0;
    std::string m_master_id;
    bool m_hopper_on = false;
    bool m_hopper_error = false;
    std::uint16_t m_uh_status[8] = {};
    std::uint16_t m_uh_payout[8] = {};
    std::uint16_t m_uh_progress[8] = {};

    bool m_silent = false;
    int m_drop = 0;
    int m_garble = 0;
    std::uint8_t m_status = 1;
    std::vector<std::uint8_t> m_replacement;
    bool m_replace = false;
    std::uint8_t m_change_report = 1;
    bool m_change_apply = true;
    int m_resets = 0;
    int m_requests = 0;
};
