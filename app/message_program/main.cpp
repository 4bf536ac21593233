// quillmark-message: shows one plain message box and ends when it is closed.
//
// The program's own messages that come before any window exists, or while a crash is being
// handled on the crash-capture library's thread, cannot use the program's widgets: there may
// be no application object yet, and a crashing process must not touch its windows. They are
// shown by this separate program instead. Arguments: the caption. Standard input: the text,
// UTF-8, read to its end. The text is shown as plain text, never as markup, because it can come
// from a service's reply.
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QString>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const QString caption = argc > 1 ? QString::fromUtf8(argv[1]) : QString();
    QFile input;
    QString text;
    if (input.open(stdin, QIODevice::ReadOnly)) {
        text = QString::fromUtf8(input.readAll());
    }
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
    return 0;
}
