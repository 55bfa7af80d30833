#pragma once

#include <array>
#include <memory>

class cl2DAnimeBase;

// The PIN screens' panel, entry field and hint, driven together with the count of digits typed.
class clPin2DManager {
public:
    static constexpr int PANEL = 0;
    static constexpr int WINDOW = 1;
    static constexpr int HINT = 2;

    clPin2DManager();
    ~clPin2DManager();
    clPin2DManager(clPin2DManager const&) = delete;
    clPin2DManager& operator=(clPin2DManager const&) = delete;

    // A new widget of type 0 panel, 1 window, 2 hint; null for any other type.
    static std::unique_ptr<cl2DAnimeBase> Create(int type);

    void AppearFirst();
    // count: digits typed 0-12 after a digit typed or erased; -1 or 13 clear.
    void Change(int count);
    void Decide();
    void Update();
    void Draw();

    cl2DAnimeBase* Get(int type) const { return m_widgets[static_cast<std::size_t>(type)].get(); }

private:
    template <typename Call>
    void ForEach(Call&& call);

    std::array<std::unique_ptr<cl2DAnimeBase>, 3> m_widgets;
};
