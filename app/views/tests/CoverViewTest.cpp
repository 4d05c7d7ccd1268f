// The cover view on the sample estimate: the project information page storing each field as it
// is typed, and the notes page with its formatting states, RTF files and the document's notes.
#include "ViewsTestSupport.h"

#include "app/common/CommonIds.h"
#include "app/common/CommonResources.h"
#include "app/views/FirstPropertyView.h"
#include "app/views/ViewsIds.h"
#include "app/views/ViewsResources.h"

#include "platform/base/Gb18030.h"
#include "platform/base/tests/FileSizeLimit.h"
#include "platform/mfc/FrameworkIds.h"
#include "platform/rich/RichEdit.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Controls/ComboBox.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Controls/Tooltip.h"
#include "platform/ui/Resources.h"

#include <string>

using namespace viewstest;

namespace {

class CoverViewTest : public HostedViewTest {
protected:
    void Open() {
        view = dynamic_cast<FirstPropertyView*>(OpenView(RUNTIME_CLASS(FirstPropertyView)));
        ASSERT_NE(view, nullptr);
    }
    CProjectInfoPage& Info() { return view->m_infoPage; }
    CRichNotesPage& Notes() { return view->m_notesPage; }
    std::string InfoText(unsigned id) { return TextOf(Info(), id); }
    void TypeInto(unsigned id, const char* text) {
        HostedViewTest::TypeInto(Info(), id, text);
        driver.Pump();
    }
    void ShowNotes() {
        view->SetActivePage(1);
        driver.Pump();
    }
    void TypeNotes(const char* text) {
        driver.Click(Notes().m_notes.GetSafeHwnd());
        driver.Press(VK_END, ui::TestDriver::Ctrl);
        driver.Type(text);
        driver.Pump();
    }
    // The state the view gives a command's button: -1 disabled, else its check.
    int StateOf(UINT id) {
        struct Recorder : CCmdUI {
            int check = 0;
            BOOL enabled = TRUE;
            void Enable(BOOL on) override { enabled = on; }
            void SetCheck(int value) override { check = value; }
        } ui;
        ui.m_nID = id;
        ui.DoUpdate(view, FALSE);
        return ui.enabled ? ui.check : -1;
    }

    FirstPropertyView* view = nullptr;
};

TEST_F(CoverViewTest, OpeningShowsTheHeaderAndChangesNothing) {
    Open();
    EXPECT_EQ(InfoText(IDC_INFO_PROJECT_NAME), doc->m_docinfo.m_strProjectName.c_str());
    EXPECT_EQ(InfoText(IDC_INFO_COMPILER_ORG), doc->m_docinfo.m_strCompilerOrg.c_str());
    EXPECT_EQ(Notes().m_notes.GetTextLength() > 0, !doc->m_strNotesText.IsEmpty());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(view->GetTabControl().GetItemCount(), 2);
}

// Each control stores its own field: a length that is no number stores nothing, says so once
// when it loses the focus, and keeps nothing else from being stored.
TEST_F(CoverViewTest, EachFieldIsStoredAsItIsTyped) {
    Open();
    const float length = doc->m_docinfo.m_fLineLength;
    driver.Click(Info().GetDlgItem(int(IDC_INFO_LINE_LENGTH))->GetSafeHwnd());
    driver.Press(VK_END);
    driver.Type("km");
    driver.Pump();
    EXPECT_EQ(doc->m_docinfo.m_fLineLength, length);
    const size_t boxes = driver.MessageBoxes().size();
    TypeInto(IDC_INFO_OWNER, "电力公司");
    ASSERT_EQ(driver.MessageBoxes().size(), boxes + 1) << "told once, on leaving the length";
    EXPECT_EQ(driver.MessageBoxes().back().text, NotNumber("线路长度"));
    TypeInto(IDC_INFO_COMPILER, "张");
    EXPECT_EQ(driver.MessageBoxes().size(), boxes + 1);
    EXPECT_TRUE(doc->m_docinfo.m_strOwnerOrg.Find("电力公司") >= 0);
    EXPECT_TRUE(doc->m_docinfo.m_strCompiler.Find("张") >= 0);
    EXPECT_TRUE(doc->IsModified());

    const struct {
        unsigned id;
        const char* typed;
        std::function<std::string()> stored;
    } cases[] = {
        {IDC_INFO_CAPACITY, "630", [this] { return std::to_string(int(doc->m_docinfo.m_fCapacity)); }},
        {IDC_INFO_INDEX_NO, "-7", [this] { return std::string(doc->m_docinfo.m_strIndexNo.c_str()); }},
        {IDC_INFO_DATE, "2024", [this] { return std::string(doc->m_docinfo.m_strCompileDate.c_str()); }},
        {IDC_INFO_REMARK, "备", [this] { return std::string(doc->m_docinfo.m_strRemark.c_str()); }},
        {IDC_INFO_BUILDER, "施工", [this] { return std::string(doc->m_docinfo.m_strBuilderOrg.c_str()); }},
        {IDC_INFO_DESIGNER, "设计", [this] { return std::string(doc->m_docinfo.m_strDesignOrg.c_str()); }},
        {IDC_INFO_COMPILER_ORG, "院", [this] { return std::string(doc->m_docinfo.m_strCompilerOrg.c_str()); }},
        {IDC_INFO_REVIEWER, "李", [this] { return std::string(doc->m_docinfo.m_strReviewer.c_str()); }},
        {IDC_INFO_MANAGER, "王", [this] { return std::string(doc->m_docinfo.m_strManager.c_str()); }},
    };
    for (const auto& c : cases) {
        doc->SetModifiedFlag(FALSE);
        Info().SetDlgItemText(int(c.id), "");
        TypeInto(c.id, c.typed);
        EXPECT_EQ(c.stored(), *c.typed ? c.typed : "0") << c.id;
        EXPECT_TRUE(doc->IsModified()) << c.id;
    }
    TypeInto(IDC_INFO_LINE_LENGTH, "");
    Info().SetDlgItemText(int(IDC_INFO_LINE_LENGTH), "12.5");
    EXPECT_FLOAT_EQ(doc->m_docinfo.m_fLineLength, 12.5f);

    // A list entry chosen in the voltage and cost-type boxes is stored as it is chosen, while the
    // box's own text still shows the previous one.
    const struct {
        unsigned id;
        int entry;
        const char* stored;
        const CString& field;
    } chosen[] = {{IDC_INFO_VOLTAGE, 3, "220KV", doc->m_docinfo.m_strVoltage},
                  {IDC_INFO_COST_TYPE, 4, "估", doc->m_docinfo.m_strCostType}};
    for (const auto& c : chosen) {
        doc->SetModifiedFlag(FALSE);
        HWND combo = Info().GetDlgItem(int(c.id))->GetSafeHwnd();
        SendMessage(combo, CB_SETCURSEL, WPARAM(c.entry), 0);
        Info().SendMessage(WM_COMMAND, MAKEWPARAM(c.id, CBN_SELCHANGE), LPARAM(combo));
        driver.Pump();
        EXPECT_EQ(c.field, CString(c.stored)) << c.id;
        EXPECT_TRUE(doc->IsModified()) << c.id;
    }
}

// A number box that is left with text it does not take names its field, as the grids do, and
// its field keeps the last number typed.
TEST_F(CoverViewTest, ANumberBoxNamesItsFieldWhenItRefusesText) {
    doc->m_docinfo.m_fLineLength = 12.5f;
    doc->m_docinfo.m_fCapacity = 630;
    Open();
    const struct {
        unsigned id;
        const char* typed; // over the box's text
        std::string told;
        float kept; // "1e3" is a number on the way to "1e39"
        const float& field;
    } cases[] = {
        {IDC_INFO_CAPACITY, "kVA", NotNumber("变压器容量"), 630, doc->m_docinfo.m_fCapacity},
        {IDC_INFO_LINE_LENGTH, "1e39", BeyondRange("线路长度"), 1000, doc->m_docinfo.m_fLineLength},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        driver.Click(Info().GetDlgItem(int(c.id))->GetSafeHwnd());
        driver.Press('A', ui::TestDriver::Ctrl);
        driver.Type(c.typed);
        driver.Pump();
        const size_t boxes = driver.MessageBoxes().size();
        driver.Click(Info().GetDlgItem(int(IDC_INFO_REMARK))->GetSafeHwnd());
        driver.Pump();
        ASSERT_EQ(driver.MessageBoxes().size(), boxes + 1);
        EXPECT_EQ(driver.MessageBoxes().back().text, c.told);
        EXPECT_EQ(c.field, c.kept);
    }
}

TEST_F(CoverViewTest, TheProjectNameRetitlesTheRootAndTheTypeRebuildsTheOutline) {
    Open();
    frame->requests.clear();
    TypeInto(IDC_INFO_PROJECT_NAME, "乙");
    EXPECT_TRUE(doc->m_docinfo.m_strProjectName.Find("乙") > 0);
    const auto retitled = frame->Of("retitle");
    ASSERT_EQ(retitled.size(), 1u);
    EXPECT_EQ(retitled[0].record, &doc->m_docinfo);

    HWND types = Info().GetDlgItem(int(IDC_INFO_DOC_TYPE))->GetSafeHwnd();
    const int count = int(SendMessage(types, CB_GETCOUNT, 0, 0));
    ASSERT_GT(count, 1);
    const int other = int(SendMessage(types, CB_GETCURSEL, 0, 0)) == 0 ? 1 : 0;
    SendMessage(types, CB_SETCURSEL, WPARAM(other), 0);
    Info().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_INFO_DOC_TYPE, CBN_SELCHANGE), LPARAM(types));
    driver.Pump();
    EXPECT_EQ(doc->m_nDocType, int(SendMessage(types, CB_GETITEMDATA, WPARAM(other), 0)));
    EXPECT_EQ(frame->Of("rebuild outline").size(), 1u);
}

// The toolbar's states come from the format of the selection, read once per selection change.
TEST_F(CoverViewTest, TheNotesFormatStatesFollowTheSelection) {
    doc->m_strNotesText = "{\\rtf1 plain {\\b bold} end\\par}";
    Open();
    ShowNotes();
    CFormatRichEdit& box = Notes().m_notes;
    const struct {
        long from, to;
        int bold;
    } selections[] = {{0, 3, 0}, {6, 9, 1}, {0, 9, 2}};
    for (const auto& s : selections) {
        box.SetSel(s.from, s.to);
        driver.Pump();
        EXPECT_EQ(StateOf(ID_CHAR_BOLD), s.bold) << s.from << "-" << s.to;
        EXPECT_EQ(StateOf(ID_CHAR_ITALIC), 0);
    }
    // Bold on a mixed selection sets it throughout; again clears it.
    Notes().SendMessage(WM_COMMAND, ID_CHAR_BOLD);
    EXPECT_EQ(StateOf(ID_CHAR_BOLD), 1);
    Notes().SendMessage(WM_COMMAND, ID_CHAR_BOLD);
    EXPECT_EQ(StateOf(ID_CHAR_BOLD), 0);
    Notes().SendMessage(WM_COMMAND, ID_PARA_CENTER);
    EXPECT_EQ(StateOf(ID_PARA_CENTER), 1);
    EXPECT_EQ(StateOf(ID_PARA_LEFT), 0);
    // Bullets from the view as from the toolbar; a paragraph without offset gets the page's.
    view->SendMessage(WM_COMMAND, ID_PARA_BULLET);
    EXPECT_EQ(StateOf(ID_PARA_BULLET), 1);
    PARAFORMAT para;
    box.GetParaFormat(para);
    EXPECT_EQ(para.dxOffset, Notes().m_nBulletOffset);
    view->SendMessage(WM_COMMAND, ID_PARA_BULLET);
    EXPECT_EQ(StateOf(ID_PARA_BULLET), 0);
    // Cut and copy want selected text, paste text on the clipboard.
    box.SetSel(2, 2);
    driver.Pump();
    EXPECT_EQ(StateOf(ID_EDIT_CUT), -1);
    EXPECT_EQ(StateOf(ID_EDIT_COPY), -1);
    box.SetSel(0, 3);
    driver.Pump();
    EXPECT_NE(StateOf(ID_EDIT_COPY), -1);
    view->SendMessage(WM_COMMAND, ID_EDIT_COPY);
    EXPECT_NE(StateOf(ID_EDIT_PASTE), -1);
    EXPECT_TRUE(doc->IsModified());
}

// Opening the notes changes none of their text's formats; text typed into empty notes starts
// plain Times New Roman, 12 points.
TEST_F(CoverViewTest, OpeningTheNotesKeepsTheirFirstWordAsStored) {
    const auto formatOf = [&](long from, long to) {
        CHARFORMAT format{};
        format.cbSize = sizeof format;
        Notes().m_notes.SetSel(from, to);
        Notes().m_notes.GetSelectionCharFormat(format);
        return format;
    };
    doc->m_strNotesText = "{\\rtf1{\\fonttbl{\\f0 SimHei;}}{\\f0\\fs32\\b Title} body\\par}";
    Open();
    ShowNotes();
    const CHARFORMAT title = formatOf(0, 5);
    EXPECT_EQ(title.yHeight, 320);
    EXPECT_TRUE(title.dwEffects & CFE_BOLD);
    EXPECT_STREQ(title.szFaceName, "SimHei");
    frame->DestroyWindow();
    frame = nullptr;

    doc->m_strNotesText = "";
    Open();
    ShowNotes();
    TypeNotes("x");
    const CHARFORMAT typed = formatOf(0, 1);
    EXPECT_EQ(typed.yHeight, 240);
    EXPECT_FALSE(typed.dwEffects & CFE_BOLD);
    EXPECT_STREQ(typed.szFaceName, "Times New Roman");
}

// Typing marks the document; the notes reach it when the view is left.
TEST_F(CoverViewTest, TypedNotesReachTheDocumentWhenTheViewIsLeft) {
    Open();
    ShowNotes();
    EXPECT_FALSE(doc->IsModified());
    TypeNotes("补充说明");
    EXPECT_TRUE(doc->IsModified());
    frame->DestroyWindow();
    frame = nullptr;
    EXPECT_GE(doc->m_strNotesText.Find("\\par"), 0);
    const std::string notes = doc->m_strNotesText.c_str();
    EXPECT_NE(notes.find("\\'b2\\'b9\\'b3\\'e4"), std::string::npos) << notes; // 补充 in GB18030
}

// Into an empty box a file goes without asking; into notes with text the answer decides:
// replace them, put the file's text on the clipboard, or nothing.
TEST_F(CoverViewTest, ImportedRtfReplacesCopiesOrLeavesTheNotes) {
    const std::string path = PathOf("notes.rtf");
    WriteFileBytes(path, "{\\rtf1 imported text\\par}");
    doc->m_strNotesText.Empty();
    Open();
    ShowNotes();
    Notes().ImportRtfFile(path.c_str());
    const size_t boxes = driver.MessageBoxes().size();
    EXPECT_TRUE(Notes().m_notes.GetRtf().Find("imported text") >= 0);
    EXPECT_TRUE(doc->IsModified());

    WriteFileBytes(path, "{\\rtf1 second file\\par}");
    const struct {
        int answer;
        const char* notes;
        const char* clipboard;
    } cases[] = {
        {IDCANCEL, "imported text", nullptr},
        {IDNO, "imported text", "second file"},
        {IDYES, "second file", nullptr},
    };
    for (const auto& c : cases) {
        ui::SetClipboardText(nullptr, "");
        driver.AnswerMessageBox(c.answer);
        Notes().ImportRtfFile(path.c_str());
        EXPECT_GE(Notes().m_notes.GetRtf().Find(c.notes), 0) << c.answer;
        const auto clipboard = ui::GetClipboardText(nullptr);
        if (c.clipboard) {
            ASSERT_TRUE(clipboard.has_value());
            EXPECT_NE(clipboard->find(c.clipboard), std::string::npos) << c.answer;
        }
    }
    EXPECT_EQ(driver.MessageBoxes().size(), boxes + 3);
    EXPECT_EQ(driver.MessageBoxes().back().caption, "导入确认");
}

// The notes written to a file read back; a write that fails keeps the file that was there and
// says why.
TEST_F(CoverViewTest, ExportedRtfKeepsTheOldFileWhenTheWriteFails) {
    doc->m_strNotesText = "{\\rtf1 exported notes\\par}";
    Open();
    ShowNotes();
    const std::string path = PathOf("out.rtf");
    driver.AnswerCommonDialog([path](ui::CommonDialogKind, HWND dialog) { ui::AnswerFileDialog(dialog, path); });
    Notes().SendMessage(WM_COMMAND, ID_NOTES_EXPORT_RTF);
    driver.Pump();
    EXPECT_NE(FileBytes(path).find("{\\rtf1"), std::string::npos);
    EXPECT_NE(FileBytes(path).find("notes\\par"), std::string::npos) << FileBytes(path);

    WriteFileBytes(path, "old contents");
    const size_t boxes = driver.MessageBoxes().size();
    {
        filetest::FileSizeLimit limit(8);
        driver.AnswerCommonDialog([path](ui::CommonDialogKind, HWND dialog) { ui::AnswerFileDialog(dialog, path); });
        driver.AnswerMessageBox(IDYES); // the overwrite question
        Notes().SendMessage(WM_COMMAND, ID_NOTES_EXPORT_RTF);
        driver.Pump();
    }
    EXPECT_EQ(FileBytes(path), "old contents");
    EXPECT_GT(driver.MessageBoxes().size(), boxes);
}

// A tip longer than its 79 stored bytes reaches the tooltip cut there, whole characters only,
// however long its UTF-8 form is.
TEST_F(CoverViewTest, ALongTooltipIsCutToWholeCharacters) {
    static constexpr UINT kLongTipId = 40990;
    std::string longTip;
    for (int i = 0; i < 45; ++i)
        longTip += "长";
    const auto registerWith = [](const char* extra) {
        ui::ModuleResources resources;
        AddCommonResources(resources);
        AddViewsResources(resources);
        if (extra)
            resources.strings[kLongTipId] = extra;
        ui::RegisterResources("lomb", std::move(resources), true);
    };
    registerWith(("长提示\n" + longTip).c_str());
    Open();
    ShowNotes();
    NMTTDISPINFO info;
    info.hdr.hwndFrom = Notes().m_notes.GetSafeHwnd();
    info.hdr.idFrom = kLongTipId;
    info.hdr.code = TTN_GETDISPINFO;
    Notes().SendMessage(WM_NOTIFY, kLongTipId, reinterpret_cast<LPARAM>(&info));
    registerWith(nullptr);
    ASSERT_NE(info.lpszText, nullptr);
    const std::string shown = info.lpszText;
    EXPECT_EQ(shown, longTip.substr(0, 39 * 3)) << "39 characters of two stored bytes each";
    EXPECT_LE(gb::ByteLength(shown), 79u);
}

TEST(NotesToolTipTest, TheTooltipIsTheTextAfterTheNewlineWithinItsBuffer) {
    RegisterProgramResources();
    EXPECT_EQ(ToolTipOfCommand(ID_CHAR_BOLD), CString("粗体"));
    EXPECT_EQ(ToolTipOfCommand(ID_NOTES_EXPORT_RTF), CString("导出格式文本以RTF文件格式保存"));
    EXPECT_LE(gb::ByteLength(ToolTipOfCommand(IDC_FONTNAME).c_str()), 79u);
}

} // namespace
