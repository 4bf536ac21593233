#pragma once

#include <QString>
#include <string>

namespace qm {

/// A path chosen in a file dialog or dropped from a file manager, as the engine's wide text.
/// The path is turned back into the file system's bytes first, so that a name reaches the
/// engine exactly as the file system spells it.
std::wstring PathToWide(const QString& path);

/// Wide text of the engine as shown by Qt.
inline QString ToQString(const std::wstring& text) {
    return QString::fromStdWString(text);
}
inline std::wstring ToWide(const QString& text) {
    return text.toStdWString();
}

}  // namespace qm
