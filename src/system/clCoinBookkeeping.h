#pragma once

// Where the coin counter books what it counts: the operator's coin and service totals and their
// file. The test mode installs itself here while it exists; with nothing installed a counted coin
// is credited but booked nowhere, as when the cabinet runs without its operator settings.
class clCoinBookkeeping {
public:
    // Which total a count goes to.
    enum class emTotal { COIN, SERVICE };

    virtual ~clCoinBookkeeping() = default;

    // Adds amount to the operator's total.
    virtual void BookCount(emTotal total, int amount) = 0;
    // Stores the totals; false when they were not stored.
    virtual bool SaveCoinTotals() = 0;

    // The bookkeeping installed, or null.
    static clCoinBookkeeping* Current();
    // Installs bookkeeping (not owned; null removes it) and returns the previous one.
    static clCoinBookkeeping* Install(clCoinBookkeeping* bookkeeping);
};
