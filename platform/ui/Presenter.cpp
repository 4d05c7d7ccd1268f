#include "platform/ui/Presenter.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/ScreenScale.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/X11Presenter.h"
#include "platform/ui/impl/Core.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace ui {
namespace {

class NullPresenter : public Presenter {
public:
    const char* Name() const override { return "null"; }
    SIZE ScreenSize() const override { return SIZE{gdi::kScreenWidth, gdi::kScreenHeight}; }
    bool Wait(long timeoutMs, std::span<pollfd> others) override {
        if (others.empty())
            return false;
        ::poll(others.data(), others.size(), timeoutMs < 0 ? -1 : static_cast<int>(timeoutMs));
        return true;
    }
};

std::unique_ptr<Presenter>& Current() {
    static std::unique_ptr<Presenter> presenter = std::make_unique<NullPresenter>();
    return presenter;
}

// Presenters whose screen was lost. A call into one may still be under way when it is replaced
// (the loss is noticed inside its own Wait, whose input handling asks for the presenter), so
// they live until the process ends.
std::vector<std::unique_ptr<Presenter>>& Retired() {
    static std::vector<std::unique_ptr<Presenter>> retired;
    return retired;
}

std::function<void()>& ScreenLostHandler() {
    static std::function<void()> handler;
    return handler;
}

} // namespace

namespace impl {

bool ReplaceLostPresenter() {
    std::unique_ptr<Presenter>& current = Current();
    if (!current->ScreenLost())
        return false;
    std::fprintf(stderr, "the %s screen was lost; running without a screen\n", current->Name());
    Retired().push_back(std::move(current));
    current = CreateNullPresenter();
    // Told through the queue, so that the handler runs from a loop and not inside a presenter.
    PostThreadMessage(0, WM_SCREENLOST, 0, 0);
    return true;
}

void RunScreenLostHandler() {
    // A copy: the handler may replace itself.
    if (std::function<void()> handler = ScreenLostHandler())
        handler();
}

} // namespace impl

Presenter& GetPresenter() {
    impl::ReplaceLostPresenter();
    return *Current();
}

void SetScreenLostHandler(std::function<void()> handler) {
    ScreenLostHandler() = std::move(handler);
}

void SetPresenter(std::unique_ptr<Presenter> presenter) {
    Current() = presenter ? std::move(presenter) : CreateNullPresenter();
    gdi::SetDisplayDpi(Current()->ScreenDpi());
}

std::unique_ptr<Presenter> CreateNullPresenter() {
    return std::make_unique<NullPresenter>();
}

std::string ProgramWindowClass(const std::string& programName) {
    std::string name = programName;
    if (!name.empty() && name[0] >= 'a' && name[0] <= 'z')
        name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name;
}

const char* UseDefaultPresenter() {
    const char* wanted = std::getenv("LOMB_PRESENTER");
    const char* display = std::getenv("DISPLAY");
    const bool nullWanted = wanted && std::strcmp(wanted, "null") == 0;
    // Unless asked for no screen, say why nothing will show rather than run invisibly.
    if (!nullWanted && (!display || !*display)) {
        std::fprintf(stderr, "no X display (DISPLAY is not set); running without a screen\n");
    } else if (!nullWanted) {
        if (auto x11 = CreateX11Presenter(display)) {
            SetPresenter(std::move(x11));
            return GetPresenter().Name();
        }
        std::fprintf(stderr, "cannot open the X display \"%s\"; running without a screen\n",
                     display);
    }
    SetPresenter(CreateNullPresenter());
    return GetPresenter().Name();
}

} // namespace ui
