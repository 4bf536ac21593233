/*
 * Runs the preset name dialog. WM_INITDIALOG fills the caption and the field and, once per object,
 * binds the buttons and the field. OK passes the typed text to the check callback: a non-empty
 * answer is shown under the field and the dialog stays open; an empty one stores the name and ends
 * it with IDOK. Any edit of the field clears a reason on show.
 */
#include "ui/preset_name_dlg.h"

#include <QLineEdit>

#include "kit/controls/edit.h"
#include "ui/control_events.h"

namespace qm {

PresetNameDlg::PresetNameDlg(const QString& title, const QString& name,
                             std::function<QString(const QString&)> check)
    : kit::SHostDialog(QStringLiteral("LAYOUT:XML_PRESET_NAME")),
      m_title(title),
      m_name(name),
      m_check(std::move(check)) {}

bool PresetNameDlg::HandleMessage(kit::UINT msg, kit::WPARAM wParam, kit::LPARAM lParam,
                                  kit::LRESULT& result) {
    // Only WM_INITDIALOG is answered here, with result 1 and true; every other message goes to the
    // base dialog unchanged.
    if (msg == kit::WM_INITDIALOG) {
        OnInitDialog();
        result = 1;
        return true;
    }
    return kit::SHostDialog::HandleMessage(msg, wParam, lParam, result);
}

void PresetNameDlg::OnInitDialog() {
    setWindowTitle(m_title);
    if (kit::SWindow* title = FindChildByName(QStringLiteral("title_name"))) {
        title->SetWindowText(m_title);
    }
    auto* edit = FindChildByName2<kit::SEdit>(QStringLiteral("edit_presetName"));
    if (edit) {
        edit->SetWindowText(m_name);
        // Typing starts in the field, over the name proposed, once the dialog is on screen
        // (showing it gives the focus to OK first); Enter still presses OK.
        QMetaObject::invokeMethod(
            this,
            [edit] {
                edit->LineEdit()->setFocus(Qt::OtherFocusReason);
                edit->LineEdit()->selectAll();
            },
            Qt::QueuedConnection);
    }
    // A second WM_INITDIALOG refills the texts but connects nothing again, so each click still
    // runs its action once.
    if (m_bound) {
        return;
    }
    m_bound = true;
    OnClicked(FindChildByName(QStringLiteral("btn_name_ok")), [this] { OnOk(); });
    OnClicked(FindChildByName(QStringLiteral("btn_name_cancel")),
              [this] { EndDialog(kit::IDCANCEL); });
    OnClicked(FindChildByName(QStringLiteral("btn_close")), [this] { EndDialog(kit::IDCLOSE); });
    // The reason goes once the name changes.
    OnTextChanged(edit, [this] {
        if (kit::SWindow* error = FindChildByName(QStringLiteral("text_nameError"))) {
            error->SetWindowText(QString());
        }
    });
}

void PresetNameDlg::OnOk() {
    const kit::SWindow* edit = FindChildByName(QStringLiteral("edit_presetName"));
    // A missing field counts as an empty name, which check then judges like any other.
    const QString name = edit ? edit->GetWindowText() : QString();
    // Without a check every name is accepted, the empty one included.
    const QString problem = m_check ? m_check(name) : QString();
    if (!problem.isEmpty()) {
        if (kit::SWindow* error = FindChildByName(QStringLiteral("text_nameError"))) {
            error->SetWindowText(problem);
        }
        return;
    }
    // m_name changes only here, so after Cancel or the close box Name() still returns the name
    // passed to the constructor.
    m_name = name;
    EndDialog(kit::IDOK);
}

}  // namespace qm
