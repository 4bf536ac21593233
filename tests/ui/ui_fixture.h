#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "kit/core/application.h"
#include "ui/main_dlg.h"

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace qm::test {

/// The process around the window tests: private data, configuration and runtime folders (so
/// that nothing touches the user's), the Qt application on the given platform, the kit with
/// the program's resource set, and the settings of a first start.
class UiProcess {
public:
    UiProcess(int& argc, char** argv, const char* platform);
    ~UiProcess();
    bool ok() const { return m_ok; }
    const QString& home() const { return m_home; }

private:
    QTemporaryDir m_dir;
    QString m_home;
    std::unique_ptr<QApplication> m_app;
    std::unique_ptr<kit::SApplication> m_kit;
    bool m_ok = false;
};

/// A temporary folder for one test's files; kept (and named in the output) when the test
/// fails, so that what the run left on disk can be looked at.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    QString path() const { return m_dir.path(); }
    /// Creates a file (and its folders) below the folder; returns its absolute path.
    QString makeFile(const QString& relative, const QByteArray& content = "x");
    QString makeFolder(const QString& relative);
    QString pathOf(const QString& relative) const;
    bool exists(const QString& relative) const;
    /// The names in a folder below this one, sorted.
    QStringList list(const QString& relative = QString()) const;

private:
    QTemporaryDir m_dir;
};

// --- Driving the main window by its control names -----------------------------------------

/// Lets queued events run: posted messages, size reports, worker reports.
void Pump(int rounds = 5);
/// Runs events until condition holds or timeoutMs passed; returns whether it holds.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 10000);

kit::SWindow* Control(const char* name);
/// A mouse click in the middle of a named control of the main window.
void Click(const char* name);
void ClickWidget(QWidget* widget);
/// Types text into an edit, one key press per character, as a keyboard would deliver it.
void TypeInto(const char* editName, const QString& text);
/// Empties an edit the way a user does: select all, then delete.
void ClearEdit(const char* editName);
QString TextOf(const char* name);
bool IsChecked(const char* name);
/// Shown on screen: the control and all its ancestors are visible.
bool IsShown(const char* name);
bool IsEnabled(const char* name);
/// Picks an item of the case combo box by opening its list and clicking the item.
void ChooseCase(int index);
int CurrentPage();

/// What one row of the list shows.
struct RowView {
    QString oldName;
    QString newName;
    QString folder;
    QString state;
    /// "" no icon, "ok" the success icon (green), "fail" the failure icon (red).
    QString icon;
    QString oldTip;
};
/// Every row of the list, read from the row windows (scrolling each row into view).
std::vector<RowView> Rows();
/// Clicks the remove button of the row at position.
void ClickRemove(int position);

/// A fresh main window for each test, and a private folder of files.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    CMainDlg& dlg() { return GetMainDlg(); }
    TempFolder files;
};

// --- Answering modal dialogs ------------------------------------------------------------

/// What a TipDlg showed.
struct SeenTip {
    QString title;
    QStringList lines;  // the four text lines, empty ones included
    bool singleButton = false;
    QString okText;
    QString cancelText;
    int padding = -1;
};

/// Answers the modal dialogs that come up while it lives, the way a user would: it looks at
/// the top modal window every few milliseconds and clicks a button of it. A TipDlg in its
/// one-button form gets its OK button; a two-button one gets the button that the chooser
/// names ("btn_dir_ok", "btn_dir_cancel" or "btn_close"; cancel by default). A file dialog
/// gets the next of the queued answers (cancelled when there is none).
class DialogAnswerer : public QObject {
public:
    DialogAnswerer();
    ~DialogAnswerer() override;

    std::function<QString(const SeenTip&)> chooser;
    /// Called with each dialog before it is answered (screenshots).
    std::function<void(QWidget*)> onShown;

    /// The next file dialog chooses these absolute paths (files or folders).
    void queueFileChoice(const QStringList& paths);
    void queueFileCancel();

    const std::vector<SeenTip>& tips() const { return m_tips; }
    int fileDialogsSeen() const { return m_fileDialogs; }
    QStringList fileDialogFilters() const { return m_filters; }
    /// The folder each file dialog showed when it came up, in order.
    const QStringList& fileDialogFolders() const { return m_folders; }
    /// The texts of the last file dialog's buttons (accept, cancel).
    const QStringList& fileDialogButtons() const { return m_buttons; }

private:
    void Poll();
    void AnswerTip(QWidget* dialog);
    void AnswerFileDialog(QWidget* dialog);

    QTimer m_timer;
    std::vector<QPointer<QWidget>> m_answered;
    std::vector<SeenTip> m_tips;
    std::vector<QStringList> m_fileChoices;  // an empty list cancels
    int m_fileDialogs = 0;
    QStringList m_filters;
    QStringList m_folders;
    QStringList m_buttons;
};

/// Adds files through "添加文件" and the file chooser.
void AddThroughChooser(DialogAnswerer& answerer, const QStringList& paths);

/// Runs the rename button and waits until the run has ended and its summary was answered.
/// Returns false on a timeout.
bool RenameAndWait(DialogAnswerer& answerer, int timeoutMs = 20000);

/// Counts the pixels of a widget's picture that are mostly green and mostly red.
void CountColours(QWidget* widget, int* green, int* red);

}  // namespace qm::test
