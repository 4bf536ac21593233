#pragma once

#include <map>
#include <string>
#include <string_view>

namespace qm {

/// Form fields in byte-wise order of their keys.
using FormFields = std::map<std::string, std::string>;

/// "key=value" pairs in key order joined by "&". With encode false the keys and values go in
/// as they are, so an "&" or "=" inside a value stays unchanged; with encode true each passes
/// through urlEncode first.
std::string buildForm(const FormFields& fields, bool encode);

/// Form encoding byte by byte: letters, digits and "*-._" stay, a space becomes "+", every
/// other byte "%" and two upper-case hexadecimal digits.
std::string urlEncode(std::string_view text);

}  // namespace qm
