// The dialogs that tick the towers, or the material tables, a table is generated from, and ask
// whether the generation replaces the table's contents (mode 0) or adds to them (mode 1, the
// preset). They only mark the ticked records; the caller generates and clears the marks.
#pragma once

#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"

class CLombDoc;

// The part the two dialogs share: the tree of records with check boxes and the mode.
class CRecordChoiceDlg : public CDialog {
public:
    int m_nMode = 1;

protected:
    CRecordChoiceDlg(UINT templateId, CLombDoc* doc, CWnd* parent);
    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;
    // The records' items in the document's order; a record ticked by its id (TRUE when found).
    virtual void AddItems() = 0;
    virtual bool SelectRecord(int id) = 0;
    virtual const char* EmptyMessage() const = 0;
    virtual const char* NoneTickedMessage() const = 0;

    CLombDoc* m_pDoc;
    CTreeCtrl m_tree;
    bool m_bFound = false;
};

class CEarthworkTowerDlg : public CRecordChoiceDlg {
public:
    explicit CEarthworkTowerDlg(CLombDoc* doc, CWnd* parent = nullptr);
    // Marks the first tower with the id.
    void SelectTower(int id) { SelectRecord(id); }

    int m_bMerge = 0; // shown disabled: never in effect

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void AddItems() override;
    bool SelectRecord(int id) override;
    const char* EmptyMessage() const override;
    const char* NoneTickedMessage() const override;
};

class CWeightTableDlg : public CRecordChoiceDlg {
public:
    explicit CWeightTableDlg(CLombDoc* doc, CWnd* parent = nullptr);
    // Marks the first material table with the id.
    void SelectTable(int id) { SelectRecord(id); }

protected:
    void AddItems() override;
    bool SelectRecord(int id) override;
    const char* EmptyMessage() const override;
    const char* NoneTickedMessage() const override;
};

// The resources of both dialogs.
namespace ui {
struct ModuleResources;
}
void AddTableChoiceResources(ui::ModuleResources& resources);
