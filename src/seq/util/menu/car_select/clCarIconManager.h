#pragma once

#include "seq/util/menu/car_select/clCarSelectTables.h"

#include <array>
#include <memory>

class cl2DAnimeBase;
class clCarIcon;

// The car-select row: the dot track and the eight car icons, each icon drawn where its dot is,
// driven together as the cursor moves. Owned by the car-select screen, on its fiber.
class clCarIconManager {
public:
    clCarIconManager();
    ~clCarIconManager();
    clCarIconManager(clCarIconManager const&) = delete;
    clCarIconManager& operator=(clCarIconManager const&) = delete;

    // The slot's tuned-car pictures instead of the plain ones (the screen preloads them).
    void ReplaceTuneIcon(int slot);
    // Moves the highlight to slot 0-7.
    void Change(int slot);
    // The entrance, the first loop and its end always address slot 3, the first highlighted.
    void AppearFirst();
    void SetFirstLoop();
    bool CheckAppearFirstEnd() const;
    // The dot row's segment has reached its end.
    bool CheckAnimeEnd() const;
    void Decide();
    void Update();
    void Draw();

    int GetSlot() const { return m_slot; }
    cl2DAnimeBase* GetDotRow() const { return m_dot_row.get(); }
    clCarIcon* GetIcon(int slot) const { return m_icons[static_cast<std::size_t>(slot)].get(); }

private:
    std::unique_ptr<cl2DAnimeBase> m_dot_row;
    std::array<std::unique_ptr<clCarIcon>, nsCarSelect::SLOT_COUNT> m_icons;
    int m_slot = nsCarSelect::FIRST_SLOT;
};
