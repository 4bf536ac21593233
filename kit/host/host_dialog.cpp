/*
 * Runs a layout-built window as a modal dialog. DoModal creates it, sends WM_INITDIALOG, then runs
 * a nested QEventLoop until EndDialog stores the code and exits that loop. m_ended lets an
 * EndDialog called during WM_INITDIALOG skip showing the dialog at all. Enter, Esc, WM_CLOSE and
 * the standard command ids are all routed to EndDialog, directly or through button activation,
 * with ShownControl finding the visible button.
 */
#include "kit/host/host_dialog.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>

#include "kit/core/log.h"

namespace kit {

SHostDialog::SHostDialog(const QString& layoutKey) : SHostWnd(layoutKey) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
}

SHostDialog::~SHostDialog() {
    if (m_loop) {
        m_loop->exit();
    }
}

int SHostDialog::DoModal(QWidget* owner) {
    // A second call while the loop runs is refused with -1.
    if (m_loop) {
        return -1;
    }
    if (!owner) {
        owner = QApplication::activeWindow();
    }
    // Build errors are only logged, and the caller just sees -1.
    if (!Create(owner)) {
        for (const QString& error : Errors()) {
            qCDebug(lcKit, "%s", qUtf8Printable(error));
        }
        return -1;
    }
    // Reset before WM_INITDIALOG so that an EndDialog from its handler is noticed.
    m_ended = false;
    SendMessage(WM_INITDIALOG);
    setWindowModality(Qt::ApplicationModal);
    CenterWindow();
    QEventLoop loop;
    // If init already ended the dialog, it is never shown and the stored code is returned straight
    // away.
    if (!m_ended) {
        show();
        raise();
        activateWindow();
        if (SWindow* defaultButton = DefaultButton()) {
            // Its ring shows which button Enter takes.
            defaultButton->setFocus(Qt::OtherFocusReason);
            defaultButton->SetFocusVisible(true);
        }
        // Set only for the duration of exec, so EndDialog can exit the loop and IsRunning reports
        // true.
        m_loop = &loop;
        loop.exec(QEventLoop::DialogExec);
        m_loop = nullptr;
    }
    // Activation goes back to the owner, provided the owner is still visible.
    hide();
    if (owner && owner->isVisible()) {
        owner->activateWindow();
    }
    return m_code;
}

void SHostDialog::EndDialog(int code) {
    // Called when no loop is running, it only records the code, which DoModal then returns.
    m_code = code;
    m_ended = true;
    if (m_loop) {
        m_loop->exit(0);
    }
}

SWindow* SHostDialog::DefaultButton() const {
    // The layout's named button takes precedence over IDOK. The id argument is ignored when a name
    // is given.
    SWindow* named = DefaultButtonName().isEmpty() ? nullptr : ShownControl(0, DefaultButtonName());
    return named ? named : ShownControl(IDOK);
}

SWindow* SHostDialog::ShownControl(int id, const QString& name) const {
    const SWindow* root = RootWindow();
    if (!root) {
        return nullptr;
    }
    // Several controls may carry the id (one per button row); the one on screen counts.
    std::vector<SWindow*> pending = root->ChildWindows();
    while (!pending.empty()) {
        SWindow* w = pending.back();
        pending.pop_back();
        if (!w->IsVisible()) {
            continue;
        }
        const bool match = name.isEmpty() ? w->GetID() == id : w->GetName() == name;
        if (match && !w->IsDisabled(true)) {
            return w;
        }
        for (SWindow* child : w->ChildWindows()) {
            pending.push_back(child);
        }
    }
    return nullptr;
}

void SHostDialog::keyPressEvent(QKeyEvent* event) {
    // The keypad modifier is ignored so numpad Enter counts. Any other modifier, and auto-repeat,
    // go to the base.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (!plain || event->isAutoRepeat()) {
        SHostWnd::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter is consumed even when no default button exists.
            if (SWindow* button = DefaultButton()) {
                button->Activate();
            }
            event->accept();
            return;
        case Qt::Key_Escape: {
            event->accept();
            SWindow* button = ShownControl(IDCANCEL);
            if (!button) {
                button = ShownControl(IDCLOSE);
            }
            // Ends with IDCANCEL when no button is found or Activate reports failure.
            if (!button || !button->Activate()) {
                EndDialog(IDCANCEL);
            }
            return;
        }
        default:
            SHostWnd::keyPressEvent(event);
            return;
    }
}

bool SHostDialog::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    // Ends only the modal loop, instead of the base's DestroyWindow.
    if (msg == WM_CLOSE) {
        EndDialog(IDCANCEL);
        result = 0;
        return true;
    }
    return SHostWnd::HandleMessage(msg, wParam, lParam, result);
}

bool SHostDialog::OnEvent(SEvent& event) {
    // A derived class that wants its own handling of these ids must catch them before calling
    // this.
    if (event.id == EventCmd &&
        (event.idFrom == IDOK || event.idFrom == IDCANCEL || event.idFrom == IDCLOSE)) {
        EndDialog(event.idFrom);
        return true;
    }
    return SHostWnd::OnEvent(event);
}

}  // namespace kit
