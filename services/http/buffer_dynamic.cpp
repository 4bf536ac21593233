/*
 * Keeps wide text in a heap array whose capacity counts characters with the terminator. grow
 * doubles the array and keeps the text, and reset replaces it with empty text. vformat first
 * measures its output with CountWideFormat, then resizes to exactly that length and writes,
 * leaving an error text in the buffer when either step fails.
 */
#include "services/http/buffer_dynamic.h"

#include <cstdio>
#include <cstdlib>
#include <cwchar>

namespace qm {

namespace {
constexpr int kMaxFormattedLength = 1 << 24;
}  // namespace

int CountWideFormat(const wchar_t* format, va_list args) {
    if (format == nullptr) {
        return -1;
    }
    // A wide memory stream counts exactly what the formatter would write, whatever its length.
    wchar_t* counted = nullptr;
    size_t size = 0;
    FILE* stream = open_wmemstream(&counted, &size);
    if (stream == nullptr) {
        return -1;
    }
    va_list copy;
    // The caller's list is copied because vformat reads args again after counting.
    va_copy(copy, args);
    const int n = vfwprintf(stream, format, copy);
    va_end(copy);
    fclose(stream);
    free(counted);
    // A text beyond any sensible length counts as a failure rather than a huge allocation.
    return n > kMaxFormattedLength ? -1 : n;
}

CBufferDynamic::CBufferDynamic()
    : m_text(new wchar_t[kInitialCapacity]()), m_capacity(kInitialCapacity) {}

CBufferDynamic::~CBufferDynamic() = default;

void CBufferDynamic::reset(int32_t n) {
    if (n < 1) {
        n = 1;
    }
    m_text.reset(new wchar_t[static_cast<size_t>(n)]());
    m_capacity = n;
}

wchar_t* CBufferDynamic::grow(int32_t n) {
    // The new size is computed in 64 bits. Example: capacity 260 and n 300 gives 520, the first
    // doubling above 300.
    if (n > m_capacity - 1) {
        int64_t capacity = m_capacity > 0 ? m_capacity : 1;
        while (capacity <= n) {
            capacity *= 2;
        }
        std::unique_ptr<wchar_t[]> larger(new wchar_t[static_cast<size_t>(capacity)]());
        wcsncpy(larger.get(), m_text.get(), static_cast<size_t>(m_capacity));
        m_text = std::move(larger);
        m_capacity = static_cast<int32_t>(capacity);
    }
    return m_text.get();
}

void CBufferDynamic::vformat(const wchar_t* format, va_list args) {
    const int n = CountWideFormat(format, args);
    if (n < 0) {
        assign(L"Err:_vsctprintf");
        return;
    }
    // Example: a 300-character result with capacity 260 leads to reset(301). The old text is
    // dropped because it is overwritten anyway.
    if (m_capacity < n + 1) {
        reset(n + 1);
    }
    va_list copy;
    va_copy(copy, args);
    const int written = vswprintf(m_text.get(), static_cast<size_t>(m_capacity), format, copy);
    va_end(copy);
    if (written < 0) {
        assign(L"Err:_vstprintf_s");
    }
}

void CBufferDynamic::assign(const wchar_t* text) {
    const size_t length = wcslen(text);
    grow(static_cast<int32_t>(length));
    wmemcpy(m_text.get(), text, length + 1);
}

}  // namespace qm
