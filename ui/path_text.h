#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace qm {

/// A path chosen in a file dialog, dropped from a file manager or made by PathFromBytes, as
/// the engine's wide text. A lone surrogate U+DC80 + byte (an undecodable byte of a name) is
/// kept as it is, so that a name reaches the engine exactly as the file system spells it.
std::wstring PathToWide(const QString& path);

/// A path of file-name bytes as Qt text that PathToWide turns back into the very same name:
/// each undecodable byte travels as its lone surrogate.
QString PathFromBytes(std::string_view bytes);

/// Wide text of the engine as shown by Qt.
inline QString ToQString(const std::wstring& text) {
    return QString::fromStdWString(text);
}
inline std::wstring ToWide(const QString& text) {
    return text.toStdWString();
}

}  // namespace qm
