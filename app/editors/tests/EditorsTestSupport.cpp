#include "EditorsTestSupport.h"

#include "app/common/CommonResources.h"
#include "app/editors/EditorsResources.h"
#include "app/model/MaterialTables.h"
#include "app/model/SystemData.h"
#include "app/views/MaterialSelectDlg.h"
#include "app/views/ViewsIds.h"
#include "app/views/ViewsResources.h"

#include "platform/base/Paths.h"
#include "platform/rich/RichEdit.h"
#include "platform/ui/Resources.h"

namespace editorstest {

void RegisterEditorResources() {
    viewstest::RegisterProgramResources();
    static const bool registered = [] {
        ui::ModuleResources resources;
        AddCommonResources(resources);
        AddViewsResources(resources);
        AddEditorsResources(resources);
        ui::RegisterResources("lomb", std::move(resources), true);
        return true;
    }();
    (void)registered;
}

zzcl* MakeLine(const char* code, float quantity) {
    auto* line = new zzcl;
    line->m_strCode = code;
    line->m_strName = CString(code) + " 名称";
    line->m_fQuantity = quantity;
    return line;
}

clb* MakeTable(std::initializer_list<const char*> codes, int columns) {
    auto* table = new clb(0, "测试表");
    for (const char* code : codes)
        table->m_arrZzcl.Add(MakeLine(code));
    for (int c = 0; c < columns; ++c) {
        auto* column = new djl;
        column->m_strName.Format("列%d", c + 1);
        column->m_fBaseCount = 1;
        for (int i = 0; i < table->m_arrZzcl.GetSize(); ++i)
            column->m_arrValues.Add(float(100 * (c + 1) + i));
        table->m_arrDjl.Add(column);
    }
    return table;
}

std::vector<std::string> CodesOf(const clb& table) {
    std::vector<std::string> codes;
    for (int i = 0; i < table.m_arrZzcl.GetSize(); ++i)
        codes.push_back(table.m_arrZzcl[i]->m_strCode.c_str());
    return codes;
}

std::vector<float> ValuesOf(const clb& table, int column) {
    std::vector<float> values;
    const djl& values_of = *table.m_arrDjl[column];
    for (int i = 0; i < values_of.m_arrValues.GetSize(); ++i)
        values.push_back(values_of.m_arrValues[i]);
    return values;
}

bool ColumnsParallel(const clb& table) {
    for (int c = 0; c < table.m_arrDjl.GetSize(); ++c)
        if (table.m_arrDjl[c]->m_arrValues.GetSize() != table.m_arrZzcl.GetSize())
            return false;
    return true;
}

void EditorViewTest::SetUp() {
    viewstest::HostedViewTest::SetUp();
    RegisterEditorResources();
}

bool EditorViewTest::PickMaterial(const char* text) {
    CMaterialSelectDlg picker;
    picker.m_pDoc = doc.get();
    if (!picker.Create(IDD_MATERIAL_SELECT, frame)) {
        ADD_FAILURE() << "no picker";
        return false;
    }
    driver.Pump();
    picker.Search(text, false);
    if (picker.GetShown().empty()) {
        ADD_FAILURE() << "no material " << text;
        return false;
    }
    picker.m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    picker.m_list.SendMessage(LVM_SETSELECTIONMARK, 0, 0);
    const bool inserted = picker.InsertSelected();
    driver.Pump();
    picker.DestroyWindow();
    return inserted;
}

} // namespace editorstest
