/*
 * Builds form bodies from a key-ordered map, optionally encoding each key and value with
 * urlEncode.
 */
#include "services/http/form_fields.h"

namespace qm {

std::string buildForm(const FormFields& fields, bool encode) {
    std::string form;
    for (const auto& [key, value] : fields) {
        // The separator goes only between pairs, so an empty map gives an empty string.
        if (!form.empty()) {
            form += '&';
        }
        form += encode ? urlEncode(key) : key;
        form += '=';
        form += encode ? urlEncode(value) : value;
    }
    return form;
}

std::string urlEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size());
    for (char c : text) {
        // The unsigned cast keeps bytes above 0x7F from indexing kHex with a negative value. For
        // example, é in UTF-8 becomes "%C3%A9".
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
            (byte >= '0' && byte <= '9') || byte == '*' || byte == '-' || byte == '.' ||
            byte == '_') {
            encoded += c;
        } else if (byte == ' ') {
            encoded += '+';
        } else {
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0x0F];
        }
    }
    return encoded;
}

}  // namespace qm
