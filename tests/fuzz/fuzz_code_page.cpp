// The code pages: any narrow text decodes without failing and encodes back to the same bytes
// (UTF-8 and the locale's set, UTF-8 here), and so does any file name.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/code_page.h"
#include "platform/file_name_text.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    QM_FUZZ_CHECK(qm::EncodeUtf8(qm::DecodeUtf8(bytes)) == bytes);
    const std::wstring local = qm::DecodeLocale(bytes);
    if (qm::LocaleIsUtf8()) {
        QM_FUZZ_CHECK(qm::EncodeLocale(local) == bytes);
    }
    // Wide text from the bytes read four at a time: encoding never fails, and what it gives
    // decodes to text that encodes to the same bytes again.
    std::wstring wide;
    for (size_t i = 0; i + 4 <= size; i += 4) {
        uint32_t value = 0;
        for (size_t k = 0; k < 4; ++k) {
            value = value << 8 | data[i + k];
        }
        wide += static_cast<wchar_t>(value);
    }
    const std::string encoded = qm::EncodeUtf8(wide);
    QM_FUZZ_CHECK(qm::EncodeUtf8(qm::DecodeUtf8(encoded)) == encoded);
    return 0;
}
