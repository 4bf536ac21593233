/*
 * Formats the last-error and response texts of a request object into two growable wide buffers,
 * both through one shared helper that counts, grows, then writes. The upper-case setters repeat
 * the lower-case ones and differ only in the setter name they put into their failure texts. Each
 * text stays until the next set or clear, and a clear only ends the text at its first character,
 * so the buffer keeps its capacity.
 */
#include "services/http/unite_base.h"

#include <cwchar>

namespace qm {
namespace {

// Formats into buffer the way every setter does. A format that cannot be counted leaves
// countFailure; one that cannot be written names the setter and the formatter's result.
void formatInto(CBufferDynamic& buffer, const wchar_t* setterName, const wchar_t* countFailure,
                const wchar_t* format, va_list args) {
    // Counting first lets the buffer be grown to the exact length before anything is written; a
    // negative count replaces the whole content with the fixed failure text.
    const int n = CountWideFormat(format, args);
    if (n < 0) {
        buffer.assign(countFailure);
        return;
    }
    buffer.grow(n);
    // vswprintf gets its own copy of the arguments because args has already been handed to the
    // counter.
    va_list copy;
    va_copy(copy, args);
    const int written =
        vswprintf(buffer.data(), static_cast<size_t>(buffer.capacity()), format, copy);
    va_end(copy);
    if (written < 0) {
        wchar_t failure[128];
        // A failed write leaves a text such as "Err:_stprintf_s,CUniteBase::setResponse,-1" in
        // place of the formatted one.
        swprintf(failure, sizeof(failure) / sizeof(failure[0]), L"Err:_stprintf_s,%ls,%d",
                 setterName, written);
        buffer.assign(failure);
    }
}

}  // namespace

CUniteBase::~CUniteBase() = default;

void CUniteBase::init() {}

void CUniteBase::setLastError(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    formatInto(m_lastError, L"CUniteBase::setLastError",
               L"Err:_vsctprintf,CUniteBase::setLastError", format, args);
    va_end(args);
}

const wchar_t* CUniteBase::getLastError() {
    return m_lastError.text();
}

void CUniteBase::clearLastError() {
    // Only the terminator is written, so a later set reuses the grown buffer.
    m_lastError.data()[0] = L'\0';
}

void CUniteBase::setResponse(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    formatInto(m_response, L"CUniteBase::setResponse", L"Err:_vsctprintf,CUniteBase::setResponse",
               format, args);
    va_end(args);
}

const wchar_t* CUniteBase::getResponse() {
    return m_response.text();
}

void CUniteBase::clearResponse() {
    m_response.data()[0] = L'\0';
}

void CUniteBase::SetLastError(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    formatInto(m_lastError, L"CUniteBase::SetLastError",
               L"Err:_vsctprintf,CUniteBase::SetLastError", format, args);
    va_end(args);
}

const wchar_t* CUniteBase::GetLastError() {
    return getLastError();
}

void CUniteBase::ClearLastError() {
    clearLastError();
}

void CUniteBase::SetResponse(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    formatInto(m_response, L"CUniteBase::SetResponse", L"Err:_vsctprintf,CUniteBase::SetResponse",
               format, args);
    va_end(args);
}

const wchar_t* CUniteBase::GetResponse() {
    return getResponse();
}

void CUniteBase::ClearResponse() {
    clearResponse();
}

}  // namespace qm
