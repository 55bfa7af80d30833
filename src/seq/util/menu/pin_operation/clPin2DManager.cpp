/*
 * Owns the PIN screens' three widgets and passes each call to them in slot order: panel, entry
 * field, hint. The constructor fills slot t with Create(t), so a slot's index is also its widget
 * type. The widgets keep their own count of digits and share nothing here; they stay in step
 * because Change hands the same count to each.
 */
#include "seq/util/menu/pin_operation/clPin2DManager.h"

#include "seq/util/menu/pin_operation/clPinMessage.h"
#include "seq/util/menu/pin_operation/clPinPanel.h"
#include "seq/util/menu/pin_operation/clPinWindow.h"

clPin2DManager::clPin2DManager() {
    for (int t = 0; t < static_cast<int>(m_widgets.size()); ++t) {
        m_widgets[static_cast<std::size_t>(t)] = Create(t);
    }
}

// Defined here because deleting a widget needs the complete cl2DAnimeBase, which the header only
// declares.
clPin2DManager::~clPin2DManager() {
    for (auto& widget : m_widgets) {
        widget.reset();
    }
}

std::unique_ptr<cl2DAnimeBase> clPin2DManager::Create(int const type) {
    switch (type) {
        case PANEL:
            return std::make_unique<clPinPanel>();
        case WINDOW:
            return std::make_unique<clPinWindow>();
        case HINT:
            return std::make_unique<clPinMessage>();
        default:
            return nullptr;
    }
}

// A template private to this source file; it skips an empty slot, which Create leaves for an
// unknown type.
template <typename Call>
void clPin2DManager::ForEach(Call&& call) {
    for (auto& widget : m_widgets) {
        if (widget) {
            call(*widget);
        }
    }
}

void clPin2DManager::AppearFirst() {
    ForEach([](cl2DAnimeBase& w) { w.AppearFirst(); });
}

void clPin2DManager::Change(int const count) {
    ForEach([count](cl2DAnimeBase& w) { w.Change(count); });
}

void clPin2DManager::Decide() {
    ForEach([](cl2DAnimeBase& w) { w.Decide(); });
}

void clPin2DManager::Update() {
    ForEach([](cl2DAnimeBase& w) { w.Update(); });
}

void clPin2DManager::Draw() {
    ForEach([](cl2DAnimeBase& w) { w.Draw(); });
}
