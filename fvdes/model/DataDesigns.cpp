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

CFVParameterDesign::~CFVParameterDesign() {
    NotifyTargetDeleted();
}

void CFVParameterDesign::GetReferrerPaths(std::vector<FVElementPaths>& paths) {
    AddReferrerPaths(paths);
}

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
    m_value.Clear();
    parameter->get_Value(&m_value);
}

void CFVParameterDesign::SaveTo(IFVObject* object, int) {
    CComPtr<IFVParameter> parameter = QueryEngine<IFVParameter>(object);
    if (!parameter)
        throw CFVException(FVReuse::IDS_FV_SAVE_TEMPLATE_FAILED);
    PutEngineText(parameter.p, &IFVParameter::put_Name, GetName());
    parameter->put_DataType(static_cast<FVParameterDataType>(m_dataType));
    PutEngineText(parameter.p, &IFVParameter::put_Format, m_format);
    parameter->put_Value(m_value);
}

} // namespace fvdes
