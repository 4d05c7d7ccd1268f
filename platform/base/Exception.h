// CException: base of the framework-style exceptions (file, archive, memory, user). They are
// thrown by value and caught by reference; GetErrorMessage gives a short text the user is shown,
// in Chinese as every message of the program.
#pragma once

#include "platform/base/CString.h"

#include <exception>

class CException : public std::exception {
public:
    CException() = default;
    ~CException() override = default;
    const char* what() const noexcept override;
    virtual CString GetErrorMessage() const { return "未知错误"; }

private:
    mutable std::string m_what;
};

// Allocation failure in the system's own code paths (bounded reads turn absurd sizes into this
// before anything is allocated).
class CMemoryException : public CException {
public:
    CString GetErrorMessage() const override { return "内存不足"; }
};

// Raised where the framework raised its "user" exception: an operation the user cancelled or an
// error already reported to the user.
class CUserException : public CException {
public:
    CString GetErrorMessage() const override { return "操作已取消"; }
};
