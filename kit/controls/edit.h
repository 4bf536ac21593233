#pragma once

#include "kit/controls/window.h"

class QLineEdit;

namespace kit {

/// A one-line text field on a skin: real text input (selection, clipboard, input methods)
/// inside the "inset" margins. "cueText" is the grey hint of an empty field, "number" 1 lets
/// only digits be typed, "notifyChange" 1 fires EventRENotify with EN_CHANGE on every change
/// of the text, whether typed or set by the program. A disabled edit is drawn greyed over its
/// skin, whose one state serves both.
class SEdit : public SWindow {
    Q_OBJECT
    KIT_CONTROL(SEdit, SWindow, "edit")

public:
    explicit SEdit(QWidget* parent = nullptr);

    QString GetWindowText() const override;
    void SetWindowText(const QString& text) override;
    QString GetCueText() const;
    bool IsNumberOnly() const { return m_number; }
    /// The inner text field, for focus and input tests.
    QLineEdit* LineEdit() const { return m_edit; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void OnPaintBackground(QPainter& painter) override;
    /// The ring shows while the inner field has the focus; it shows through the field, whose
    /// background is transparent.
    void DrawFocusRing(QPainter& painter) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PlaceEdit();
    void ApplyColors();
    void OnTextChanged();

    QLineEdit* m_edit;
    bool m_number = false;
    bool m_notifyChange = false;
    layout::Margins m_inset;
};

}  // namespace kit
