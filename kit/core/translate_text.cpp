/*
 * Passes layout text through the application's translators under the layout context; empty text is
 * returned as it is.
 */
#include "kit/core/translate_text.h"

#include <QCoreApplication>

namespace kit {

QString TranslateLayoutText(const QString& text) {
    if (text.isEmpty()) {
        return text;
    }
    return QCoreApplication::translate(kLayoutTextContext, text.toUtf8().constData());
}

}  // namespace kit
