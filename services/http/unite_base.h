#pragma once

#include <cstdarg>

#include "services/http/buffer_dynamic.h"

namespace qm {

/// The base of every request class: the text of the last error and a response text, both for
/// the caller. The setters take a wide printf format, in which "%ls" takes a wide string.
/// Upper-case names are the same operations as their lower-case twins; they name themselves
/// in their own error texts, and the readers and clearers go through the lower-case ones, so
/// that an override there is honoured.
class CUniteBase {
public:
    CUniteBase() = default;
    virtual ~CUniteBase();
    CUniteBase(const CUniteBase&) = delete;
    CUniteBase& operator=(const CUniteBase&) = delete;

    virtual void init();
    virtual void setLastError(const wchar_t* format, ...);
    virtual const wchar_t* getLastError();
    virtual void clearLastError();
    virtual void setResponse(const wchar_t* format, ...);
    virtual const wchar_t* getResponse();
    virtual void clearResponse();
    virtual void SetLastError(const wchar_t* format, ...);
    virtual const wchar_t* GetLastError();
    virtual void ClearLastError();
    virtual void SetResponse(const wchar_t* format, ...);
    virtual const wchar_t* GetResponse();
    virtual void ClearResponse();

    /// The capacity of the last-error text, in wide characters.
    int32_t lastErrorCapacity() const { return m_lastError.capacity(); }

private:
    CBufferDynamic m_lastError;
    CBufferDynamic m_response;
};

}  // namespace qm
