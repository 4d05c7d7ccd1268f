#include "app/model/EarthworkVolumes.h"

#include "app/model/SystemData.h"
#include "app/model/Towers.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace {

class SystemEarthworkTables : public EarthworkLookups {
public:
    float GetOperatingMargin(const CString& soil) const override {
        return ::GetOperatingMargin(soil.c_str());
    }
    float GetSlopeCoefficient(const CString& soil, float depth) const override {
        return ::GetSlopeCoefficient(soil.c_str(), depth);
    }
    int GetVolumeFormulaCode(const CString& calcKind) const override {
        return ::GetVolumeFormulaCode(calcKind.c_str());
    }
};

bool FitsSingle(double value) {
    return std::isfinite(value) && std::fabs(value) <= double(FLT_MAX);
}

} // namespace

const EarthworkLookups& SystemEarthworkLookups() {
    static const SystemEarthworkTables lookups;
    return lookups;
}

bool ComputeEarthworkVolumes(tsf& item, const EarthworkLookups& lookups, CString* beyond) {
    const auto refuse = [beyond](const char* figure) {
        if (beyond)
            *beyond = figure;
        return false;
    };
    const float m = lookups.GetOperatingMargin(item.m_strSoil);
    const float h = item.m_fHeight;
    const float k = lookups.GetSlopeCoefficient(item.m_strSoil, h);
    const float a = item.m_fLength;
    const float b = item.m_fWidth;
    int code = lookups.GetVolumeFormulaCode(item.m_strCalcType);
    if (code == 0)
        code = 6;
    double volume = 0;
    switch (code) {
    case 1: {
        // A prismoid: the pit with the margin at the bottom, its sides sloping out by k per metre.
        const float a1 = a + 2 * m;
        const float b1 = b + 2 * m;
        const float top = a1 + 2 * k * h; // the top length is held in single precision
        const float topWidth = b1 + 2 * k * h;
        volume = (double(a1) * b1 + double(top) * topWidth + (double(a1) + top) * (double(b1) + topWidth)) *
                 h * double(1.0f / 6.0f);
        break;
    }
    case 2:
        volume = double(h) * (b + 2 * m) * (a + 2 * m);
        break;
    case 3:
        volume = double(a) * b * h;
        break;
    case 4:
        volume = double(a) * a * h * 3.14;
        break;
    case 5:
        volume = (double(a) * a + (double(a) + b) * b) * h * 1.0466666666666666;
        break;
    default:
        volume = item.m_fPitVolume;
        break;
    }
    if (!FitsSingle(volume))
        return refuse("每坑方量");
    CString rounded;
    rounded.Format("%.2f", volume);
    const float pit = code <= 5 ? float(std::atof(rounded.c_str())) : item.m_fPitVolume;
    const double base = (double(item.m_fRampVolume) + pit) * item.m_nPitsPerBase;
    if (!FitsSingle(base))
        return refuse("每基方量");
    const double total = double(item.m_nBaseCount) * float(base);
    if (!FitsSingle(total))
        return refuse("总方量");
    item.m_fPitVolume = pit;
    item.m_fBaseVolume = float(base);
    item.m_fTotalVolume = float(total);
    return true;
}
