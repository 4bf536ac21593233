/*
 * Indexes a resource folder by "type:name" keys and serves the files' paths, bytes and key lists.
 * Reindex treats each first-level sub-folder as a type and each file in it as a name. It fills two
 * tables under the same trimmed, lower-cased key: one maps to the file path, the other to the key
 * as the files spell it. HasResource, PathOf and Load normalise their key the same way, so letter
 * case and surrounding spaces do not matter.
 */
#include "kit/core/res_provider.h"

#include <QDir>
#include <QFile>

namespace kit {

SResProvider::SResProvider(const QString& root) : m_root(root) {
    Reindex();
}

QString SResProvider::Normalise(const QString& key) {
    return key.trimmed().toLower();
}

void SResProvider::Reindex() {
    m_paths.clear();
    m_keys.clear();
    QDir root(m_root);
    const QStringList types = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& type : types) {
        QDir dir(root.filePath(type));
        const QStringList names = dir.entryList(QDir::Files);
        for (const QString& name : names) {
            QString key = type + QLatin1Char(':') + name;
            m_paths.insert(Normalise(key), dir.filePath(name));
            m_keys.insert(Normalise(key), key);
        }
    }
}

bool SResProvider::HasResource(const QString& key) const {
    return m_paths.contains(Normalise(key));
}

QString SResProvider::PathOf(const QString& key) const {
    return m_paths.value(Normalise(key));
}

// An unknown key gives an empty path, which fails before any open is tried. When ok is given, it
// is set on both outcomes.
QByteArray SResProvider::Load(const QString& key, bool* ok) const {
    QString path = PathOf(key);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        if (ok) {
            *ok = false;
        }
        return {};
    }
    if (ok) {
        *ok = true;
    }
    return file.readAll();
}

// Matches against the normalised keys but returns the stored spelling, sorted. For example,
// Keys("layout") over a file LAYOUT/XML_MAINWND yields "LAYOUT:XML_MAINWND".
QStringList SResProvider::Keys(const QString& type) const {
    QStringList keys;
    const QString prefix = type.toLower() + QLatin1Char(':');
    for (auto it = m_keys.begin(); it != m_keys.end(); ++it) {
        if (it.key().startsWith(prefix)) {
            keys << it.value();
        }
    }
    keys.sort();
    return keys;
}

}  // namespace kit
