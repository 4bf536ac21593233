#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <utility>

namespace kit {

/// Outcome of applying one attribute.
enum class AttrResult { Ok, Unknown, BadValue };

/// The attributes of one control class: name (matched without regard to case) to setter. The
/// layout loader and SetAttribute at run time both go through this table, so an attribute
/// means the same in a layout file and in code.
template <class T>
class SAttrTable {
public:
    using Setter = bool (*)(T&, const QString&);

    SAttrTable(std::initializer_list<std::pair<const char*, Setter>> entries) {
        for (const auto& [name, setter] : entries) {
            m_setters.insert(QString::fromLatin1(name).toLower(), setter);
        }
    }

    /// Applies the attribute when the table knows it; Unknown otherwise.
    AttrResult Apply(T& target, const QString& name, const QString& value) const {
        auto it = m_setters.find(name.toLower());
        if (it == m_setters.end()) {
            return AttrResult::Unknown;
        }
        return it.value()(target, value) ? AttrResult::Ok : AttrResult::BadValue;
    }

    QStringList Names() const {
        QStringList names = m_setters.keys();
        names.sort();
        return names;
    }

private:
    QHash<QString, Setter> m_setters;
};

}  // namespace kit

/// Declares a control class's kind name (the XML tag) and its attribute table.
#define KIT_CONTROL(Class, Base, tag)                                                   \
public:                                                                                 \
    static constexpr const char* kClassName = tag;                                      \
    const char* GetObjectClass() const override {                                       \
        return kClassName;                                                              \
    }                                                                                   \
    static const ::kit::SAttrTable<Class>& AttrTable();                                 \
                                                                                        \
protected:                                                                              \
    ::kit::AttrResult OnAttribute(const QString& name, const QString& value) override { \
        ::kit::AttrResult r = AttrTable().Apply(*this, name, value);                    \
        return r == ::kit::AttrResult::Unknown ? Base::OnAttribute(name, value) : r;    \
    }                                                                                   \
                                                                                        \
private:
