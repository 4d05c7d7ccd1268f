// The budget document's header record (docinfo), the entries of its report and continuous-print
// lists (PrintList) and its print layout (ReportSetupInfo from PageH, PageF and PrintOb), with
// two records that only come from reading archives (ysinfo, dwys).
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Types.h"
#include "platform/mfc/ObArray.h"

#include <array>

class CArchive;

// The project's particulars.
class docinfo : public CObject {
    DECLARE_SERIAL(docinfo)
public:
    docinfo();
    void Serialize(CArchive& ar) override;

    CString m_strIndexNo;     // 检索编号
    CString m_strProjectName; // 工程名称
    float m_fCapacity = 0;    // 变压器容量, kVA
    float m_fLineLength = 0;  // 线路长度, km
    CString m_strVoltage;     // 电压等级
    CString m_strCostType;    // 造价类型
    CString m_strOwnerOrg;    // 建设单位
    CString m_strBuilderOrg;  // 施工单位
    CString m_strDesignOrg;   // 设计单位
    CString m_strCompilerOrg; // 编制单位
    CString m_strCompiler;    // 编制
    CString m_strReviewer;    // 审核
    CString m_strManager;     // 负责人
    CString m_strRemark;      // 备注
    CString m_strCompileDate; // 编制日期
    CString m_strReserved;    // kept and stored
    int m_nReserved = 1;      // kept and stored
    float m_fTotalCost = 0;   // the last calculation's total cost
};

// An entry of the report list or of the continuous-print task list.
class PrintList : public CObject {
    DECLARE_SERIAL(PrintList)
public:
    PrintList() = default;
    void CopyFrom(const PrintList& source); // every field
    void Serialize(CArchive& ar) override;

    int m_nReserved = 0;
    int m_nReportKind = 0; // the kind of estimate form in the report catalogue
    int m_bChecked = 1;
    int m_nObjectId = 0; // the sub-project, item or table printed
    CString m_strName;
    CString m_strTemplate; // the report template as text
    int m_bAppendClb = 0;  // print the material table after the form
    int m_bAppendQfb = 0;  // print the fee table after the form
    int m_bTopLevel = 0;   // the printed object is at the top of the tree
    CString m_strObjectCaption;
};

// A text item of the print layout.
class PrintOb : public CObject {
    DECLARE_SERIAL(PrintOb)
public:
    PrintOb() = default;
    void Serialize(CArchive& ar) override;

    CString m_strText;
    CString m_strFontName = "宋体";
    int m_nFontSize = 10;
    std::array<int, 4> m_nValues{}; // kept and stored
};

// The fields of a page header and a page footer, which have the same image.
class PageBand : public CObject {
    DECLARE_DYNAMIC(PageBand)
public:
    void Serialize(CArchive& ar) override;

    std::array<PrintOb, 3> m_items;
    WORD m_wValue = 1; // a 16-bit field
    std::array<int, 5> m_nValues{0, 2, 1, 0, 1};

protected:
    PageBand() = default;
};

class PageH : public PageBand {
    DECLARE_SERIAL(PageH)
};

class PageF : public PageBand {
    DECLARE_SERIAL(PageF)
};

// The print layout.
class ReportSetupInfo : public CObject {
    DECLARE_SERIAL(ReportSetupInfo)
public:
    ReportSetupInfo();
    void Serialize(CArchive& ar) override;

    PageH m_pageHeader;
    PageF m_pageFooter;
    std::array<PrintOb, 5> m_items; // 标题, 表头, 表体, 表眉, 表注脚
    std::array<int, 5> m_nValues1{};
    std::array<int, 11> m_nValues2{2, 2, 0, 0, 1, 8, 10, 0, 0, 2, 3};
    std::array<BYTE, 16> m_block; // four 32-bit values, kept byte for byte
    std::array<int, 2> m_nValues3{1, 1};
};

// Created only by reading an archive; kept and stored.
class ysinfo : public CObject {
    DECLARE_SERIAL(ysinfo)
public:
    ysinfo() = default;
    void Serialize(CArchive& ar) override;

    CString m_strText1;
    CString m_strText2;
    int m_nValue = 0;
};

// Created only by reading an archive; its image is empty, so it is its class tag alone.
class dwys : public CObject {
    DECLARE_SERIAL(dwys)
public:
    dwys() = default;
    void Serialize(CArchive& ar) override;

    int m_nValue1 = 0;
    std::array<CString, 4> m_strTexts;
    std::array<double, 6> m_dValues{};
    std::array<int, 8> m_nValues{};
    double m_dValue = 0;
    int m_nValue2 = 0;
};
