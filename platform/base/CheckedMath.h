// Math functions that report errors to their caller instead of through a runtime hook. The error
// codes are the math-error kinds 1 to 4 (domain, singularity, overflow, underflow); the formula
// evaluators map them to their own substitutes and messages.
#pragma once

namespace checked {

enum MathError {
    kNoError = 0,
    kDomain = 1,      // argument outside the function's domain
    kSingularity = 2, // pole: log(0), pow(0, negative)
    kOverflow = 3,    // result too large
    kUnderflow = 4,   // result too small to represent
};

struct MathResult {
    double value; // the C library's result
    int error;    // one of MathError
};

MathResult Log(double x);
MathResult Exp(double x);
MathResult Sqrt(double x);
MathResult Pow(double x, double y);
MathResult Tan(double x);
MathResult Asin(double x);
MathResult Acos(double x);

} // namespace checked

// a * b / c with a 64-bit intermediate, rounded half away from zero; -1 when c is 0 or the result
// does not fit an int.
int MulDiv(int number, int numerator, int denominator);
