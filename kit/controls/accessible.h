#pragma once

#include <QAccessibleWidget>

namespace kit {

class SWindow;

/// What a screen reader learns of a kit control: a role from its class (button, radio button,
/// combo box, text, picture, title bar, page; a list view as a table, see below), a name (its
/// accessible name from "accName"; its text; else the text of a label inside it or its tool
/// tip; a row: its cells' texts), its checked and focused states, and the press action of a
/// clickable control. A list view with a header ("header") is a full table: its header's cells
/// are column headers, and the cells of the rows in view are its children after them, each
/// with its row and column (rows out of view have no windows, so no cells).
class SAccessibleControl : public QAccessibleWidget {
public:
    explicit SAccessibleControl(SWindow* control);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

protected:
    SAccessibleControl(SWindow* control, QAccessible::Role role);
    SWindow* Control() const;
};

/// Lets Qt's accessibility ask the kit for its controls' interfaces; called once by
/// SApplication.
void InstallAccessibility();

}  // namespace kit
