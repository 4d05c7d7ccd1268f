/*
 * Carries a report parameter between the designer's model and the report engine. Load fills the
 * element from an engine parameter and SaveTo writes it back, while the property setters change
 * the same members and record undo first. The value is held as text throughout and takes on its
 * data type only on the way out, in SaveTo. Name checks, deletion and the path go through the
 * report at the root of the element tree, and each of them copes with there being no such root.
 */
#include "fvdes/model/DataDesigns.h"

#include "fvdes/control/Designer.h"
#include "fvdes/control/DesignerCore.h"
#include "fvdes/model/DesignerStrings.h"
#include "fvdes/model/EngineValues.h"
#include "fvdes/model/ReportDesign.h"

#include "reuse/FVException.h"

#include "fvegn30/FVParameters.h"
#include "fvegn30/FolvoReport.h"

namespace fvdes {

using FVReuse::CFVException;

// Parameters

CFVParameterDesign::CFVParameterDesign(CFVDesignElement* report)
    : CFVDesignElement(report, report->Designer()), CFVReferenceTarget(this) {}

// The notice goes out from this body, before the base destructors run, so the parameter's own
// members still exist while its referrers are told.
CFVParameterDesign::~CFVParameterDesign() {
    NotifyTargetDeleted();
}

void CFVParameterDesign::GetReferrerPaths(std::vector<FVElementPaths>& paths) {
    AddReferrerPaths(paths);
}

// Adds a new parameter to the proxy report on every call; the empty name and string type only last
// until the element is saved into it. TakeSnapshot turns a null result into an exception.
CComPtr<IFVObject> CFVParameterDesign::GetEngineObject() {
    IFolvoReport* proxy = Designer() ? Core().ProxyReport() : nullptr;
    CComPtr<IFVParameter> parameter;
    if (!proxy || FAILED(proxy->AddParameter(CComBSTR(""), fvptString, &parameter)))
        return nullptr;
    return CComPtr<IFVObject>(parameter.p);
}

void CFVParameterDesign::GetPath(FVObjectPath& path) const {
    const CFVReportDesign* root = Root();
    path = FVObjectPath{fvpkParameter, root ? root->IndexOfParameter(this) : -1, -1, 0};
}

CString CFVParameterDesign::GetTypeName() const {
    return LoadTypeName(IDS_TYPE_PARAMETER, IDS_TYPE_PARAMETER + 1);
}

bool CFVParameterDesign::IsNameUnique(const CString& name) const {
    CFVReportDesign* root = Root();
    return !root || root->IsParameterNameUnique(name);
}

void CFVParameterDesign::Select(bool add) {
    if (Designer())
        Core().Selection().SelectParameter(this, add);
}

void CFVParameterDesign::Delete() {
    if (CFVReportDesign* root = Root())
        root->DeleteParameter(this);
}

void CFVParameterDesign::Load(IFVObject* object, int) {
    CComPtr<IFVParameter> parameter = QueryEngine<IFVParameter>(object);
    if (!parameter)
        return;
    StoreName(GetEngineText(parameter.p, &IFVParameter::get_Name));
    m_dataType = GetEngineValue(parameter.p, &IFVParameter::get_DataType, fvptString);
    m_format = GetEngineText(parameter.p, &IFVParameter::get_Format);
    // A value that does not convert to text (a null value) is empty text.
    CComVariant value;
    parameter->get_Value(&value);
    // Cleared before the conversion, so a value that fails to convert cannot leave the text of an
    // earlier Load behind.
    m_value = CString();
    if (SUCCEEDED(VariantChangeType(&value, &value, 0, VT_BSTR)) && value.vt == VT_BSTR)
        m_value = BstrToCString(value.bstrVal);
}

void CFVParameterDesign::SaveTo(IFVObject* object, int) {
    CComPtr<IFVParameter> parameter = QueryEngine<IFVParameter>(object);
    if (!parameter)
        throw CFVException(FVReuse::IDS_FV_SAVE_TEMPLATE_FAILED);
    PutEngineText(parameter.p, &IFVParameter::put_Name, GetName());
    parameter->put_DataType(static_cast<FVParameterDataType>(m_dataType));
    PutEngineText(parameter.p, &IFVParameter::put_Format, m_format);
    if (m_value.IsEmpty())
        return;
    CComVariant value(m_value.view());
    // VT_DATE stands for every data type the switch does not name.
    VARTYPE type = VT_DATE;
    switch (m_dataType) {
    case fvptString:
        type = VT_BSTR;
        break;
    case fvptInteger:
        type = VT_I4;
        break;
    case fvptFloat:
        type = VT_R8;
        break;
    case fvptBoolean:
        type = VT_BOOL;
        break;
    default:
        break;
    }
    // A text that does not convert stays text.
    VariantChangeType(&value, &value, 0, type);
    // With fvptInteger the text "12" is put as the number 12, while "abc" is put as the string it
    // is.
    parameter->put_Value(value);
}

void CFVParameterDesign::PutDataType(LONG type, int changeKind) {
    if (type == m_dataType)
        return;
    // Recorded while m_dataType still holds the old type. The value's text is left alone; it meets
    // the new type at the next SaveTo.
    RecordPropertyUndo(changeKind);
    m_dataType = type;
    OnLayoutChanged();
}

void CFVParameterDesign::PutFormat(const CString& format, int changeKind) {
    if (format == m_format)
        return;
    RecordPropertyUndo(changeKind);
    m_format = format;
}

void CFVParameterDesign::PutValue(const CString& value, int changeKind) {
    if (value == m_value)
        return;
    RecordPropertyUndo(changeKind);
    m_value = value;
}

} // namespace fvdes
