// The process-wide math-error handler of the formula evaluators. Every call of the math library
// that can fail goes through one of the guarded functions below: the call's error, if any, becomes
// the pending error (a code and a message) and the call yields the handler's substitute (9999999
// for a domain error, a singularity or an overflow; 0 for an underflow). The summary evaluator
// takes the pending error over after its own guarded calls.
//
// A guarded call first clears the pending error, so what is pending afterwards is that call's
// error alone, never one left over from another computation.
#pragma once

namespace matherr {

enum Code {
    kNone = 0,
    kDomain = 1,
    kSingularity = 2,
    kOverflow = 3,
    kUnderflow = 4,
    kTotalLoss = 5,
    kPartialLoss = 6,
};

// The value a failing call yields for a domain error, a singularity and an overflow.
inline constexpr double kFailedValue = 9999999.0;

int PendingCode();
const char* PendingMessage(); // "" when nothing is pending
void ClearPending();
// Records an error as the handler does, for the function named by `prefix` ("" for none).
void SetPending(int code, const char* prefix);

double Log(double x);
double Exp(double x);
double Sqrt(double x);
double Pow(double x, double y); // message prefix "power function exception."
double Tan(double x);           // "tangent function exception."
double Asin(double x);          // "arcsine function exception."
double Acos(double x);          // "arccosine function exception."

} // namespace matherr
