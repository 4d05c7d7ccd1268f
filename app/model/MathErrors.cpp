// Each function calls the checked math of platform/base and, on an error, records it as pending
// with the function's prefix and gives the substitute value.
#include "app/model/MathErrors.h"

#include "platform/base/CheckedMath.h"

#include <string>

namespace matherr {

namespace {

// Holds one pending math error for the whole process and routes the checked math calls through it.
// Each wrapper clears the error, computes, and lets Guard either pass the value on or record the
// error and return a substitute. A caller has to look at the pending code before its next wrapped
// call, which wipes it.
struct Pending {
    int code = kNone;
    std::string message;
};

Pending& ThePending() {
    static Pending pending;
    return pending;
}

const char* BaseMessage(int code) {
    switch (code) {
    case kDomain:
        return "Argument domain error.";
    case kSingularity:
        return "Argument singularity.";
    case kOverflow:
        return "Overflow range error.";
    case kUnderflow:
        return "Underflow range error.";
    case kTotalLoss:
        return "Total loss of precision.";
    case kPartialLoss:
        return "Partial loss of precision.";
    default:
        return "";
    }
}

double Substitute(int code) {
    // Both precision-loss codes also give 0.0, as underflow does, so a zero result alone does not
    // show whether the call failed.
    return code == kDomain || code == kSingularity || code == kOverflow ? kFailedValue : 0.0;
}

double Guard(checked::MathResult result, const char* prefix) {
    if (result.error == checked::kNoError)
        return result.value;
    // The error number is passed on unchanged, which relies on the checked math codes having the
    // same numbering as Code.
    SetPending(result.error, prefix);
    return Substitute(result.error);
}

} // namespace

int PendingCode() {
    return ThePending().code;
}

const char* PendingMessage() {
    // The pointer leads into the pending string itself; copy the text if it must outlive the next
    // SetPending or ClearPending.
    return ThePending().message.c_str();
}

void ClearPending() {
    ThePending().code = kNone;
    ThePending().message.clear();
}

void SetPending(int code, const char* prefix) {
    Pending& pending = ThePending();
    pending.code = code;
    // The two parts are joined without a space: a domain error in Pow reads "power function
    // exception.Argument domain error."
    pending.message = std::string(prefix) + BaseMessage(code);
}

double Log(double x) {
    ClearPending();
    return Guard(checked::Log(x), "");
}

double Exp(double x) {
    ClearPending();
    return Guard(checked::Exp(x), "");
}

double Sqrt(double x) {
    ClearPending();
    return Guard(checked::Sqrt(x), "");
}

double Pow(double x, double y) {
    ClearPending();
    return Guard(checked::Pow(x, y), "power function exception.");
}

double Tan(double x) {
    ClearPending();
    return Guard(checked::Tan(x), "tangent function exception.");
}

double Asin(double x) {
    ClearPending();
    return Guard(checked::Asin(x), "arcsine function exception.");
}

double Acos(double x) {
    ClearPending();
    return Guard(checked::Acos(x), "arccosine function exception.");
}

} // namespace matherr
