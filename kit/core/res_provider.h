#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

namespace kit {

/// Resources by key: "LAYOUT:XML_MAINWND", "values:skin", "PNG:ALL_BG". A key is a type and a
/// name joined by a colon; both parts match without regard to letter case. The resources are
/// files below a Qt resource folder, one sub-folder per type ("<root>/LAYOUT/XML_MAINWND").
class SResProvider {
public:
    explicit SResProvider(const QString& root = QStringLiteral(":/qm_res"));

    /// Lists the folder again (after resources were registered).
    void Reindex();
    bool HasResource(const QString& key) const;
    /// The resource's file path inside the resource system, or an empty text.
    QString PathOf(const QString& key) const;
    /// The bytes of a resource; ok is false when the key is unknown.
    QByteArray Load(const QString& key, bool* ok = nullptr) const;
    /// Every key of one type, e.g. Keys("LAYOUT"), in the case of the files.
    QStringList Keys(const QString& type) const;
    const QString& Root() const { return m_root; }

private:
    static QString Normalise(const QString& key);

    QString m_root;
    QHash<QString, QString> m_paths;  // normalised key -> file path
    QHash<QString, QString> m_keys;   // normalised key -> key as spelt by the files
};

}  // namespace kit
