/*
 * Maps lowercased layout tags to functions that construct a control under a given parent. The
 * kit's own classes are entered when the registry is first used. Register, Create, Has and Tags
 * all go through that one table, so tag lookup ignores case throughout.
 */
#include "kit/host/object_factory.h"

#include <QHash>

#include "kit/controls/button.h"
#include "kit/controls/caption.h"
#include "kit/controls/combobox.h"
#include "kit/controls/edit.h"
#include "kit/controls/image.h"
#include "kit/controls/radio.h"
#include "kit/controls/tabctrl.h"
#include "kit/controls/text.h"
#include "kit/list/listview.h"
#include "kit/list/sort_header.h"

namespace kit {
namespace {

QHash<QString, SObjectFactory::Creator>& Registry() {
    // The lambda runs once, on the first call; C++ initialises this static exactly once, even when
    // first calls race.
    static QHash<QString, SObjectFactory::Creator> registry = [] {
        QHash<QString, SObjectFactory::Creator> r;
        // The null pointer argument only carries the type T; each class is registered under its
        // kClassName, lowercased.
        auto add = [&r]<class T>(T*) {
            r.insert(QString::fromLatin1(T::kClassName).toLower(),
                     [](QWidget* p) -> SWindow* { return new T(p); });
        };
        add(static_cast<SWindow*>(nullptr));
        add(static_cast<SStatic*>(nullptr));
        add(static_cast<SImageWnd*>(nullptr));
        add(static_cast<SIconWnd*>(nullptr));
        add(static_cast<SButton*>(nullptr));
        add(static_cast<SImageButton*>(nullptr));
        add(static_cast<SRadioBox*>(nullptr));
        add(static_cast<SEdit*>(nullptr));
        add(static_cast<SComboBox*>(nullptr));
        add(static_cast<STabCtrl*>(nullptr));
        add(static_cast<STabPage*>(nullptr));
        add(static_cast<SCaption*>(nullptr));
        add(static_cast<SListView*>(nullptr));
        add(static_cast<SSortHeaderCell*>(nullptr));
        return r;
    }();
    return registry;
}

}  // namespace

void SObjectFactory::Register(const QString& tag, Creator creator) {
    // A tag that already exists is replaced, so a program can override a kit class.
    Registry().insert(tag.toLower(), std::move(creator));
}

SWindow* SObjectFactory::Create(const QString& tag, QWidget* parent) {
    auto it = Registry().find(tag.toLower());
    return it == Registry().end() ? nullptr : it.value()(parent);
}

bool SObjectFactory::Has(const QString& tag) {
    return Registry().contains(tag.toLower());
}

QStringList SObjectFactory::Tags() {
    QStringList tags = Registry().keys();
    // Sorted so the order does not depend on hashing.
    tags.sort();
    return tags;
}

}  // namespace kit
