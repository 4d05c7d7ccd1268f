// Hosting a component control in a window, both sides: the container's (HostedControl: made by
// ProgID from a dialog's template, a user-mode site, the container's control id, the hosting's
// end) and the control's own window (CWindowedControl: the site hears of focus changes, Tab and
// Enter are offered with the modifiers held, the window is made once and destroyed on request).
#include "TestWindows.h"

#include "platform/com/ClassFactory.h"
#include "platform/com/ClassRegistry.h"
#include "platform/com/ComRuntime.h"
#include "platform/com/PropertyBag.h"
#include "platform/com/Variant.h"
#include "platform/com/tests/ControlHostDoubles.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/HostedControl.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/WindowedControl.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace hosted_control_test {

constexpr CLSID kPaneControlClsid = MakeGuid("6D1F4E07-3A52-4C8B-9E7A-2B5C8D1F0A43");
constexpr const char* kPaneControlProgId = "lombtest.PaneControl";
constexpr const char* kPaneClass = "HostedPaneControl";

// A control with a window of its own that keeps its persisted "Columns" and what its container
// said of UserMode when it made the window.
class CPaneControl
    : public ui::CWindowedControl<CUnknownImpl<IHostedControl, IPersistPropertyBag>> {
public:
    // Lets a test reach the instance that the class factory makes inside HostedControl::Create,
    // which hands out no CPaneControl pointer. The destructor clears it only if it still names the
    // dying object, so a newer control's entry survives.
    static inline CPaneControl* lastMade = nullptr;

    CPaneControl() { lastMade = this; }
    // The window's user data is cleared before DestroyWindow, because destruction sends messages
    // to Procedure, which would otherwise call into an object that is already being torn down.
    ~CPaneControl() override {
        if (lastMade == this)
            lastMade = nullptr;
        if (const HWND window = ControlWindow()) {
            SetWindowLongPtr(window, GWLP_USERDATA, 0);
            DestroyWindow(window);
        }
    }

    HRESULT GetClassID(CLSID* clsid) override {
        *clsid = kPaneControlClsid;
        return S_OK;
    }
    HRESULT InitNew() override { return S_OK; }
    // A property that is missing or not a VT_I4 leaves columns at its earlier value and the load
    // still succeeds. Properties other than "Columns" are never asked for, so extra ones in the
    // bag do no harm.
    HRESULT Load(IPropertyBag* bag, IErrorLog*) override {
        CComVariant value;
        value.vt = VT_I4;
        if (SUCCEEDED(bag->Read("Columns", &value, nullptr)) && value.vt == VT_I4)
            columns = value.lVal;
        return S_OK;
    }
    HRESULT Save(IPropertyBag*, BOOL, BOOL) override { return S_OK; }

    int columns = 0;
    bool userModeAtCreation = false;

protected:
    HWND MakeControlWindow(HWND parent, const RECT& place, DWORD style) override {
        // Read once, at the moment of creation, so the site must already be set with its user mode
        // decided. Changing the site's mode later does not alter this record.
        userModeAtCreation = AmbientUserMode();
        m_window = CreateWindowEx(0, kPaneClass, "pane", style, place.left, place.top,
                                  place.right - place.left, place.bottom - place.top, parent,
                                  nullptr, nullptr, nullptr);
        // The pointer is stored only once CreateWindowEx has returned, so messages sent during
        // creation find no control in Procedure and get default handling alone.
        if (m_window)
            SetWindowLongPtr(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        return m_window;
    }
    // m_window is never reset, so the IsWindow check is what turns a handle into null once its
    // window has been destroyed, whether on request or by other means.
    HWND ControlWindow() const override { return IsWindow(m_window) ? m_window : nullptr; }

private:
    // Hands each message to TellSiteOfFocus first and then to DefWindowProc regardless, so telling
    // the site never swallows a message.
    static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (auto* control = reinterpret_cast<CPaneControl*>(GetWindowLongPtr(hwnd, GWLP_USERDATA)))
            control->TellSiteOfFocus(message);
        return DefWindowProc(hwnd, message, wParam, lParam);
    }

public:
    // SetUp runs this before each test, so the class may exist already. The result of
    // RegisterClass is therefore not checked.
    static void RegisterWindowClass() {
        WNDCLASS wc;
        wc.lpfnWndProc = Procedure;
        wc.lpszClassName = kPaneClass;
        RegisterClass(&wc);
    }

private:
    HWND m_window = nullptr;
};

// The pane control registered under its ProgID in a program folder of its own, and made by a
// class object of this process.
class ScopedPaneControlClass {
public:
    // LOMB_HOME points at the temporary folder before the registry object is constructed, so the
    // registration is made and saved with that folder in force.
    ScopedPaneControlClass() {
        char pattern[] = "/tmp/lomb-hosting-XXXXXX";
        m_folder = ::mkdtemp(pattern);
        // The old value is copied into a string, since the pointer from getenv need not survive
        // the setenv below. An empty optional records that the variable was not set at all, which
        // the destructor restores with unsetenv.
        if (const char* old = std::getenv("LOMB_HOME"))
            m_oldHome = old;
        ::setenv("LOMB_HOME", m_folder.c_str(), 1);
        CClassRegistry registry;
        ClassRegistration pane;
        pane.clsid = kPaneControlClsid;
        pane.progId = "lombtest.PaneControl.1";
        pane.versionIndependentProgId = kPaneControlProgId;
        pane.library = "libpane.so";
        EXPECT_EQ(registry.Register(pane), S_OK);
        EXPECT_EQ(registry.Save(), S_OK);
        CComPtr<CComClassFactory<CPaneControl>> factory;
        CreateComObject(&factory);
        // The cookie is the only key to this registration, and the destructor needs it to revoke
        // the class.
        EXPECT_EQ(CoRegisterClassObject(kPaneControlClsid, factory->GetUnknown(),
                                        CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &m_cookie),
                  S_OK);
    }
    ~ScopedPaneControlClass() {
        CoRevokeClassObject(m_cookie);
        if (m_oldHome)
            ::setenv("LOMB_HOME", m_oldHome->c_str(), 1);
        else
            ::unsetenv("LOMB_HOME");
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    // A copy would revoke the same cookie and remove the same folder a second time.
    ScopedPaneControlClass(const ScopedPaneControlClass&) = delete;
    ScopedPaneControlClass& operator=(const ScopedPaneControlClass&) = delete;

private:
    std::filesystem::path m_folder;
    std::optional<std::string> m_oldHome;
    DWORD m_cookie = 0;
};

class HostedControlTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The class must be registered before a control makes its window, as MakeControlWindow
        // names it in CreateWindowEx.
        CPaneControl::RegisterWindowClass();
    }
};

} // namespace hosted_control_test

using hosted_control_test::CPaneControl;
using hosted_control_test::HostedControlTest;

TEST_F(HostedControlTest, ADialogsControlComesByProgIdWithItsTemplatesPlaceIdAndProperties) {
    // Declared first so that it is destroyed last, after the hosted control and the references
    // declared below.
    hosted_control_test::ScopedPaneControlClass registered;
    // 宋体 9 point: a dialog unit is 1.5 pixels both ways.
    ui::DialogTemplate form;
    form.style = WS_POPUP | WS_VISIBLE;
    form.cx = 300;
    form.cy = 200;
    HWND dialog = CreateDialogIndirectParam(
        nullptr, &form, nullptr, [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
    ASSERT_TRUE(dialog);

    ui::HostedControl hosted;
    // The rectangle is in dialog units and holds edges, not a width and height. "Unknown" is a
    // property the control never reads, and it must not make the hosting fail.
    const ui::ControlPlacement placement{hosted_control_test::kPaneControlProgId,
                                         1706,
                                         {10, 20, 110, 70},
                                         {{"Columns", 3}, {"Unknown", 1}}};
    ASSERT_EQ(hosted.Create(dialog, placement), S_OK);
    CPaneControl* control = CPaneControl::lastMade;
    ASSERT_TRUE(control && hosted.Window());
    EXPECT_EQ(GetDlgItem(dialog, 1706), hosted.Window());
    RECT place{};
    GetWindowRect(hosted.Window(), &place);
    // GetWindowRect answers in screen coordinates, so both corners are mapped to the dialog's
    // client area before comparing.
    MapWindowPoints(nullptr, dialog, &place);
    // At 1.5 pixels a unit, {10, 20, 110, 70} becomes {15, 30, 165, 105}.
    EXPECT_EQ(place.left, 15);
    EXPECT_EQ(place.top, 30);
    EXPECT_EQ(place.right, 165);
    EXPECT_EQ(place.bottom, 105);
    EXPECT_EQ(control->columns, 3);
    // The container runs the control for its user and leaves Tab to the control's own dialog.
    EXPECT_TRUE(control->userModeAtCreation);
    EXPECT_EQ(hosted->TranslateAccelerator(WM_KEYDOWN, VK_TAB, 0), S_FALSE);
    EXPECT_TRUE(hosted.Query<IPersistPropertyBag>());

    // Ending the hosting detaches the site; the window goes with the control.
    CComPtr<IHostedControl> kept = hosted.Query<IHostedControl>();
    hosted.Release();
    EXPECT_FALSE(hosted);
    CComPtr<IControlSite> site;
    kept->GetControlSite(&site);
    EXPECT_FALSE(site);
    HostWindowHandle window = nullptr;
    kept->GetControlWindow(&window);
    EXPECT_TRUE(IsWindow(static_cast<HWND>(window)));
    // Dropping the last reference runs the control's destructor, which destroys the window. The
    // local handle keeps its old value, so IsWindow can still be asked about it, but the raw
    // control pointer must not be used from here on.
    kept.Release();
    EXPECT_FALSE(IsWindow(static_cast<HWND>(window)));
    DestroyWindow(dialog);
}

TEST_F(HostedControlTest, AClassNobodyRegisteredHostsNothing) {
    HWND top = Top();
    ui::HostedControl hosted;
    // The ProgID lookup fails before there is a control, and the object stays empty: it tests
    // false, has no window, and Query gives a null pointer.
    EXPECT_EQ(hosted.Create("lombtest.NoSuchControl", top, RECT{0, 0, 50, 50}, 1),
              CO_E_CLASSSTRING);
    EXPECT_FALSE(hosted);
    EXPECT_EQ(hosted.Window(), nullptr);
    EXPECT_FALSE(hosted.Query<IHostedControl>());
}

TEST_F(HostedControlTest, TheControlsWindowTellsItsSiteOfFocusAndOffersTabAndEnter) {
    HWND top = Top();
    HWND other = Child(top, "other", 2, RECT{300, 0, 350, 50});
    CComPtr<CRecordingSite> site;
    CreateComObject(&site);
    // Set before hosting because the control samples the mode while making its window. The dialog
    // test covers the opposite value.
    site->userMode = FALSE;
    CComPtr<CPaneControl> control;
    CreateComObject(&control);
    CComPtr<IHostedControl> hosted;
    ASSERT_EQ(HostControl(control->GetUnknown(), site, nullptr, top, RECT{0, 0, 200, 100}, &hosted),
              S_OK);
    EXPECT_FALSE(control->userModeAtCreation);
    HostWindowHandle window = nullptr;
    hosted->GetControlWindow(&window);
    HWND pane = static_cast<HWND>(window);
    ASSERT_TRUE(pane);
    HostWindowHandle second = nullptr;
    // The first window still exists, so a second request is refused instead of replacing it.
    EXPECT_EQ(hosted->CreateControlWindow(top, RECT{}, &second), E_UNEXPECTED);

    SetFocus(pane);
    // Moving the focus to a sibling makes the pane lose it, so the site hears exactly one TRUE and
    // then one FALSE.
    SetFocus(other);
    EXPECT_EQ(site->focusChanges, (std::vector<BOOL>{TRUE, FALSE}));

    // S_OK means that the site took the key, S_FALSE that it was left alone. An ordinary key and a
    // WM_CHAR message are not even offered, which is why four rows yield only two entries in
    // offeredKeys.
    struct Key {
        UINT message;
        WPARAM key;
        bool shift;
        HRESULT result;
    };
    const Key keys[] = {
        {WM_KEYDOWN, VK_TAB, true, S_OK},
        {WM_KEYDOWN, VK_RETURN, false, S_OK},
        {WM_KEYDOWN, 'A', false, S_FALSE},
        {WM_CHAR, 'A', false, S_FALSE},
    };
    for (const Key& key : keys) {
        // TranslateAccelerator gets no modifiers in its arguments, so Shift has to be really down
        // during the call. It is released afterwards, or the Enter row would report KEYMOD_SHIFT
        // as well.
        if (key.shift)
            driver.KeyDown(VK_SHIFT);
        EXPECT_EQ(hosted->TranslateAccelerator(key.message, key.key, 0), key.result) << key.key;
        if (key.shift)
            driver.KeyUp(VK_SHIFT);
    }
    // An ASSERT, since the lines below index both entries.
    ASSERT_EQ(site->offeredKeys.size(), 2u);
    EXPECT_EQ(site->offeredKeys[0].modifiers, KEYMOD_SHIFT);
    EXPECT_EQ(site->offeredKeys[1].key, WPARAM{VK_RETURN});
    EXPECT_EQ(site->offeredKeys[1].modifiers, 0u);

    EXPECT_EQ(hosted->SetControlRect(RECT{10, 10, 60, 40}), S_OK);
    RECT client{};
    GetClientRect(pane, &client);
    // The new rectangle runs from 10 to 60, hence a client width of 50.
    EXPECT_EQ(client.right, 50);
    EXPECT_EQ(hosted->DestroyControlWindow(), S_OK);
    EXPECT_FALSE(IsWindow(pane));
    // The variable still holds the old handle, so the null check below shows that GetControlWindow
    // overwrites it once the window is gone.
    hosted->GetControlWindow(&window);
    EXPECT_EQ(window, nullptr);
    EXPECT_EQ(hosted->SetControlRect(RECT{}), E_UNEXPECTED);
    // HostControl was called directly here, with no HostedControl whose Release would detach the
    // site, so the test does it by hand.
    hosted->SetControlSite(nullptr);
}
