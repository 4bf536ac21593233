#pragma once

#include <cstdarg>
#include <cstdint>
#include <memory>

namespace qm {

/// A growable wide-text buffer, always NUL-terminated. Its capacity counts wide characters,
/// the terminator included.
class CBufferDynamic {
public:
    static constexpr int32_t kInitialCapacity = 260;

    CBufferDynamic();
    virtual ~CBufferDynamic();
    CBufferDynamic(const CBufferDynamic&) = delete;
    CBufferDynamic& operator=(const CBufferDynamic&) = delete;

    /// Fresh storage of n characters holding empty text; the old text is dropped.
    virtual void reset(int32_t n);

    /// Makes room for a text of n characters: when n does not fit, the capacity doubles until
    /// it exceeds n, keeping the text. Returns the text.
    wchar_t* grow(int32_t n);

    /// printf-style wide formatting ("%ls" takes a wide string). When the text does not fit,
    /// the storage is replaced by exactly enough for it. A format that cannot be counted
    /// leaves "Err:_vsctprintf", one that cannot be written "Err:_vstprintf_s".
    void vformat(const wchar_t* format, va_list args);

    /// Replaces the text by a copy of text, growing as needed.
    void assign(const wchar_t* text);

    const wchar_t* text() const { return m_text.get(); }
    wchar_t* data() { return m_text.get(); }
    int32_t capacity() const { return m_capacity; }

private:
    std::unique_ptr<wchar_t[]> m_text;
    int32_t m_capacity = 0;
};

/// The number of wide characters that format with args produces (terminator excluded), or
/// -1 when it cannot be formatted. args is left untouched.
int CountWideFormat(const wchar_t* format, va_list args);

}  // namespace qm
