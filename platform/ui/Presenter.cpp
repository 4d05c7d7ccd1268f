#include "platform/ui/Presenter.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/ui/X11Presenter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ui {
namespace {

class NullPresenter : public Presenter {
public:
    const char* Name() const override { return "null"; }
    SIZE ScreenSize() const override { return SIZE{gdi::kScreenWidth, gdi::kScreenHeight}; }
    bool Wait(long /*timeoutMs*/) override { return false; }
};

std::unique_ptr<Presenter>& Current() {
    static std::unique_ptr<Presenter> presenter = std::make_unique<NullPresenter>();
    return presenter;
}

} // namespace

Presenter& GetPresenter() {
    return *Current();
}

void SetPresenter(std::unique_ptr<Presenter> presenter) {
    Current() = presenter ? std::move(presenter) : CreateNullPresenter();
}

std::unique_ptr<Presenter> CreateNullPresenter() {
    return std::make_unique<NullPresenter>();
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
