// Format texts, date formats, colours and memo expressions come from report templates: every
// reader of them must take any bytes without crashing.
#include "reuse/ColorNames.h"
#include "reuse/DateTimeFormat.h"
#include "reuse/ExpressionEvaluator.h"
#include "reuse/NumberFormat.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

class Constant : public FVReuse::CFVValueSource {
public:
    double GetValue() override { return 3; }
};

// Resolves every plain name, so that arbitrary input often gets past parsing to evaluation.
// Functions resolve only when their name has an odd length, which exercises both the found and the
// unknown path.
class AnyNameEvaluator : public FVReuse::CFVExpressionEvaluator {
protected:
    FVReuse::CFVValueSource* ResolveFunction(const CString& name, const CString&) override {
        return name.GetLength() % 2 ? &m_value : nullptr;
    }
    FVReuse::CFVValueSource* ResolveName(const CString&) override { return &m_value; }

private:
    Constant m_value;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The copy adds the terminating zero that the raw input lacks; readers given the C string stop
    // at the first zero byte.
    const std::string text(reinterpret_cast<const char*>(data), size);
    const char* c = text.c_str();

    FVReuse::CFVNumberFormat number;
    number.Parse(c);
    for (double value : {0.0, -0.004, 1234.5678, -1e300, 1e-300, 0.5})
        number.Format(value);
    number.GetFormatText();

    double money = 0;
    // Shorter input cannot fill a double. The copied bytes may form any bit pattern, including NaN
    // and infinity.
    if (size >= sizeof money) {
        std::memcpy(&money, data, sizeof money);
        FVReuse::FormatChineseMoney(money);
    }

    FVReuse::CFVDateTimeFormat date;
    date.Parse(c);
    date.Format(45000.75);
    SYSTEMTIME odd;
    odd.wYear = 2024;
    // Month 13 and day 40 exist in no calendar, so a pattern that looks up a name by number meets
    // an index out of range.
    odd.wMonth = 13;
    odd.wDay = 40;
    FVReuse::FormatTimePattern(text, odd);

    FVReuse::ColorFromText(c);

    AnyNameEvaluator expression;
    expression.SetExpression(c);
    // Called without asking IsValid, since evaluating a rejected expression must be harmless too.
    expression.Evaluate();
    return 0;
}
