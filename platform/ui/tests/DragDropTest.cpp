/*
 * Tests drag and drop and the data objects it carries, driving real windows with scripted input. A
 * press in the source window runs a modal DoDragDrop from inside the message handler, so the
 * moves, keys and release that follow reach the drag loop; the drop target logs its calls, and the
 * drag's result is copied into the fixture for the test to check afterwards. Separate tests check
 * the choice of effect from keys, what a data object answers to each kind of request, and the same
 * object travelling through the OLE clipboard.
 */
#include "TestWindows.h"

#include "platform/com/ComPtr.h"
#include "platform/com/Stream.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Controls/ImageList.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Overlay.h"

#include <string>
#include <vector>

using namespace uitest;

namespace {

// The IDC_ names are small integers dressed as string pointers, so the cast gets the number back,
// to be compared with what ui::CursorShape returns. The pointer is never read through.
WORD Shape(LPCSTR id) {
    return static_cast<WORD>(reinterpret_cast<uintptr_t>(id));
}

// A drop target that writes down what it hears, as "enter", "over", "leave" and "drop" (runs
// of "over" as one), and answers the standard effect unless it refuses.
class RecordingTarget final : public CUnknownImpl<IDropTarget> {
public:
    HRESULT DragEnter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override {
        Note("enter", keys, point);
        // Reads the data already on entering, before any drop. Registering the same format name
        // again gives the same id, so source and target agree without sharing a constant.
        offered = ui::GetDataBytes(data, RegisterClipboardFormat("Tarn_xm")).has_value();
        *effect = Answer(keys, *effect);
        return S_OK;
    }
    HRESULT DragOver(DWORD keys, POINTL point, DWORD* effect) override {
        Note("over", keys, point);
        *effect = Answer(keys, *effect);
        return S_OK;
    }
    HRESULT DragLeave() override {
        // The zero keys and point are placeholders: Note does not store them for a leave.
        Note("leave", 0, POINTL{});
        return S_OK;
    }
    HRESULT Drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override {
        Note("drop", keys, point);
        payload = ui::GetDataBytes(data, RegisterClipboardFormat("Tarn_xm")).value_or("");
        *effect = Answer(keys, *effect);
        return S_OK;
    }

    std::string Events() const {
        std::string text;
        for (const std::string& event : events)
            text += (text.empty() ? "" : " ") + event;
        return text;
    }

    // Read afresh on each call, so a test can turn it on in the middle of a drag and see the next
    // DragOver refuse.
    bool refuse = false;
    bool offered = false;
    std::vector<std::string> events;
    DWORD lastKeys = 0;
    // In screen coordinates. A leave does not touch it, so afterwards it still holds the last
    // point of the enter or over before it.
    POINTL lastPoint;
    std::string payload;

private:
    // The allowed effects are those the caller passed in through *effect, so callers must read
    // them before overwriting it with this answer.
    DWORD Answer(DWORD keys, DWORD allowed) const {
        return refuse ? DROPEFFECT_NONE : ui::StandardDropEffect(keys, allowed);
    }
    void Note(const char* event, DWORD keys, POINTL point) {
        // Only an "over" straight after an "over" is dropped, because the number of moves is not
        // what the tests check. A repeated "enter" or "drop" would still show in Events.
        if (events.empty() || events.back() != "over" || std::string(event) != "over")
            events.push_back(event);
        if (std::string(event) != "leave") {
            lastKeys = keys;
            lastPoint = point;
        }
    }
};

// A drag source with the standard answers; it moves a drag image along when one is shown.
class TestSource final : public CUnknownImpl<IDropSource> {
public:
    HRESULT QueryContinueDrag(BOOL escape, DWORD keys) override {
        return ui::StandardContinueDrag(escape, keys);
    }
    // Logs each call without merging repeats, so a test can tell how often feedback was asked for.
    // The returned code leaves the choice of pointer to the drag loop, which is what the cursor
    // test checks.
    HRESULT GiveFeedback(DWORD effect) override {
        effects.push_back(effect);
        POINT cursor;
        GetCursorPos(&cursor);
        ImageList_DragMove(cursor.x, cursor.y);
        return DRAGDROP_S_USEDEFAULTCURSORS;
    }
    std::vector<DWORD> effects;
};

class DragDropTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The two windows leave a gap between x = 200 and x = 300, and only the target gets
        // registered. A release inside the source therefore finds no drop target.
        source = Top("source", WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 200});
        target = Top("target", WS_POPUP | WS_VISIBLE, RECT{300, 0, 500, 200});
        // This reference belongs to the fixture and is given back in TearDown; the registration
        // holds another of its own.
        CreateComObject(&dropTarget);
        ASSERT_EQ(RegisterDragDrop(target, dropTarget), S_OK);
        // A press in the source window starts a drag of one record.
        SetHandler(source, [this](HWND, UINT message, WPARAM, LPARAM, LRESULT*) {
            if (message == WM_LBUTTONDOWN)
                StartDrag();
            return false;
        });
    }
    void TearDown() override {
        UiTest::TearDown();
        if (dropTarget)
            dropTarget->Release();
    }

    // Does not return until the drag has ended by a drop or a cancel. The results go into the
    // fixture's fields because the source object is local to this call.
    void StartDrag() {
        CComPtr<IDataObject> data;
        ui::CreateDataObject(&data);
        // The length is given because the record holds a zero byte: 2 + 1 + 6 = 9 bytes. Built
        // from the literal alone, the string would stop after "xm".
        ui::SetDataBytes(data, static_cast<CLIPFORMAT>(RegisterClipboardFormat("Tarn_xm")),
                         std::string("xm\0record", 9));
        CComPtr<TestSource> dragSource;
        CreateComObject(&dragSource);
        dragResult = DoDragDrop(data, dragSource, okEffects, &dragEffect);
        feedback = dragSource->effects;
    }

    HWND source = nullptr;
    HWND target = nullptr;
    RecordingTarget* dropTarget = nullptr;
    // Read when the press starts the drag, so a test must set it before the mouse goes down.
    DWORD okEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    // This and dragEffect start with values no test expects, so a drag that never ran cannot pass
    // for a finished one.
    HRESULT dragResult = E_FAIL;
    DWORD dragEffect = 0xFF;
    std::vector<DWORD> feedback;
};

TEST_F(DragDropTest, ADragBetweenTwoWindowsMovesOrCopiesWithCtrl) {
    struct Case {
        const char* what;
        bool ctrl;
        DWORD okEffects;
        bool refuse;
        bool toTarget;
        HRESULT result;
        DWORD effect;
        const char* events;
    };
    const Case cases[] = {
        {"a plain drag moves", false, DROPEFFECT_COPY | DROPEFFECT_MOVE, false, true,
         DRAGDROP_S_DROP, DROPEFFECT_MOVE, "enter drop"},
        {"Ctrl copies", true, DROPEFFECT_COPY | DROPEFFECT_MOVE, false, true, DRAGDROP_S_DROP,
         DROPEFFECT_COPY, "enter drop"},
        {"a source that only copies", false, DROPEFFECT_COPY, false, true, DRAGDROP_S_DROP,
         DROPEFFECT_COPY, "enter drop"},
        {"a target that refuses hears the drag leave", false,
         DROPEFFECT_COPY | DROPEFFECT_MOVE, true, true, DRAGDROP_S_CANCEL, DROPEFFECT_NONE,
         "enter leave"},
        {"released where no target is", false, DROPEFFECT_COPY | DROPEFFECT_MOVE, false, false,
         DRAGDROP_S_CANCEL, DROPEFFECT_NONE, ""},
    };
    for (const Case& test : cases) {
        // One target serves all the cases, so its log and payload are emptied before each.
        dropTarget->events.clear();
        dropTarget->payload.clear();
        dropTarget->refuse = test.refuse;
        okEffects = test.okEffects;
        driver.Advance(1000); // no double click
        if (test.ctrl)
            driver.KeyDown(VK_CONTROL);
        // Ctrl goes down before the press and up only after the drag, so it is held at the drop,
        // where the effect is finally chosen.
        driver.Drag(source, POINT{20, 20}, test.toTarget ? target : source, POINT{50, 60});
        if (test.ctrl)
            driver.KeyUp(VK_CONTROL);
        EXPECT_EQ(dragResult, test.result) << test.what;
        EXPECT_EQ(dragEffect, test.effect) << test.what;
        EXPECT_EQ(dropTarget->Events(), test.events) << test.what;
        // Only a drop fills the payload; without one, the last point and keys may even come from
        // an earlier case.
        if (test.result == DRAGDROP_S_DROP) {
            EXPECT_EQ(dropTarget->payload, std::string("xm\0record", 9)) << test.what;
            // The target's left edge at 300 plus the client x of 50.
            EXPECT_EQ(dropTarget->lastPoint.x, 350) << test.what; // screen coordinates
            EXPECT_EQ(dropTarget->lastPoint.y, 60) << test.what;
            // The left button is already up when the drop arrives, so MK_LBUTTON must not be among
            // the keys.
            EXPECT_EQ(dropTarget->lastKeys, test.ctrl ? MK_CONTROL : 0u) << test.what;
        }
        EXPECT_EQ(GetCapture(), nullptr) << test.what;
    }
    // Set on entering, and the last case enters nothing, so this value comes from the target that
    // refused: it could read the data all the same.
    EXPECT_TRUE(dropTarget->offered);
}

// A scripted drag, one input per step: what the pointer shows over each place, the drag image
// following it, and Escape ending it.
TEST_F(DragDropTest, FeedbackCursorsFollowTheEffectAndEscapeCancels) {
    HIMAGELIST image = ImageList_Create(8, 8, ILC_COLOR32, 1, 0);
    HBITMAP picture = CreateBitmap(8, 8, 1, 32, nullptr);
    ImageList_Add(image, picture, nullptr);
    // The image list keeps its own copy of the picture, so the bitmap can go at once.
    DeleteObject(picture);
    ASSERT_TRUE(ImageList_BeginDrag(image, 0, 2, 3));
    // With no window given, positions are in screen coordinates, as are those GiveFeedback passes
    // to ImageList_DragMove.
    ImageList_DragEnter(nullptr, 20, 20);
    std::vector<std::pair<std::string, WORD>> shown;
    auto note = [&](const char* where) {
        shown.emplace_back(where, ui::CursorShape(GetCursor()));
    };
    RECT imageRect{};
    // The steps must be queued before the press below, since MouseDown does not get past the drag
    // loop until the drag ends. Each step notes the pointer that the previous input led to, then
    // gives the next input.
    driver.WhenStalled([&] {
        note("start over the source");
        driver.MouseMove(target, POINT{40, 40});
    });
    driver.WhenStalled([&] {
        note("over the target");
        // Taken before the next input moves anything. If no drag image is shown, the empty
        // rectangle fails the comparison at the end.
        imageRect = ui::OverlayDragImageRect().value_or(RECT{});
        driver.KeyDown(VK_CONTROL);
    });
    driver.WhenStalled([&] {
        note("over the target with Ctrl");
        // Refusing takes effect only when the target is asked again, so the pointer then moves by
        // one pixel to bring another DragOver.
        dropTarget->refuse = true;
        driver.MouseMove(target, POINT{41, 40});
    });
    driver.WhenStalled([&] {
        note("over a target that refuses");
        driver.KeyDown(VK_ESCAPE);
    });
    driver.MouseDown(source, POINT{20, 20});
    // Escape ended the drag with Ctrl and the button still down; both are let go here so that no
    // pressed key or button is left over.
    driver.KeyUp(VK_CONTROL);
    driver.MouseUp(source, POINT{20, 20});
    ImageList_EndDrag();
    ImageList_Destroy(image);

    const std::vector<std::pair<std::string, WORD>> expected{
        {"start over the source", Shape(IDC_NO)},
        {"over the target", Shape(ui::IDC_DRAGMOVE)},
        {"over the target with Ctrl", Shape(ui::IDC_DRAGCOPY)},
        {"over a target that refuses", Shape(IDC_NO)},
    };
    EXPECT_EQ(shown, expected);
    // One entry for each change of effect: no target under the source, then move, copy with Ctrl,
    // and none on refusal.
    EXPECT_EQ(feedback, (std::vector<DWORD>{DROPEFFECT_NONE, DROPEFFECT_MOVE, DROPEFFECT_COPY,
                                            DROPEFFECT_NONE}));
    EXPECT_EQ(imageRect, (RECT{338, 37, 346, 45})); // the pointer at (340, 40) less the hot spot
    EXPECT_EQ(dragResult, DRAGDROP_S_CANCEL);
    EXPECT_EQ(dragEffect, DROPEFFECT_NONE);
    // Pressing Ctrl and the one-pixel move both reach DragOver, and the log keeps them as one
    // "over". Escape then makes the target hear a leave and not a drop.
    EXPECT_EQ(dropTarget->Events(), "enter over leave");
    EXPECT_EQ(ui::CursorShape(GetCursor()), Shape(IDC_ARROW));
}

TEST_F(DragDropTest, TargetsAreFoundThroughAncestorsAndGoWithTheirWindow) {
    HWND child = Child(target, "child", 7, RECT{10, 10, 100, 100});
    // Registration errors.
    EXPECT_EQ(RegisterDragDrop(target, dropTarget), DRAGDROP_E_ALREADYREGISTERED);
    EXPECT_EQ(RegisterDragDrop(reinterpret_cast<HWND>(0x7777), dropTarget),
              DRAGDROP_E_INVALIDHWND);
    // A null target is turned down and must leave nothing registered, which the revoke on the next
    // line confirms.
    EXPECT_EQ(RegisterDragDrop(child, nullptr), E_INVALIDARG);
    EXPECT_EQ(RevokeDragDrop(child), DRAGDROP_E_NOTREGISTERED);
    EXPECT_EQ(DoDragDrop(nullptr, nullptr, DROPEFFECT_COPY, &dragEffect), E_INVALIDARG);
    // A child without a target of its own passes the drag to its registered parent.
    driver.Drag(source, POINT{20, 20}, child, POINT{5, 5});
    EXPECT_EQ(dragResult, DRAGDROP_S_DROP);
    EXPECT_EQ(dropTarget->Events(), "enter drop");
    // The registration holds a reference until the window goes.
    const ULONG held = dropTarget->GetRefCount();
    // Destroying the window drops the registration and exactly one reference. The fixture's own
    // reference keeps the target alive, so its count can still be read.
    DestroyWindow(target);
    EXPECT_EQ(dropTarget->GetRefCount(), held - 1);
    // The handle is dead by now, yet revoking reports a missing registration, not a bad window as
    // registering does.
    EXPECT_EQ(RevokeDragDrop(target), DRAGDROP_E_NOTREGISTERED);
}

TEST(StandardDropEffectTest, KeysChooseAmongTheAllowedEffects) {
    const DWORD all = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    struct Case {
        DWORD keys;
        DWORD allowed;
        DWORD effect;
    };
    // The keys name a wish, and the allowed effects decide. Without Ctrl, move comes before copy;
    // a wish that is not allowed falls back to what is, as Ctrl with only move allowed gives move.
    // Link is never a fallback: allowed alone but not asked for with Ctrl+Shift, it gives none.
    const Case cases[] = {
        {MK_LBUTTON, all, DROPEFFECT_MOVE},
        {MK_LBUTTON | MK_CONTROL, all, DROPEFFECT_COPY},
        {MK_LBUTTON | MK_CONTROL | MK_SHIFT, all, DROPEFFECT_LINK},
        {MK_LBUTTON | MK_SHIFT, all, DROPEFFECT_MOVE},
        {MK_LBUTTON, DROPEFFECT_COPY, DROPEFFECT_COPY},
        {MK_LBUTTON | MK_CONTROL, DROPEFFECT_MOVE, DROPEFFECT_MOVE},
        {MK_LBUTTON | MK_CONTROL | MK_SHIFT, DROPEFFECT_MOVE, DROPEFFECT_MOVE},
        {MK_LBUTTON, DROPEFFECT_LINK, DROPEFFECT_NONE},
        {MK_LBUTTON, DROPEFFECT_NONE, DROPEFFECT_NONE},
    };
    for (const Case& test : cases)
        EXPECT_EQ(ui::StandardDropEffect(test.keys, test.allowed), test.effect)
            << test.keys << " " << test.allowed;
    // The drag goes on while the left button alone is down and drops once no button is. Escape or
    // a second button cancels it.
    EXPECT_EQ(ui::StandardContinueDrag(FALSE, MK_LBUTTON), S_OK);
    EXPECT_EQ(ui::StandardContinueDrag(FALSE, 0), DRAGDROP_S_DROP);
    EXPECT_EQ(ui::StandardContinueDrag(TRUE, MK_LBUTTON), DRAGDROP_S_CANCEL);
    EXPECT_EQ(ui::StandardContinueDrag(FALSE, MK_LBUTTON | MK_RBUTTON), DRAGDROP_S_CANCEL);
}

class DataObjectTest : public UiTest {};

TEST_F(DataObjectTest, OffersWhatWasPutInByFormatMediumAndAspect) {
    CComPtr<IDataObject> data;
    ASSERT_EQ(ui::CreateDataObject(&data), S_OK);
    const auto xm = static_cast<CLIPFORMAT>(RegisterClipboardFormat("Tarn_xm"));
    const auto clb = static_cast<CLIPFORMAT>(RegisterClipboardFormat("Tarn_clb"));
    ASSERT_EQ(ui::SetDataBytes(data, xm, "first"), S_OK);
    ASSERT_EQ(ui::SetDataBytes(data, CF_TEXT, std::string("text\0", 5)), S_OK);
    ASSERT_EQ(ui::SetDataBytes(data, xm, "second"), S_OK); // replaces, keeps its place

    struct Case {
        const char* what;
        CLIPFORMAT format;
        DWORD tymed;
        DWORD aspect;
        LONG index;
        HRESULT result;
    };
    // Each failing row differs from the first in one field, so the error code shows which field
    // was found wanting. Index -1 asks for the whole of the data.
    const Case cases[] = {
        {"offered", xm, TYMED_HGLOBAL, DVASPECT_CONTENT, -1, S_OK},
        {"among other media", xm, TYMED_HGLOBAL | TYMED_ISTREAM, DVASPECT_CONTENT, -1, S_OK},
        {"not offered", clb, TYMED_HGLOBAL, DVASPECT_CONTENT, -1, DV_E_FORMATETC},
        {"in no medium asked for", xm, TYMED_ISTREAM, DVASPECT_CONTENT, -1, DV_E_TYMED},
        {"another aspect", xm, TYMED_HGLOBAL, DVASPECT_ICON, -1, DV_E_DVASPECT},
        {"a part of it", xm, TYMED_HGLOBAL, DVASPECT_CONTENT, 0, DV_E_LINDEX},
    };
    for (const Case& test : cases) {
        FORMATETC request;
        request.cfFormat = test.format;
        request.tymed = test.tymed;
        request.dwAspect = test.aspect;
        request.lindex = test.index;
        EXPECT_EQ(data->QueryGetData(&request), test.result) << test.what;
        STGMEDIUM medium;
        EXPECT_EQ(data->GetData(&request, &medium), test.result) << test.what;
        ReleaseStgMedium(&medium);
    }
    // Each caller gets a copy of its own.
    EXPECT_EQ(ui::GetDataBytes(data, xm), "second");
    FORMATETC request;
    // Only the format is set; the defaults of the other fields must describe the whole content in
    // global memory for the GetData below to succeed.
    request.cfFormat = xm;
    STGMEDIUM medium;
    ASSERT_EQ(data->GetData(&request, &medium), S_OK);
    // Writes into the block handed out. Had the object lent its own memory, the next read would
    // give "Second".
    static_cast<char*>(GlobalLock(medium.hGlobal))[0] = 'S';
    GlobalUnlock(medium.hGlobal);
    ReleaseStgMedium(&medium);
    EXPECT_EQ(medium.hGlobal, nullptr);
    EXPECT_EQ(ui::GetDataBytes(data, xm), "second");
    // Formats in the order first set.
    CComPtr<IEnumFORMATETC> formats;
    ASSERT_EQ(data->EnumFormatEtc(DATADIR_GET, &formats), S_OK);
    FORMATETC listed[3];
    ULONG fetched = 0;
    // Three are asked for and two exist, hence S_FALSE with two fetched. Setting xm twice made one
    // entry, still in first place.
    EXPECT_EQ(formats->Next(3, listed, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 2u);
    EXPECT_EQ(listed[0].cfFormat, xm);
    EXPECT_EQ(listed[1].cfFormat, CF_TEXT);
    // A stream is handed out rewound, as a clone.
    CComPtr<IStream> stream;
    ASSERT_EQ(CreateStreamOnMemory("abc", 3, &stream), S_OK);
    FORMATETC streamFormat;
    streamFormat.cfFormat = clb;
    streamFormat.tymed = TYMED_ISTREAM;
    STGMEDIUM streamMedium;
    streamMedium.tymed = TYMED_ISTREAM;
    streamMedium.pstm = stream;
    // FALSE leaves the medium with the caller, so streamMedium is not released here and the
    // CComPtr lets go of the stream.
    ASSERT_EQ(data->SetData(&streamFormat, &streamMedium, FALSE), S_OK);
    STGMEDIUM out;
    ASSERT_EQ(data->GetData(&streamFormat, &out), S_OK);
    ASSERT_EQ(out.tymed, TYMED_ISTREAM);
    char read[4] = {};
    ULONG count = 0;
    out.pstm->Read(read, 3, &count);
    EXPECT_EQ(std::string(read, count), "abc");
    ReleaseStgMedium(&out);
}

TEST_F(DataObjectTest, TheOleClipboardCarriesEveryGlobalFormat) {
    HWND window = Top("window");
    const auto xm = static_cast<CLIPFORMAT>(RegisterClipboardFormat("Tarn_xm"));
    CComPtr<IDataObject> data;
    ui::CreateDataObject(&data);
    ui::SetDataBytes(data, xm, "record");
    // Three bytes of UTF-8 and the closing zero make 4.
    ui::SetDataBytes(data, CF_TEXT, std::string("行\0", 4));
    ASSERT_EQ(OleSetClipboard(data), S_OK);
    EXPECT_EQ(OleIsCurrentClipboard(data), S_OK);
    EXPECT_TRUE(IsClipboardFormatAvailable(xm));
    EXPECT_EQ(ui::GetClipboardText(window), "行");

    CComPtr<IDataObject> pasted;
    ASSERT_EQ(OleGetClipboard(&pasted), S_OK);
    EXPECT_EQ(ui::GetDataBytes(pasted, xm), "record");
    // Another copy replaces it.
    ui::SetClipboardText(window, "别的");
    // The newer text replaces the object as a whole: it is no longer current, and its private
    // format is gone as well, not kept beside the text.
    EXPECT_EQ(OleIsCurrentClipboard(data), S_FALSE);
    CComPtr<IDataObject> after;
    ASSERT_EQ(OleGetClipboard(&after), S_OK);
    EXPECT_EQ(ui::GetDataBytes(after, xm), std::nullopt);
    // Putting nothing empties it.
    ASSERT_EQ(OleSetClipboard(nullptr), S_OK);
    EXPECT_EQ(CountClipboardFormats(), 0);
    EXPECT_EQ(OleFlushClipboard(), S_OK);
}

} // namespace
