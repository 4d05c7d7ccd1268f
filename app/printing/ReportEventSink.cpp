/*
 * Feeds a form of the report engine from the budget document in two steps, both entered through
 * OnEvent. Initialize writes the header figures into the report's parameters and looks up the
 * detail fields of the selected kind; FetchRecord then runs that kind's record generator once. The
 * link between the steps is the slot number: a name's position in its kind's list is the index of
 * its bound field in m_fields, and the Put functions write by that index. SetDocument, SetReport
 * and SetSelection must come before Initialize, and Initialize before FetchRecord. The Throw
 * functions turn a failure into a FeedError, which unwinds to OnEvent and ends the step there.
 */
#include "app/printing/ReportEventSink.h"

#include "app/printing/FormFields.h"

#include "app/model/LombDoc.h"
#include "app/model/MoneyMath.h"

#include "fvegn30/FVControls.h"
#include "fvegn30/FVDetailGrid.h"
#include "fvegn30/FVParameters.h"
#include "fvegn30/FVRecordset.h"
#include "fvegn30/FolvoReport.h"

#include "platform/base/CrtFormat.h"
#include "platform/com/Bstr.h"
#include "platform/ui/MessageBox.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

namespace forms {

namespace {

// In these lists the order is part of the contract: a name's index is the slot a value is written
// to, so "名称" here is slot 1. Moving or inserting a name shifts the later slots, and values would
// land in other fields. A list may hold at most kFieldSlots (21) names, since BindFields stops
// there; the longest now have 18.
constexpr const char* kSummaryFields[] = {"序号", "名称", "建筑", "设备",    "安装",
                                          "其它", "合计", "比例", "单位投资"};
constexpr const char* kItemListFields[] = {"序号", "名称", "依据", "总价", "备注"};
constexpr const char* kItemCostFields[] = {"序号", "名称", "建筑", "设备", "装材", "安装",
                                           "人工", "材料", "机械", "小计", "其它", "合计"};
constexpr const char* kBudgetFields[] = {"deh", "dename", "dw",  "sl",  "az",  "rg",
                                         "cl",  "jx",     "zc",  "sb",  "azh", "rgh",
                                         "clh", "jxh",    "zch", "sbh", "dz",  "zz"};
constexpr const char* kFeeFields[] = {"序号", "编码", "名称", "公式", "费率", "基数", "金额",
                                      "说明", "备注", "人工", "装材", "设备", "材料", "机械"};
constexpr const char* kMaterialFields[] = {"序号", "名称", "单位", "单重", "单价",
                                           "数量", "损耗", "总重", "总价"};
constexpr const char* kEarthworkFields[] = {
    "地形",      "土质",      "基础形式",  "长宽",      "坑深",      "杆塔每坑方量",
    "马道方量",  "每基坑数",  "每基方量",  "2米内基数", "2米内方量", "3米内基数",
    "3米内方量", "4米内基数", "4米内方量", "4米上基数", "4米上方量", "基面方量"};
constexpr const char* kWeightFields[] = {"材料类别", "单位",     "土石方工程", "基础工程",
                                         "杆塔工程", "架线工程", "附件工程",   "电缆工程",
                                         "光缆工程", "合计",     "包装系数",   "运输重量"};
constexpr const char* kTransportFields[] = {"材料站",     "项目名称",   "运输重量", "人力运距",
                                            "人力运量",   "汽车运距",   "汽车运量", "拖拉机运距",
                                            "拖拉机运量", "船舶运距",   "船舶运量"};
constexpr const char* kTerrainFields[] = {
    "序号",           "项目",           "丘陵(增加系数)", "山地(增加系数)", "高山(增加系数)",
    "泥沼(增加系数)", "河网(增加系数)", "丘陵(地形比例)", "山地(地形比例)", "高山(地形比例)",
    "泥沼(地形比例)", "河网(地形比例)", "丘陵(综合系数)", "山地(综合系数)", "高山(综合系数)",
    "泥沼(综合系数)", "河网(综合系数)", "合计"};
constexpr const char* kTowerFields[] = {"序号", "杆塔形式", "高度", "单基重量", "全线基数", "平地",
                                        "丘陵", "山地",     "高山", "泥沼",     "河网",     "备注"};

constexpr const char* kErrorCaption = "打印数据生成错误";

} // namespace

// The span refers to static arrays, so it stays valid for the whole run. A kind without detail
// fields, such as the notes form, gets an empty span, and BindFields then binds nothing.
std::span<const char* const> FieldNamesOfKind(int kind) {
    switch (kind) {
    case kSubProjectSummary:
        return kSummaryFields;
    case kSubProjectItemList:
        return kItemListFields;
    case kSubProjectCostBreakdown:
        return kItemCostFields;
    case kItemBudget:
        return kBudgetFields;
    case kItemFees:
        return kFeeFields;
    // Both material kinds share one list, so the same slot numbers serve them both.
    case kItemMaterials:
    case kMaterialTable:
        return kMaterialFields;
    case kEarthworkTable:
        return kEarthworkFields;
    case kWeightTable:
        return kWeightFields;
    case kTransportTable:
        return kTransportFields;
    case kTerrainTable:
        return kTerrainFields;
    case kTowerList:
        return kTowerFields;
    default:
        return {};
    }
}

// Both factors become Decimals before the multiplication, and only the product is converted to
// double.
double TypedProduct(float a, float b) {
    return (model::Decimal::Typed(a) * model::Decimal::Typed(b)).ToDouble();
}

// Cuts toward zero and never leaves the 32-bit range: 2.9 gives 2, -2.7 gives -2, and 3e9 gives
// 2147483647. NaN is handled first because clamp cannot order it and converting it to int is
// undefined; infinities end at the limits.
int TruncateToInt(double value) {
    if (std::isnan(value))
        return 0;
    return static_cast<int>(std::clamp<double>(std::trunc(value), INT32_MIN, INT32_MAX));
}

void ThrowMissingField(const char* name) {
    throw FeedError(crt::Format("报表模板中没有明细字段“%s”。\n报表只列出了此前生成的记录。", name));
}

void ThrowMissingGrid() {
    throw FeedError("报表模板中没有明细表格，报表记录无法生成。");
}

void ThrowMissingNotesBox() {
    throw FeedError("报表模板中没有名为“说明”的RTF文本框，编制说明无法打印。");
}

// The code is cast to unsigned so that it prints as the usual eight hex digits, for instance
// E_POINTER as 0x80004003.
void ThrowFailedCall(const char* what, HRESULT hr) {
    throw FeedError(crt::Format("报表引擎未能完成“%s”（错误代码 0x%08X）。\n报表只列出了此前生成的记录。",
                                what, static_cast<unsigned>(hr)));
}

} // namespace forms

using namespace forms;

PrintSelection PrintSelection::FromEntry(const PrintList& entry) {
    PrintSelection selection;
    selection.m_nReportKind = entry.m_nReportKind;
    selection.m_nObjectId = entry.m_nObjectId;
    selection.m_bTopLevel = entry.m_bTopLevel;
    selection.m_strObjectCaption = entry.m_strObjectCaption;
    selection.m_bAppendClb = entry.m_bAppendClb;
    selection.m_bAppendQfb = entry.m_bAppendQfb;
    return selection;
}

CReportEventSink::CReportEventSink() : CDispatchSink(DIID__IFolvoReportEvents) {}

// Defined here because the header only forward-declares IFVField, and releasing the CComPtr
// members needs the full type.
CReportEventSink::~CReportEventSink() = default;

HRESULT CReportEventSink::OnEvent(DISPID member, DISPPARAMS* params) {
    // Whatever goes wrong while the document feeds the report stops here, reported to the user:
    // the engine goes on with the records posted so far.
    const auto report = [](const char* text) {
        MessageBox(nullptr, text, kErrorCaption, MB_OK | MB_ICONERROR);
    };
    try {
        if (member == DISPID_FVREPORT_INITIALIZE) {
            OnReportInitialize();
        } else if (member == DISPID_FVREPORT_FETCHRECORD) {
            VARIANT* flag = DispArgument(params, 0);
            // pboolVal is read only when the variant really holds a Boolean by reference; with
            // another type that union member would be a meaningless pointer.
            const bool byReference = flag && flag->vt == (VT_BYREF | VT_BOOL);
            OnReportFetchRecord(byReference ? flag->pboolVal : nullptr);
        }
        return S_OK;
    } catch (const FeedError& error) {
        report(error.Message().c_str());
    } catch (const std::bad_alloc&) {
        // A plain literal, so no text has to be built while memory is short.
        report("内存不足，报表只列出了此前生成的记录。");
    } catch (...) {
        report("生成报表数据时发生错误，报表只列出了此前生成的记录。");
    }
    // Reached only after one of the handlers above has shown its message; events that are not
    // handled return S_OK.
    return DISP_E_EXCEPTION;
}

void CReportEventSink::OnReportInitialize() {
    if (!m_report || !m_document)
        return;
    // The notes come last, so a template without the notes box still has its parameters filled
    // before the error is raised.
    FillParameters();
    BindFields();
    if (m_selection.m_nReportKind == kCompilationNotes)
        FillNotes();
}

void CReportEventSink::OnReportFetchRecord(VARIANT_BOOL*) {
    if (!m_document || !m_report)
        return;
    // Cleared on each run because the sink keeps its members between runs, and a leaf selection
    // from the run before would otherwise still count.
    m_bSelectedItemIsLeaf = false;
    switch (m_selection.m_nReportKind) {
    case kSubProjectSummary:
        return FillSubProjectSummary();
    case kSubProjectItemList:
        return FillSubProjectItemList();
    case kSubProjectCostBreakdown:
        return FillSubProjectCostSummary();
    case kItemBudget:
        return FillItemBudgetForm();
    case kItemFees:
        return FillItemFeeForm();
    case kItemMaterials:
        return FillItemMaterialForm();
    case kMaterialTable:
        return FillMaterialTableForm();
    case kEarthworkTable:
        return FillEarthworkForm();
    case kWeightTable:
        return FillWeightForm();
    case kTransportTable:
        return FillTransportForm();
    case kTerrainTable:
        return FillTerrainCoefficientForm();
    case kTowerList:
        return FillTowerForm();
    default:
        return;
    }
}

void CReportEventSink::FillParameters() {
    const docinfo& header = m_document->m_docinfo;
    // The total the calculation kept in whole units (a double: the header's float copy cannot
    // hold every unit of a large project).
    const double total = m_document->m_dTotalCost;
    // The unit cost is per length for document type 0 and per capacity for type 1. Other types, or
    // a zero measure, leave the divisor at 0, and both unit-cost texts are then empty instead of a
    // division by zero. With a total of 12345678 and a length of 25.5 they read "484144.235元" and
    // "48.41万元".
    double divisor = 0;
    if (m_document->m_nDocType == 0)
        divisor = header.m_fLineLength;
    else if (m_document->m_nDocType == 1)
        divisor = header.m_fCapacity;
    const bool perUnit = divisor != 0;

    // A measure of zero counts as not given and prints as an empty text, not as "0.000 Km".
    const auto measure = [](float value, const char* format) {
        return value == 0.0f ? std::string() : crt::Format(format, double{value});
    };
    const struct {
        const char* name;
        std::string text;
    } texts[] = {
        {"检索编号", header.m_strIndexNo.str()},
        {"工程名称", header.m_strProjectName.str()},
        {"造价类型", header.m_strCostType.str()},
        {"编制日期", header.m_strCompileDate.str()},
        {"施工单位", header.m_strBuilderOrg.str()},
        {"设计单位", header.m_strDesignOrg.str()},
        {"编制单位", header.m_strCompilerOrg.str()},
        {"建设单位", header.m_strOwnerOrg.str()},
        {"编制人", header.m_strCompiler.str()},
        {"审核人", header.m_strReviewer.str()},
        {"负责人", header.m_strManager.str()},
        {"电压等级", header.m_strVoltage.str()},
        {"线路长度", measure(header.m_fLineLength, "%.3f Km")},
        {"变压器容量", measure(header.m_fCapacity, "%.3f KVA")},
        {"总造价(元)", crt::Format("%.0f元", total)},
        // Divided, not multiplied by a rounded constant: ten-thousands keep every unit.
        {"总造价(万元)", crt::Format("%.3f万元", total / 10000)},
        {"单位投资(元)", perUnit ? crt::Format("%.3f元", total / divisor) : std::string()},
        {"单位投资(万元)", perUnit ? crt::Format("%.2f万元", total / divisor / 10000) : std::string()},
        {"项目名称", m_selection.m_strObjectCaption.str()},
    };
    for (const auto& [name, text] : texts) {
        CComPtr<IFVParameter> parameter;
        const HRESULT hr = m_report->ParameterByName(CComBSTR(name), &parameter);
        if (FAILED(hr))
            ThrowFailedCall(name, hr);
        // A parameter the template does not have is skipped without a message, so templates may
        // use any subset of these names. A failed call, in contrast, ends the filling.
        if (!parameter)
            continue;
        if (const HRESULT put = parameter->put_AsString(CComBSTR(std::string_view(text))); FAILED(put))
            ThrowFailedCall(name, put);
    }
    // The total as a number, for templates that write it out in words ("$$") or format it.
    CComPtr<IFVParameter> amount;
    // Here even a failed lookup is passed over; only a failure to store the number in a parameter
    // that was found is reported.
    if (SUCCEEDED(m_report->ParameterByName(CComBSTR("总造价"), &amount)) && amount) {
        if (const HRESULT put = amount->put_AsFloat(total); FAILED(put))
            ThrowFailedCall("总造价", put);
    }
}

void CReportEventSink::BindFields() {
    // All slots are emptied first, since a shorter list would leave old fields behind: going from
    // kind 4 with 18 names to kind 2 with 5 would keep slots 5 to 17 bound to the former fields.
    for (CComPtr<IFVField>& field : m_fields)
        field = nullptr;
    m_fieldNames.fill(nullptr);
    const std::span<const char* const> names = FieldNamesOfKind(m_selection.m_nReportKind);
    for (size_t slot = 0; slot < names.size() && slot < m_fields.size(); ++slot) {
        // The name is stored before the lookup, so BoundField can name the field even when the
        // lookup yields null. A null field is no error at this point; it becomes one only when a
        // value is written to it.
        m_fieldNames[slot] = names[slot];
        const HRESULT hr = m_report->FieldByName(CComBSTR(names[slot]), &m_fields[slot]);
        if (FAILED(hr))
            ThrowFailedCall(names[slot], hr);
    }
}

// A null report, a failed lookup and an absent control all end in a null box, so callers need to
// test only the result.
CComPtr<IFVRichTextBox> NotesBoxOf(IFolvoReport* report) {
    CComPtr<IFVControl> control;
    CComPtr<IFVRichTextBox> box;
    if (report && SUCCEEDED(report->ControlByName(CComBSTR(kNotesBoxName), &control)) && control)
        control->get_AsRichTextBox(&box);
    return box;
}

void CReportEventSink::FillNotes() {
    CComPtr<IFVRichTextBox> box = NotesBoxOf(m_report);
    if (!box)
        ThrowMissingNotesBox();
    if (const HRESULT hr = box->put_RTF(CComBSTR(m_document->m_strNotesText)); FAILED(hr))
        ThrowFailedCall("说明", hr);
}

// The record-append mechanism.

CComPtr<IFVRecordset> CReportEventSink::DetailRecordset() {
    CComPtr<IFVDetailGrid> grid;
    if (FAILED(m_report->get_DetailGrid(&grid)) || !grid)
        ThrowMissingGrid();
    CComPtr<IFVRecordset> recordset;
    // A call that succeeds but hands back no recordset is treated as a failure too; it has no
    // error code of its own, so E_POINTER stands in for it.
    if (const HRESULT hr = grid->get_Recordset(&recordset); FAILED(hr) || !recordset)
        ThrowFailedCall("Recordset", FAILED(hr) ? hr : E_POINTER);
    return recordset;
}

// Opens a record. The Put calls for its values belong between this and PostRecord; if one of them
// throws, the record is never posted.
void CReportEventSink::AppendRecord() {
    if (const HRESULT hr = DetailRecordset()->Append(); FAILED(hr))
        ThrowFailedCall("Append", hr);
}

void CReportEventSink::PostRecord() {
    if (const HRESULT hr = DetailRecordset()->Post(); FAILED(hr))
        ThrowFailedCall("Post", hr);
}

void CReportEventSink::AppendEmptyRecord() {
    AppendRecord();
    PostRecord();
}

bool CReportEventSink::AppendEmptyIfNone(int rows) {
    if (rows != 0)
        return false;
    AppendEmptyRecord();
    return true;
}

// The pointer is borrowed from m_fields and must not be released by the caller. The slot must lie
// within 0 to 20, as the array access is unchecked. The "?" appears for a slot beyond the kind's
// list, or when binding never reached it.
IFVField* CReportEventSink::BoundField(int slot) {
    IFVField* field = m_fields[static_cast<size_t>(slot)];
    if (!field) {
        const char* name = m_fieldNames[static_cast<size_t>(slot)];
        ThrowMissingField(name ? name : "?");
    }
    return field;
}

void CReportEventSink::PutString(int slot, const CString& text) {
    // BoundField throws on an unbound slot before the engine is called, so the name used in the
    // error below is never null.
    if (const HRESULT hr = BoundField(slot)->put_AsString(CComBSTR(text)); FAILED(hr))
        ThrowFailedCall(m_fieldNames[static_cast<size_t>(slot)], hr);
}

void CReportEventSink::PutFloat(int slot, double value) {
    if (const HRESULT hr = BoundField(slot)->put_AsFloat(value); FAILED(hr))
        ThrowFailedCall(m_fieldNames[static_cast<size_t>(slot)], hr);
}

void CReportEventSink::PutInteger(int slot, long long value) {
    // Amounts are 32-bit; a sum beyond them is held at the limit.
    const LONG clamped = static_cast<LONG>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
    if (const HRESULT hr = BoundField(slot)->put_AsInteger(clamped); FAILED(hr))
        ThrowFailedCall(m_fieldNames[static_cast<size_t>(slot)], hr);
}
