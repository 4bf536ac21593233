/*
 * Runs the GUI tests in a process whose home, configuration, data, runtime and state folders are
 * all private, and gives each test a temporary folder that is kept when the test fails. The free
 * functions drive the main dialog by control name: they click, type one character at a time, and
 * read text, check marks, visibility and list rows, scrolling each row into view because a row can
 * only be read while it is in view. MainWindowTest clears the saved window geometry before each
 * test and releases the dialog after it. A DialogAnswerer must exist before the action that opens
 * a modal dialog: its 5 ms timer finds the active modal widget, records it, and answers it once,
 * taking queued file choices in the order they were queued.
 */
#include "tests/ui/ui_fixture.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <QtTest/QTest>
#include <cstdio>

#include "kit/controls/combo_list.h"
#include "kit/controls/combobox.h"
#include "kit/controls/edit.h"
#include "kit/controls/tabctrl.h"
#include "kit/list/item_panel.h"
#include "kit/list/listview.h"
#include "services/settings/settings.h"
#include "ui/res/ui_resources.h"
#include "ui/tip_dlg.h"

namespace qm::test {

// The environment must be set before the QApplication is built, because the platform plugin and
// the XDG paths are read when it is constructed.
UiProcess::UiProcess(int& argc, char** argv, const char* platform) {
    qputenv("QT_QPA_PLATFORM", platform);
    m_home = m_dir.path();
    // Settings, Qt's own configuration (the file dialog remembers its views there) and the
    // runtime folder all go to private folders of this run.
    const QString config = m_home + QStringLiteral("/config");
    const QString data = m_home + QStringLiteral("/data");
    const QString runtime = m_home + QStringLiteral("/runtime");
    for (const QString& folder : {config, data, runtime}) {
        QDir().mkpath(folder);
    }
    // The runtime folder is made owner-only because Qt warns about an XDG_RUNTIME_DIR with looser
    // permissions.
    QFile::setPermissions(runtime,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", m_home.toUtf8());
    qputenv("XDG_CONFIG_HOME", config.toUtf8());
    qputenv("XDG_DATA_HOME", data.toUtf8());
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    qputenv("XDG_STATE_HOME", (m_home + QStringLiteral("/state")).toUtf8());
    m_app = std::make_unique<QApplication>(argc, argv);
    m_kit = std::make_unique<kit::SApplication>();
    QString error;
    // If the resource set fails to load, the constructor returns with m_ok still false and the
    // remaining setup is skipped.
    if (!InitUiKit(*m_kit, &error)) {
        std::fprintf(stderr, "cannot load the resource set: %s\n", qUtf8Printable(error));
        return;
    }
    InitAppInfo();
    SetProductConstants();
    m_ok = true;
}

// The main dialog is released first, then the kit and the QApplication, in the reverse of the
// order they were created, so the dialog is gone before what it depends on.
UiProcess::~UiProcess() {
    ReleaseMainDlg();
    m_kit.reset();
    m_app.reset();
}

TempFolder::TempFolder() : m_dir(QDir::tempPath() + QStringLiteral("/qm-ui-XXXXXX")) {}

// The folder is auto-removed unless the current test has already failed; in that case the path is
// printed so its files can be inspected.
TempFolder::~TempFolder() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (info && info->result() && info->result()->Failed()) {
        m_dir.setAutoRemove(false);
        std::fprintf(stderr, "kept the test's files in %s\n", qUtf8Printable(m_dir.path()));
    }
}

QString TempFolder::pathOf(const QString& relative) const {
    // An empty relative path means the folder itself.
    return relative.isEmpty() ? m_dir.path() : m_dir.path() + QLatin1Char('/') + relative;
}

// Missing parent folders are created first. If the file cannot be opened, the path is still
// returned with no file behind it.
QString TempFolder::makeFile(const QString& relative, const QByteArray& content) {
    const QString path = pathOf(relative);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(content);
    }
    return path;
}

QString TempFolder::makeFolder(const QString& relative) {
    const QString path = pathOf(relative);
    QDir().mkpath(path);
    return path;
}

bool TempFolder::exists(const QString& relative) const {
    return QFileInfo::exists(pathOf(relative));
}

QStringList TempFolder::list(const QString& relative) const {
    // Hidden entries are included and the list is sorted, so comparisons do not depend on the
    // order the filesystem returns.
    QStringList names =
        QDir(pathOf(relative)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

void Pump(int rounds) {
    for (int i = 0; i < rounds; ++i) {
        QCoreApplication::processEvents();
    }
}

// The condition is tested before any events are processed, so a condition that already holds
// returns true at once; otherwise events are processed for up to 5 ms per round until the
// condition holds or timeoutMs has passed.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

kit::SWindow* Control(const char* name) {
    return GetMainDlg().FindChildByName(QString::fromLatin1(name));
}

// A missing widget records a failure without aborting the test, so later checks still run.
void ClickWidget(QWidget* widget) {
    if (!widget) {
        ADD_FAILURE() << "no widget to click";
        return;
    }
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

void Click(const char* name) {
    kit::SWindow* control = Control(name);
    if (!control) {
        ADD_FAILURE() << "no control named " << name;
        return;
    }
    ClickWidget(control);
}

namespace {

QLineEdit* LineEditOf(const char* editName) {
    auto* edit = dynamic_cast<kit::SEdit*>(Control(editName));
    if (!edit) {
        ADD_FAILURE() << "no edit named " << editName;
        return nullptr;
    }
    return edit->LineEdit();
}

}  // namespace

// Text is added at the cursor without clearing the field, so calling this twice appends, for
// example "x" then "y" gives "xy".
void TypeInto(const char* editName, const QString& text) {
    QLineEdit* line = LineEditOf(editName);
    if (!line) {
        return;
    }
    line->setFocus();
    // A key event that carries its text, one per character: QTest's key mapping cannot type
    // Chinese text.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(line, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(line, &release);
    }
}

// Select-all followed by Delete empties the field through key events, so the edit's change
// handling runs as it would for a user.
void ClearEdit(const char* editName) {
    QLineEdit* line = LineEditOf(editName);
    if (!line) {
        return;
    }
    line->setFocus();
    QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(line, Qt::Key_Delete);
}

QString TextOf(const char* name) {
    kit::SWindow* control = Control(name);
    return control ? control->GetWindowText() : QString();
}

bool IsChecked(const char* name) {
    kit::SWindow* control = Control(name);
    return control && control->IsChecked();
}

bool IsShown(const char* name) {
    kit::SWindow* control = Control(name);
    // Visibility is judged relative to the main dialog, so a control counts as shown even while
    // the dialog itself is not on screen.
    return control && control->isVisibleTo(&GetMainDlg());
}

bool IsEnabled(const char* name) {
    kit::SWindow* control = Control(name);
    return control && control->isEnabled();
}

void ChooseCase(int index) {
    auto* combo = dynamic_cast<kit::SComboBox*>(Control("com_case"));
    ASSERT_NE(combo, nullptr);
    ClickWidget(combo);
    auto* list = qobject_cast<kit::SComboList*>(combo->DropList());
    ASSERT_NE(list, nullptr);
    // The click waits until the drop list reaches its full height, so that the item's centre falls
    // inside the shown list; after 2000 ms the assertion fails and returns.
    ASSERT_TRUE(WaitFor([list] { return list->height() >= list->FullHeight(); }, 2000));
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, list->ItemRect(index).center());
    Pump();
}

int CurrentPage() {
    auto* tab = dynamic_cast<kit::STabCtrl*>(Control("tab_main"));
    return tab ? tab->GetCurSel() : -1;
}

std::vector<RowView> Rows() {
    std::vector<RowView> rows;
    auto* view = dynamic_cast<kit::SListView*>(Control("lv_test1"));
    // A missing view or adapter gives an empty list rather than a failure.
    if (!view || !view->GetAdapter()) {
        return rows;
    }
    const int count = view->GetAdapter()->GetCount();
    for (int i = 0; i < count; ++i) {
        // Each row is scrolled into view so that it has a panel to read. The scroll is reset to
        // the top at the end, so reading rows leaves the list as it was.
        view->EnsureVisible(i);
        kit::SItemPanel* row = view->GetItemPanel(i);
        if (!row) {
            ADD_FAILURE() << "row " << i << " is not in view";
            break;
        }
        auto text = [row](const char* name) {
            kit::SWindow* w = row->FindChildByName(QString::fromLatin1(name));
            return w ? w->GetWindowText() : QString();
        };
        RowView r;
        r.oldName = text("oldfilename");
        r.newName = text("newfilename");
        r.folder = text("filepath");
        r.state = text("renamestate");
        if (kit::SWindow* old = row->FindChildByName(QStringLiteral("oldfilename"))) {
            r.oldTip = old->toolTip();
        }
        kit::SWindow* icon = row->FindChildByName(QStringLiteral("rename_img"));
        // A hidden icon leaves r.icon empty. A visible one is called "ok" when green pixels
        // outnumber red ones, and "fail" otherwise, including on a tie.
        if (icon && icon->IsVisible()) {
            int green = 0;
            int red = 0;
            CountColours(icon, &green, &red);
            r.icon = green > red ? QStringLiteral("ok") : QStringLiteral("fail");
        }
        rows.push_back(r);
    }
    view->SetScrollPos(true, 0);
    return rows;
}

void ClickRemove(int position) {
    auto* view = dynamic_cast<kit::SListView*>(Control("lv_test1"));
    ASSERT_NE(view, nullptr);
    view->EnsureVisible(position);
    kit::SItemPanel* row = view->GetItemPanel(position);
    ASSERT_NE(row, nullptr);
    ClickWidget(row->FindChildByName(QStringLiteral("btn_remove")));
}

QStringList OldNames() {
    QStringList names;
    for (const RowView& row : Rows()) {
        names << row.oldName;
    }
    return names;
}

// A drag-enter is sent before the drop so the list accepts the drop, as it would during a real
// drag.
void DropOnList(const QString& path) {
    kit::SWindow* list = Control("lv_test1");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPointF at = QPointF(list->rect().center());
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(list, &enter);
    QDropEvent drop(at, Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list, &drop);
}

// Each entry names one action that changes the list. The "drop" entry first makes a file in the
// given folder so there is something to drop.
std::vector<ListChange> ListChanges() {
    return {
        {"add files", [](TempFolder&) { Click("btn_addFile"); }},
        {"add folder", [](TempFolder&) { Click("btn_addFolder"); }},
        {"clear", [](TempFolder&) { Click("btn_empty"); }},
        {"rename", [](TempFolder&) { Click("btn_rename"); }},
        {"remove row", [](TempFolder&) { ClickRemove(0); }},
        {"close", [](TempFolder&) { Click("btn_close"); }},
        {"sort", [](TempFolder&) { Click("filename"); }},
        {"drop", [](TempFolder& f) { DropOnList(f.makeFile(QStringLiteral("dropped.txt"))); }},
    };
}

// A pixel is counted as green when its green value is above 150 and its red value below 100, and
// the reverse for red: (0,200,0) is green, while (200,200,0) counts as neither.
void CountColours(QWidget* widget, int* green, int* red) {
    const QImage image = widget->grab().toImage();
    *green = 0;
    *red = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.green() > 150 && c.red() < 100) {
                ++*green;
            } else if (c.red() > 150 && c.green() < 100) {
                ++*red;
            }
        }
    }
}

void MainWindowTest::SetUp() {
    // The window state is forced to normal and the saved position and size are emptied, so each
    // test opens the window at its layout's size.
    WriteSetting(L"frameState", L"normal");
    // Each test opens the window afresh at its layout's size, not where the last one left it.
    for (const wchar_t* key : {L"frameLeft", L"frameTop", L"frameWidth", L"frameHeight"}) {
        WriteSetting(key, L"");
    }
    // Called here so the window is created before any test step runs.
    GetMainDlg();
    // The offscreen platform's one screen (800 x 600) is smaller than the layout, so the window
    // opened shrunk to it; the tests there look at it at its layout size, as on a desktop.
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        GetMainDlg().SetLayoutGeometry(QRect(0, 0, 1020, 672));
    }
    Pump();
}

void MainWindowTest::TearDown() {
    ReleaseMainDlg();
    Pump();
}

DialogAnswerer::DialogAnswerer() {
    m_timer.setInterval(5);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { Poll(); });
    m_timer.start();
}

DialogAnswerer::~DialogAnswerer() = default;

void DialogAnswerer::queueFileChoice(const QStringList& paths) {
    m_fileChoices.push_back(paths);
}

// An empty choice is the queued answer for Cancel.
void DialogAnswerer::queueFileCancel() {
    m_fileChoices.push_back(QStringList());
}

void DialogAnswerer::Poll() {
    QWidget* top = QApplication::activeModalWidget();
    if (!top || !top->isVisible()) {
        return;
    }
    // Each modal widget is answered only once, because the timer keeps firing while a dialog is
    // still closing.
    for (const QPointer<QWidget>& done : m_answered) {
        if (done == top) {
            return;
        }
    }
    m_answered.emplace_back(top);
    // onShown runs before the answer, so it sees the dialog as it was first shown.
    if (onShown) {
        onShown(top);
    }
    if (qobject_cast<TipDlg*>(top)) {
        AnswerTip(top);
    } else if (qobject_cast<QFileDialog*>(top)) {
        AnswerFileDialog(top);
    } else if (auto* host = dynamic_cast<kit::SHostWnd*>(top)) {
        // Any other dialog of the program is closed with its close button.
        ClickWidget(host->FindChildByName(QStringLiteral("btn_close")));
    }
}

void DialogAnswerer::AnswerTip(QWidget* widget) {
    auto* dialog = qobject_cast<TipDlg*>(widget);
    SeenTip tip;
    auto text = [dialog](const char* name) {
        kit::SWindow* w = dialog->FindChildByName(QString::fromLatin1(name));
        return w ? w->GetWindowText() : QString();
    };
    tip.title = text("title_name");
    tip.lines = {text("pro_text"), text("flush_str1"), text("flush_str2"), text("flush_str3")};
    kit::SWindow* oneRow = dialog->FindChildByName(QStringLiteral("rename_window"));
    tip.singleButton = oneRow && oneRow->isVisibleTo(dialog);
    // A one-button tip is always confirmed. With two buttons, chooser picks the button name, or
    // Cancel is clicked when no chooser is set.
    if (tip.singleButton) {
        tip.okText = text("btn_dir_renameok");
    } else {
        tip.okText = text("btn_dir_ok");
        tip.cancelText = text("btn_dir_cancel");
    }
    if (kit::SWindow* area = dialog->FindChildByName(QStringLiteral("tip_window"))) {
        tip.padding = area->GetPadding().t;
    }
    m_tips.push_back(tip);
    QString button = QStringLiteral("btn_dir_renameok");
    if (!tip.singleButton) {
        button = chooser ? chooser(tip) : QStringLiteral("btn_dir_cancel");
    }
    ClickWidget(dialog->FindChildByName(button));
}

void DialogAnswerer::AnswerFileDialog(QWidget* widget) {
    auto* dialog = qobject_cast<QFileDialog*>(widget);
    // The filters, the starting folder and the button texts are recorded before the dialog is
    // changed.
    ++m_fileDialogs;
    m_filters = dialog->nameFilters();
    m_folders << dialog->directory().absolutePath();
    m_buttons.clear();
    if (auto* box = dialog->findChild<QDialogButtonBox*>()) {
        for (QAbstractButton* button : box->buttons()) {
            m_buttons << button->text();
        }
    }
    QStringList choice;
    if (!m_fileChoices.empty()) {
        choice = m_fileChoices.front();
        m_fileChoices.erase(m_fileChoices.begin());
    }
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    // With no queued choice, or an empty one, the dialog is cancelled.
    if (choice.isEmpty() || !buttons) {
        ClickWidget(buttons ? buttons->button(QDialogButtonBox::Cancel) : nullptr);
        return;
    }
    // The directory is set to the first path's folder, and each path is quoted and joined with
    // spaces so that several files are chosen in one go.
    dialog->setDirectory(QFileInfo(choice.first()).path());
    QStringList quoted;
    for (const QString& path : choice) {
        quoted << QLatin1Char('"') + path + QLatin1Char('"');
    }
    auto* nameEdit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (nameEdit) {
        // Set as a paste would: typed key by key, the completer's popup would take the click
        // on the dialog's button.
        nameEdit->setFocus();
        nameEdit->setText(quoted.join(QLatin1Char(' ')));
    }
    ClickWidget(buttons->button(QDialogButtonBox::Open));
}

void AddThroughChooser(DialogAnswerer& answerer, const QStringList& paths) {
    answerer.queueFileChoice(paths);
    Click("btn_addFile");
    Pump();
}

bool RenameAndWait(DialogAnswerer& answerer, int timeoutMs) {
    // The count of tips before the click tells the run's summary apart from any earlier tip.
    // WaitFor ends only once the dialog is no longer busy and a new one-button tip has appeared.
    const size_t before = answerer.tips().size();
    Click("btn_rename");
    // A question about conflicts may come first; the run ends with its one-button summary.
    return WaitFor(
        [&answerer, before] {
            return !GetMainDlg().busy() && answerer.tips().size() > before &&
                   answerer.tips().back().singleButton;
        },
        timeoutMs);
}

}  // namespace qm::test
