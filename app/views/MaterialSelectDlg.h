// The materials library picker ("套用装材", docking pane 130): a materials library's catalogue as
// a tree or a search by code and name ("目录" and "查询" tabs), the chosen node's or the search's
// materials in the list, and the material inserted into the record the active pane's page
// publishes: a material table or a tower component takes it as a material line, a project item
// as an installation-material or equipment quota row.
#pragma once

#include "app/views/LibraryPicker.h"

#include "platform/base/CString.h"

#include <memory>
#include <vector>

class CZcglDoc;
class zcjg;

// What the "查询" page asks for: the start of a 装材编号, a text of the 名称规格, or both.
struct MaterialQuery {
    CString code;
    CString name;
};

class CMaterialSelectDlg : public CLibraryPicker {
public:
    CMaterialSelectDlg();
    ~CMaterialSelectDlg() override;

    // The selected material as a new quota row of the published project item; FALSE without a
    // published item or a selected material.
    BOOL InsertSelected() override;
    // The search of the "查询" page (SearchMaterials), among the shown materials when
    // `onlyShown`, else in the whole library. Nothing happens when both texts are empty; a
    // search that finds nothing says so and leaves the list as it was. TRUE when it found some.
    BOOL Search(const MaterialQuery& query, bool onlyShown);
    // The tab: 0 the catalogue tree, 1 the search.
    void ShowTab(int tab);

    const CZcglDoc* GetLibrary() const { return m_library.get(); }
    // The materials the list shows, in its order; they belong to the library.
    const std::vector<const zcjg*>& GetShown() const { return m_shown; }

protected:
    BOOL OnInitDialog() override;
    // Enter in a search box searches; elsewhere it inserts the selected material.
    void OnOK() override;
    DECLARE_MESSAGE_MAP()
    void OnTabChange(NMHDR* header, LRESULT* result);
    void OnSearch();
    bool HasLibrary() const override { return m_library != nullptr; }
    void ReadLibrary(CFile& file) override;
    LibraryTree IndexLibrary() const override;
    CString LibraryTitle() const override;
    CString LibraryText() const override;
    CString NodeName(int position) const override;
    CString NodeText(int position) const override;
    void ShowNode(int position) override;
    void InsertColumns() override;

private:
    // The record the material goes into: a material table, a tower component or a project item.
    CObject* InsertTarget() const;
    // The list shows the shown materials; `searched` leaves the transport category out and gives
    // the loss two places.
    void FillList(bool searched);

    std::unique_ptr<CZcglDoc> m_library;
    std::vector<const zcjg*> m_shown;
    CTabCtrl m_tabs;
};

// The materials of the library that answer the query, node by node in stored order; with
// `within`, only those of that list, in its order. A material answers when its 装材编号 begins
// with the code (trimmed of blanks, letters in either case) and its 名称规格 holds the name as
// typed, upper-cased or lower-cased; an empty text asks nothing of its field.
std::vector<const zcjg*> SearchMaterials(const CZcglDoc& library, const MaterialQuery& query,
                                         const std::vector<const zcjg*>* within);
// What the user is told when the query finds nothing: "没有找到装材编号以“ZC99”开头的材料。" ...
CString NoMaterialFoundMessage(const MaterialQuery& query, bool onlyShown);
