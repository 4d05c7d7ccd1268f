/*
 * Returns GetErrorMessage's text, cached in the object so that the returned pointer stays valid.
 */
#include "platform/base/Exception.h"

const char* CException::what() const noexcept {
    if (!m_what.empty())
        return m_what.c_str();
    try {
        m_what = GetErrorMessage().str();
    } catch (...) {
        return "error";
    }
    return m_what.c_str();
}
