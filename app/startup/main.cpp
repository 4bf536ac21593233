#include <QApplication>
#include <QLabel>

// Stand-in window until the main window and the start-up sequence exist.
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Tarvo批量重命名软件"));
    label.resize(1020, 672);
    label.setAlignment(Qt::AlignCenter);
    label.show();
    return app.exec();
}
