#include "ui/path_text.h"

#include <QFile>

#include "platform/file_name_text.h"

namespace qm {

std::wstring PathToWide(const QString& path) {
    const QByteArray bytes = QFile::encodeName(path);
    return FileNameToWide(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

}  // namespace qm
