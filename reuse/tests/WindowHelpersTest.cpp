/*
 * Checks that a combo box is made tall enough for a number of items while its position and width
 * stay. A fake window class answers the item height query, so the expected height depends on no
 * real control.
 */
#include "reuse/WindowHelpers.h"

#include "platform/ui/Controls/ComboBox.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowClass.h"

#include <gtest/gtest.h>

namespace {

// A stand-in combo box whose items are 15 pixels high.
LRESULT FakeComboProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == CB_GETITEMHEIGHT)
        return 15;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST(WindowHelpers, ComboDropHeightShowsTheItems) {
    WNDCLASS wc;
    wc.lpfnWndProc = FakeComboProc;
    wc.lpszClassName = "FakeCombo";
    RegisterClass(&wc);
    HWND parent = CreateWindow("STATIC", "", WS_OVERLAPPED, 100, 100, 300, 200, nullptr, nullptr,
                               nullptr, nullptr);
    HWND combo = CreateWindow("FakeCombo", "", WS_CHILD, 10, 20, 120, 24, parent, nullptr,
                              nullptr, nullptr);
    ASSERT_TRUE(parent && combo);

    FVReuse::SetComboDropHeight(combo, 12);
    RECT rect;
    GetWindowRect(combo, &rect);
    // GetWindowRect gives screen coordinates; mapping them to the parent makes them comparable
    // with the position passed to CreateWindow.
    MapWindowPoints(nullptr, parent, &rect);
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.top, 20);
    EXPECT_EQ(rect.right - rect.left, 120);
    // Own height, twelve items of 15 and 2 more pixels: 206.
    EXPECT_EQ(rect.bottom - rect.top, 24 + 15 * 12 + 2);

    FVReuse::SetComboDropHeight(nullptr, 12); // does nothing
    // Destroys the child combo box along with it.
    DestroyWindow(parent);
}

} // namespace
