#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace kit {

class SWindow;

/// Creates controls by their layout tag ("text", "imgbtn", "listview", ...). The kit's own
/// classes are registered from the start; a program may register more.
class SObjectFactory {
public:
    using Creator = std::function<SWindow*(QWidget* parent)>;

    static void Register(const QString& tag, Creator creator);
    template <class T>
    static void Register() {
        Register(QString::fromLatin1(T::kClassName), [](QWidget* p) { return new T(p); });
    }
    /// A new control of that class, or nullptr for an unknown tag.
    static SWindow* Create(const QString& tag, QWidget* parent);
    static bool Has(const QString& tag);
    static QStringList Tags();
};

}  // namespace kit
