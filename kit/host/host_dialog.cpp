#include "kit/host/host_dialog.h"

#include <QApplication>
#include <QEventLoop>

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
    if (m_loop) {
        return -1;
    }
    if (!owner) {
        owner = QApplication::activeWindow();
    }
    if (!Create(owner)) {
        for (const QString& error : Errors()) {
            qCDebug(lcKit, "%s", qUtf8Printable(error));
        }
        return -1;
    }
    m_ended = false;
    SendMessage(WM_INITDIALOG);
    setWindowModality(Qt::ApplicationModal);
    CenterWindow();
    QEventLoop loop;
    if (!m_ended) {
        show();
        raise();
        activateWindow();
        m_loop = &loop;
        loop.exec(QEventLoop::DialogExec);
        m_loop = nullptr;
    }
    hide();
    if (owner && owner->isVisible()) {
        owner->activateWindow();
    }
    return m_code;
}

void SHostDialog::EndDialog(int code) {
    m_code = code;
    m_ended = true;
    if (m_loop) {
        m_loop->exit(0);
    }
}

bool SHostDialog::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (msg == WM_CLOSE) {
        EndDialog(IDCANCEL);
        result = 0;
        return true;
    }
    return SHostWnd::HandleMessage(msg, wParam, lParam, result);
}

bool SHostDialog::OnEvent(SEvent& event) {
    if (event.id == EventCmd &&
        (event.idFrom == IDOK || event.idFrom == IDCANCEL || event.idFrom == IDCLOSE)) {
        EndDialog(event.idFrom);
        return true;
    }
    return SHostWnd::OnEvent(event);
}

}  // namespace kit
