/*
 * Sends plain messages either to a modal box on the GUI thread or to the separate message program.
 */
#include "app/startup/plain_message_sink.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

#include "services/crash/message_program.h"
#include "services/crash/plain_message.h"

namespace qm {

void ShowPlainMessageBox(const std::wstring& caption, const std::wstring& text) {
    QCoreApplication* application = QCoreApplication::instance();
    // Without a QApplication, or off its thread, no widget may be created, so the text goes to the
    // external program instead.
    if (application == nullptr || QThread::currentThread() != application->thread()) {
        ShowPlainMessageInProgram(caption, text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdWString(caption),
                    QString::fromStdWString(text), QMessageBox::Ok);
    box.exec();
}

void InstallPlainMessageSink() {
    SetPlainMessageHandler(&ShowPlainMessageBox);
}

}  // namespace qm
