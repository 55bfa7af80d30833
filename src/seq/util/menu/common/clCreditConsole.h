#pragma once

#include <memory>

class cl2DAnimeBase;

// The credit strip of the attract pages, the title, the waiting screen and the continue screen:
// the credit display, and a coin message and a link message that take turns, 120 frames each.
// A credit change that calls for another coin message, or a change in the number of linked
// cabinets, restarts the cycle at once with that message. Runs on the owning screen's fiber.
class clCreditConsole {
public:
    // kind: the cost the credit display shows (0 to start, 1 to continue).
    explicit clCreditConsole(int kind);
    ~clCreditConsole();
    clCreditConsole(clCreditConsole const&) = delete;
    clCreditConsole& operator=(clCreditConsole const&) = delete;

    void Update();
    // Chooses and restarts the messages; Update calls it first.
    void UpdateCoin();
    void Draw();

    // The continue screen shows the credit display alone.
    void SetShowCoinAndLink(bool on) { m_show_coin_and_link = on; }

    cl2DAnimeBase* getCredit() const { return m_credit.get(); }
    cl2DAnimeBase* getCoin() const { return m_coin.get(); }
    cl2DAnimeBase* getLink() const { return m_link.get(); }
    bool isLinkTurn() const { return m_link_turn; }
    int getLinkCount() const { return m_link_count; }

private:
    void StartCoinMessage();
    void StartLinkMessage();
    void HideCoinMessage();
    void HideLinkMessage();

    int m_link_count = 0;
    int m_shown_link_count = 0;  // the count the link message was last started for
    int m_last_credit = 0;       // the credit total the last look at it saw
    bool m_show_coin_and_link = true;
    bool m_link_turn = false;  // the link message is the one playing
    std::unique_ptr<cl2DAnimeBase> m_credit;
    std::unique_ptr<cl2DAnimeBase> m_coin;
    std::unique_ptr<cl2DAnimeBase> m_link;
};
