#pragma once

#include <QCoreApplication>
#include <QString>

namespace qm {

/// A text that another layer wrote in the source language (the engine's states, the update
/// check's dialogs), in the interface's language: looked up under context in the installed
/// translators, unchanged when none has it. Each such text is listed for lupdate with
/// QT_TRANSLATE_NOOP(context, "…") beside the code that shows it.
inline QString TranslatedText(const char* context, const QString& source) {
    return QCoreApplication::translate(context, source.toUtf8().constData());
}

}  // namespace qm
