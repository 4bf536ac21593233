// Pictures of the main window and its dialogs in the states the program shows, written as PNG
// files for people to look at:
//   ui_screenshots <folder>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <cstdio>

#include "kit/controls/combobox.h"
#include "kit/host/host_wnd.h"
#include "tests/platform/folder_gate.h"
#include "tests/ui/ui_fixture.h"

namespace qm::test {
namespace {

constexpr int kBorder = 24;

// A window on a neutral desk, with a dialog drawn where it stands over it.
QImage Scene(QWidget* base, QWidget* above = nullptr) {
    Pump();
    QImage image(base->size() + QSize(2 * kBorder, 2 * kBorder), QImage::Format_ARGB32);
    image.fill(QColor(0xC9, 0xCE, 0xD6));
    QPainter painter(&image);
    painter.drawPixmap(kBorder, kBorder, base->grab());
    if (above) {
        painter.drawPixmap(above->pos() - base->pos() + QPoint(kBorder, kBorder), above->grab());
    }
    return image;
}

class Shots {
public:
    explicit Shots(const QString& folder) : m_folder(folder) { QDir().mkpath(folder); }
    void save(const QString& name, const QImage& image) {
        const QString path = QDir(m_folder).filePath(name + QStringLiteral(".png"));
        if (!image.save(path)) {
            std::fprintf(stderr, "cannot write %s\n", qUtf8Printable(path));
            m_ok = false;
            return;
        }
        std::printf("%s\n", qUtf8Printable(path));
    }
    bool ok() const { return m_ok; }

private:
    QString m_folder;
    bool m_ok = true;
};

class ScreenshotRun : public ::testing::Test {};

// The one "test" of this program: it walks through the states and saves each picture.
TEST_F(ScreenshotRun, EveryStateOfTheWindow) {
    Shots shots(QString::fromLocal8Bit(qgetenv("QM_SCREENSHOT_DIR")));
    TempFolder files;
    CMainDlg& window = GetMainDlg();
    Pump();
    shots.save(QStringLiteral("01-start-page"), Scene(&window));

    DialogAnswerer answerer;
    QStringList paths;
    const QStringList names = {
        QStringLiteral("IMG_0001.JPG"),
        QStringLiteral("IMG_0002.JPG"),
        QStringLiteral("IMG_0003.JPG"),
        QStringLiteral("度假照片 海边.jpg"),
        QStringLiteral("README"),
        QStringLiteral("archive.tar.gz"),
        QStringLiteral("report-final.docx"),
        QStringLiteral("notes.txt"),
        QStringLiteral(".profile"),
        QStringLiteral("holiday.best shots"),
        QStringLiteral("scan 2024-03-01.pdf"),
        QStringLiteral("a rather long file name that does not fit into its column.txt"),
        QStringLiteral("song01.mp3"),
        QStringLiteral("song02.mp3"),
        QStringLiteral("song03.mp3"),
        QStringLiteral("video.mkv"),
        QStringLiteral("data.csv"),
        QStringLiteral("budget.xlsx"),
        QStringLiteral("slides.pptx"),
        QStringLiteral("photo.png")};
    for (const QString& name : names) {
        paths << files.makeFile(QStringLiteral("photos/") + name);
    }
    AddThroughChooser(answerer, paths);
    TypeInto("edit_Fprefix", QStringLiteral("照片_"));
    ClearEdit("edit_Fdigits");
    TypeInto("edit_Fdigits", QStringLiteral("3"));
    shots.save(QStringLiteral("02-list-preview"), Scene(&window));

    // A run with failures: an unlisted file holds one target, two files went away.
    files.makeFile(QStringLiteral("photos/照片_002.JPG"));
    QFile::remove(paths[5]);
    QFile::remove(paths[9]);
    answerer.onShown = [&](QWidget* dialog) {
        shots.save(QStringLiteral("05-tip-one-button"), Scene(&window, dialog));
    };
    // The held target is a conflict: the question before the run is answered yes.
    answerer.chooser = [](const SeenTip&) { return QStringLiteral("btn_dir_ok"); };
    if (!RenameAndWait(answerer)) {
        ADD_FAILURE() << "the run did not end";
    }
    answerer.chooser = nullptr;
    answerer.onShown = nullptr;
    shots.save(QStringLiteral("03-list-after-run"), Scene(&window));

    Click("btn_insert");
    Click("mode_8");
    TypeInto("edit_RItop", QStringLiteral("_备份"));
    shots.save(QStringLiteral("04-insert-layout"), Scene(&window));

    // The name asked for a preset ("保存为预设…", the last item while none is loaded).
    answerer.onShown = [&](QWidget* dialog) {
        shots.save(QStringLiteral("10-preset-name"), Scene(&window, dialog));
    };
    if (auto* presets = dynamic_cast<kit::SComboBox*>(Control("com_preset"))) {
        presets->SetCurSel(presets->GetCount() - 1, true);
    }
    Pump();
    answerer.onShown = nullptr;

    answerer.onShown = [&](QWidget* dialog) {
        shots.save(QStringLiteral("06-tip-two-buttons"), Scene(&window, dialog));
    };
    Click("btn_empty");
    Pump();
    answerer.onShown = [&](QWidget* dialog) {
        shots.save(QStringLiteral("07-customer-service"), Scene(&window, dialog));
    };
    Click("btn_wechat");
    Pump();
    answerer.onShown = nullptr;

    Click("filename");
    shots.save(QStringLiteral("08-list-sorted-by-name"), Scene(&window));

    // A folder being added, its scan held after the first subfolder.
    files.makeFile(QStringLiteral("more/a/1.jpg"));
    files.makeFile(QStringLiteral("more/held/2.jpg"));
    {
        FolderGate gate("held");
        window.AddFolderPaths({files.pathOf(QStringLiteral("more"))});
        gate.waitUntilHeld();
        if (!WaitFor([] { return TextOf("text_scan").contains(QStringLiteral(" 1 ")); })) {
            ADD_FAILURE() << "no count of the files found";
        }
        shots.save(QStringLiteral("09-adding-folder"), Scene(&window));
    }
    if (!WaitFor([&] { return !window.IsAddingFolders(); })) {
        ADD_FAILURE() << "the folder scan did not end";
    }
    ReleaseMainDlg();
    EXPECT_TRUE(shots.ok());
}

}  // namespace
}  // namespace qm::test

int main(int argc, char* argv[]) {
    if (argc > 1) {
        qputenv("QM_SCREENSHOT_DIR", argv[1]);
    } else if (qgetenv("QM_SCREENSHOT_DIR").isEmpty()) {
        qputenv("QM_SCREENSHOT_DIR", "ui-screens");
    }
    qm::test::UiProcess process(argc, argv, "offscreen");
    if (!process.ok()) {
        return 1;
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
