// Why a formula that reads gives no figure for the values it was given: its arithmetic failed.
// Both formula evaluators say which way, so that the user is told the reason in words.
#pragma once

enum class ArithmeticFault {
    kNone,
    kDivisionByZero, // a divisor, or the right side of MOD, of 0
    kOutsideDomain,  // a function or a power where it is not defined: the logarithm of a number
                     // not above 0, the square root or a power of a negative number
    kOutOfRange,     // a value beyond what a function takes or what a figure can be
};

// The fault in the words the program tells the user.
inline const char* ArithmeticFaultText(ArithmeticFault fault) {
    switch (fault) {
    case ArithmeticFault::kDivisionByZero:
        return "除数为零";
    case ArithmeticFault::kOutsideDomain:
        return "超出函数的定义域";
    case ArithmeticFault::kOutOfRange:
        return "数值超出范围";
    case ArithmeticFault::kNone:
        break;
    }
    return "";
}
