// A presenter that shows nothing but keeps the screen's view of the top-level windows as an X
// server keeps it: a window is mapped when it is shown after its X window exists, a map or a raise
// puts it on top of the others (and the windows in front of it in the window list on top again,
// as the X presenter does), and the window last activated has the keyboard. Tests read what a
// user would see in front.
#pragma once

#include "platform/ui/Presenter.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

namespace apptest {

class StackingPresenter : public ui::Presenter {
public:
    // Sets a new one as the process's presenter and returns it (owned by the window system).
    static StackingPresenter& Install() {
        auto presenter = std::make_unique<StackingPresenter>();
        StackingPresenter& installed = *presenter;
        ui::SetPresenter(std::move(presenter));
        return installed;
    }

    const char* Name() const override { return "stacking"; }
    SIZE ScreenSize() const override { return m_null->ScreenSize(); }
    bool Wait(long timeoutMs, std::span<pollfd> others) override {
        return m_null->Wait(timeoutMs, others);
    }

    void WindowCreated(HWND window) override { m_known.insert(window); }
    void WindowShown(HWND window, bool visible) override {
        if (!m_known.count(window))
            return;
        Unmap(window);
        if (visible)
            Raise(window);
    }
    void WindowRaised(HWND window) override {
        if (IsMapped(window))
            Raise(window);
    }
    void WindowActivated(HWND window) override { m_keyboard = window; }
    void WindowDestroyed(HWND window) override {
        Unmap(window);
        m_known.erase(window);
    }

    // The mapped window in front of all others; null when nothing is mapped.
    HWND Front() const { return m_stack.empty() ? nullptr : m_stack.back(); }
    bool IsMapped(HWND window) const {
        return std::find(m_stack.begin(), m_stack.end(), window) != m_stack.end();
    }
    HWND Keyboard() const { return m_keyboard; }

private:
    void Raise(HWND window) {
        const std::vector<HWND> frontToBack = ui::TopLevelWindows();
        auto at = std::find(frontToBack.begin(), frontToBack.end(), window);
        if (at == frontToBack.end()) {
            m_stack.push_back(window);
            return;
        }
        for (;; --at) {
            if (*at == window || IsMapped(*at)) {
                Unmap(*at);
                m_stack.push_back(*at);
            }
            if (at == frontToBack.begin())
                break;
        }
    }
    void Unmap(HWND window) { m_stack.erase(std::remove(m_stack.begin(), m_stack.end(), window), m_stack.end()); }

    std::unique_ptr<ui::Presenter> m_null = ui::CreateNullPresenter();
    std::set<HWND> m_known;
    std::vector<HWND> m_stack; // bottom to top
    HWND m_keyboard = nullptr;
};

} // namespace apptest
