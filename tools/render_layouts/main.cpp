// Renders every layout of the resource set, in the states the program shows, to PNG files on
// the offscreen platform, so that anyone can look at the windows without a display:
//   render_layouts [--out folder] [--language zh_CN|en] [--scale 1|1.25|1.5|2]
// The scale renders the windows as a screen of that many device pixels per pixel shows them.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QPainter>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "kit/controls/combobox.h"
#include "kit/controls/tabctrl.h"
#include "kit/core/application.h"
#include "kit/host/host_wnd.h"
#include "kit/host/menu.h"
#include "kit/list/listview.h"
#include "tools/offscreen_env.h"
#include "tools/render_layouts/sample_rows.h"
#include "ui/i18n/interface_language.h"
#include "ui/i18n/translated_text.h"
#include "ui/res/ui_resources.h"

namespace {

// The margin of desk colour around the base window on every side, in logical pixels.
constexpr int kBorder = 24;
const QColor kDesk(0xC9, 0xCE, 0xD6);

// Each processEvents pass handles the events already queued. Repeating it lets events posted while
// handling earlier ones, such as layout and paint after show, run before a grab.
void Pump() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
    }
}

// A picture of a window on a neutral desk, with other top-level windows (popups, dialogs)
// drawn where they stand relative to it.
QImage Scene(QWidget* base, std::initializer_list<QWidget*> above = {}) {
    Pump();
    // The image is sized in device pixels and tagged with the ratio, so painting stays in logical
    // coordinates. An 800×600 window at ratio 1.5 becomes 848×648 logical and 1272×972 device
    // pixels.
    const qreal ratio = base->devicePixelRatioF();
    const QSize logical = base->size() + QSize(2 * kBorder, 2 * kBorder);
    QImage image((QSizeF(logical) * ratio).toSize(), QImage::Format_ARGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(kDesk);
    QPainter p(&image);
    // grab returns a pixmap carrying the widget's ratio, so drawing it at the logical border
    // offset places it correctly at any scale.
    p.drawPixmap(kBorder, kBorder, base->grab());
    for (QWidget* w : above) {
        if (w) {
            // Top-level windows are placed by their offset from the base window's position plus
            // the border. Null entries are skipped.
            p.drawPixmap(w->pos() - base->pos() + QPoint(kBorder, kBorder), w->grab());
        }
    }
    return image;
}

// Writes PNGs into one folder and prints each path written. A failed save is reported and
// remembered, but the remaining images are still written, and main ends with 1.
class Renderer {
public:
    explicit Renderer(const QString& folder) : m_folder(folder) {}

    void Save(const QString& name, const QImage& image) {
        const QString path = QDir(m_folder).filePath(name + QStringLiteral(".png"));
        if (image.save(path)) {
            std::printf("%s\n", qUtf8Printable(path));
        } else {
            std::fprintf(stderr, "cannot write %s\n", qUtf8Printable(path));
            m_ok = false;
        }
    }
    bool Ok() const { return m_ok; }

private:
    QString m_folder;
    bool m_ok = true;
};

// A text of the main window's code, in the interface's language.
QString Tr(const char* source, int n = -1) {
    // Looks texts up in the qm::CMainDlg context. n chooses the plural form for %n; −1 means no
    // count.
    return QCoreApplication::translate("qm::CMainDlg", source, nullptr, n);
}

// Returns false when the named child is missing or refuses the attribute; the callers here do not
// check the result.
bool Set(kit::SHostWnd& host, const char* name, const char* attr, const QString& value) {
    kit::SWindow* w = host.FindChildByName(QString::fromLatin1(name));
    return w && w->SetAttribute(QString::fromLatin1(attr), value);
}

// Does nothing when the named child is missing.
void SetText(kit::SHostWnd& host, const char* name, const QString& text) {
    if (kit::SWindow* w = host.FindChildByName(QString::fromLatin1(name))) {
        w->SetWindowText(text);
    }
}

// Creation errors are printed, but the window is still moved, shown and returned, so a layout with
// errors still yields a picture. The fixed position anchors popups and dialogs placed relative to
// it.
std::unique_ptr<kit::SHostWnd> OpenMain() {
    auto main = std::make_unique<kit::SHostWnd>(QStringLiteral("LAYOUT:XML_MAINWND"));
    if (!main->Create()) {
        for (const QString& e : main->Errors()) {
            std::fprintf(stderr, "%s\n", qUtf8Printable(e));
        }
    }
    main->move(100, 60);
    main->show();
    SetText(*main, "edit_Fdigits", QStringLiteral("1"));
    Pump();
    return main;
}

void ShowListPage(kit::SHostWnd& main, render::SampleAdapter& adapter) {
    // Tab 1 is the list page. The list keeps a pointer to the adapter, so the adapter has to stay
    // alive while the list draws.
    main.FindChildByName2<kit::STabCtrl>(QStringLiteral("tab_main"))->SetCurSel(1);
    auto* list = main.FindChildByName2<kit::SListView>(QStringLiteral("lv_test1"));
    list->SetAdapter(&adapter);
    // The header follows the scroll bar as the main window's FitListHeader does.
    int minPos = 0;
    int maxPos = 0;
    // The bar counts as present when the scroll range's maximum reaches the list's client height.
    // The pos and padding strings for header_lv are always chosen together from the same test.
    list->GetScrollRange(true, &minPos, &maxPos);
    const bool bar = maxPos >= list->GetClientRect().height();
    Set(main, "header_lv", "pos",
        bar ? QStringLiteral("0,[0,-1,[40") : QStringLiteral("0,[0,-0,[40"));
    Set(main, "header_lv", "padding",
        bar ? QStringLiteral("0,0,13,0") : QStringLiteral("0,0,-2,0"));
}

// The message dialog in one of its forms, filled as the program fills it.
std::unique_ptr<kit::SHostWnd> OpenTip(const QString& title, const QStringList& lines, bool single,
                                       const QString& ok, const QString& cancel, QWidget* over) {
    auto tip = std::make_unique<kit::SHostWnd>(QStringLiteral("LAYOUT:XML_TIP"));
    tip->Create();
    // Padding starts at 3 steps. Each empty first or second line adds one and each present third
    // or fourth line removes one; the result is 10 × n. For example, the one-line clear question
    // gets 3 + 1 = 4 (40), three summary lines give 2 (20), and four lines give 1 (10).
    // lines.value returns an empty string past the end.
    int n = 3;
    n += lines.value(0).isEmpty() ? 1 : 0;
    n += lines.value(1).isEmpty() ? 1 : 0;
    n -= lines.value(2).isEmpty() ? 0 : 1;
    n -= lines.value(3).isEmpty() ? 0 : 1;
    Set(*tip, "tip_window", "padding", QString::number(10 * n));
    SetText(*tip, "title_name", title);
    const char* texts[] = {"pro_text", "flush_str1", "flush_str2", "flush_str3"};
    for (int i = 0; i < 4; ++i) {
        SetText(*tip, texts[i], lines.value(i));
    }
    // single shows rename_window and labels btn_dir_renameok. Otherwise other_window is shown and
    // btn_dir_ok is labelled. The cancel text goes to btn_dir_cancel either way.
    Set(*tip, single ? "other_window" : "rename_window", "show", QStringLiteral("0"));
    Set(*tip, single ? "rename_window" : "other_window", "show", QStringLiteral("1"));
    SetText(*tip, single ? "btn_dir_renameok" : "btn_dir_ok", ok);
    SetText(*tip, "btn_dir_cancel", cancel);
    // With a window to centre on, the dialog is centred over it. With nullptr, as every caller
    // here passes, it keeps the position Create gave it.
    if (over) {
        tip->move(over->pos() +
                  QPoint((over->width() - tip->width()) / 2, (over->height() - tip->height()) / 2));
    }
    tip->show();
    Pump();
    return tip;
}

}  // namespace

// The value of "--scale" in the arguments, read before the application object exists (Qt
// takes the scale factor from the environment when it starts).
QByteArray ScaleArgument(int argc, char* argv[]) {
    // Only a value given in the following argument is read, and the first --scale wins. Without
    // one the scale is "1".
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "--scale") == 0) {
            return argv[i + 1];
        }
    }
    return "1";
}

int main(int argc, char* argv[]) {
    // Drawing needs no display.
    tools::OffscreenEnvironment environment;
    const QByteArray scale = ScaleArgument(argc, argv);
    bool scaleOk = false;
    const double factor = scale.toDouble(&scaleOk);
    // Accepts 1 to 4 inclusive. "1.25" passes, while "0.5" or a word exits with 1 before any
    // window exists.
    if (!scaleOk || factor < 1 || factor > 4) {
        std::fprintf(stderr, "--scale wants a number from 1 to 4, not %s\n", scale.constData());
        return 1;
    }
    // Reached only after validation, so Qt sees only accepted factors.
    qputenv("QT_SCALE_FACTOR", scale);
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders the layouts to PNG files."));
    parser.addHelpOption();
    QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("Folder to write to."),
                                 QStringLiteral("folder"), QStringLiteral("layouts"));
    // Registered so the parser accepts --scale. Its value has already reached Qt through the
    // environment, so it is not read from the parser.
    QCommandLineOption scaleOption(QStringLiteral("scale"),
                                   QStringLiteral("Device pixels per pixel (default 1)."),
                                   QStringLiteral("factor"), QStringLiteral("1"));
    QCommandLineOption languageOption(QStringLiteral("language"),
                                      QStringLiteral("Interface language: zh_CN or en."),
                                      QStringLiteral("language"), QStringLiteral("zh_CN"));
    parser.addOption(outOption);
    parser.addOption(scaleOption);
    parser.addOption(languageOption);
    parser.process(app);
    // Any value starting with "en" selects English; every other value, including unknown ones,
    // selects Chinese.
    qm::InstallTranslations(parser.value(languageOption).startsWith(QLatin1String("en"))
                                ? qm::InterfaceLanguage::English
                                : qm::InterfaceLanguage::Chinese);
    const QString folder = parser.value(outOption);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot create %s\n", qUtf8Printable(folder));
        return 1;
    }

    // On failure the error text is printed and no picture is made.
    kit::SApplication kitApp;
    QString error;
    if (!qm::InitUiKit(kitApp, &error)) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(error));
        return 1;
    }
    Renderer out(folder);

    {  // The start page, as the program opens.
        // Each scene opens a fresh main window in its own block. That window is destroyed at the
        // block's end, so no state carries into the next scene.
        auto main = OpenMain();
        out.Save(QStringLiteral("main_start"), Scene(main.get()));
    }
    {  // The list page after a run: renamed, failed and pending rows.
        auto main = OpenMain();
        render::SampleAdapter rows(render::SampleRows());
        ShowListPage(*main, rows);
        out.Save(QStringLiteral("main_list"), Scene(main.get()));
    }
    {  // A long list during a run: the scroll bar shows and the header makes room for it.
        auto main = OpenMain();
        // 200 rows means the five fixed rows plus 195 generated ones. Busy makes rows without a
        // state show the in-progress text instead of the pending one.
        render::SampleAdapter rows(render::SampleRows(200));
        rows.SetBusy(true);
        ShowListPage(*main, rows);
        out.Save(QStringLiteral("main_list_scroll"), Scene(main.get()));
    }
    {  // The rule panel in its extension state (mode_2).
        auto main = OpenMain();
        // Alongside the check, the visibility of F_window and E_window is set directly.
        main->FindChildByName(QStringLiteral("mode_2"))->SetCheck(true);
        Set(*main, "F_window", "show", QStringLiteral("0"));
        Set(*main, "E_window", "show", QStringLiteral("1"));
        SetText(*main, "edit_Emain", QStringLiteral("png"));
        out.Save(QStringLiteral("main_extension"), Scene(main.get()));
    }
    {  // Replace, then insert, as the panel switches its shared fields.
        auto main = OpenMain();
        // The replace state: the four F edits are emptied and disabled, and both RI edits are
        // enabled and filled with sample texts.
        main->FindChildByName(QStringLiteral("mode_1"))->SetCheck(false);
        main->FindChildByName(QStringLiteral("btn_replace"))->SetCheck(true);
        main->FindChildByName(QStringLiteral("mode_4"))->SetCheck(true);
        for (const char* e : {"edit_Fprefix", "edit_Fmain", "edit_Fdigits", "edit_Fsuffix"}) {
            SetText(*main, e, QString());
            Set(*main, e, "enable", QStringLiteral("0"));
        }
        Set(*main, "edit_RItop", "enable", QStringLiteral("1"));
        Set(*main, "edit_RIbot", "enable", QStringLiteral("1"));
        SetText(*main, "edit_RItop", QStringLiteral("IMG_"));
        SetText(*main, "edit_RIbot", QStringLiteral("旅行_"));
        out.Save(QStringLiteral("main_replace"), Scene(main.get()));

        // The same window is switched to insert. Labels, skins, sizes and cue texts of the shared
        // RI fields are reset, and then the replace group is hidden and the insert group shown.
        main->FindChildByName(QStringLiteral("btn_replace"))->SetCheck(false);
        main->FindChildByName(QStringLiteral("btn_insert"))->SetCheck(true);
        main->FindChildByName(QStringLiteral("mode_4"))->SetCheck(false);
        main->FindChildByName(QStringLiteral("mode_7"))->SetCheck(true);
        SetText(*main, "text_RItop", Tr("插入的字符:"));
        SetText(*main, "text_RIbot", Tr("插入的位置：插入第"));
        Set(*main, "text_Insert", "show", QStringLiteral("1"));
        // The skins and sizes set here match the EDIT_INSERT and EDIT_INSERT_INDEX images.
        Set(*main, "edit_RItop", "skin", QStringLiteral("_skin.edit_insert"));
        Set(*main, "edit_RItop", "size", QStringLiteral("200,20"));
        Set(*main, "edit_RItop", "extend_left", QStringLiteral("5"));
        Set(*main, "edit_RItop", "cueText", Tr("请输入插入的字符"));
        Set(*main, "edit_RIbot", "skin", QStringLiteral("_skin.edit_insert_index"));
        Set(*main, "edit_RIbot", "size", QStringLiteral("60,20"));
        Set(*main, "edit_RIbot", "cueText", QString());
        Set(*main, "edit_RIbot", "number", QStringLiteral("1"));
        SetText(*main, "edit_RItop", QString());
        SetText(*main, "edit_RIbot", QString());
        Set(*main, "window_replace", "show", QStringLiteral("0"));
        Set(*main, "window_insert", "show", QStringLiteral("1"));
        out.Save(QStringLiteral("main_insert"), Scene(main.get()));
    }
    {  // Grown (as when maximised): the restore button replaces the maximise button.
        auto main = OpenMain();
        // The window is only resized, not maximised, and the maximise and restore buttons are
        // swapped by hand.
        main->resize(1320, 820);
        Set(*main, "btn_max", "show", QStringLiteral("0"));
        Set(*main, "btn_restore", "show", QStringLiteral("1"));
        out.Save(QStringLiteral("main_wide"), Scene(main.get()));
    }
    {  // The main menu and the case list, open.
        auto main = OpenMain();
        kit::SMenu menu;
        menu.LoadMenu(QStringLiteral("SMENU:menu"));
        menu.AppendMenu(1, Tr("软件教程"));
        menu.AppendMenu(4, Tr("检查更新"));
        kit::SWindow* button = main->FindChildByName(QStringLiteral("btn_menu"));
        QImage withMenu;
        // The zero timer fires while TrackPopupMenu is still handling events. It grabs the scene
        // with the popup, then closes the popup so TrackPopupMenu returns and withMenu is filled
        // before it is saved.
        QTimer::singleShot(0, [&] {
            withMenu = Scene(main.get(), {menu.PopupWidget()});
            menu.PopupWidget()->close();
        });
        // The popup opens at the point (8, 36) inside the menu button, mapped to screen
        // coordinates.
        menu.TrackPopupMenu(button->mapToGlobal(QPoint(8, 36)), nullptr);
        out.Save(QStringLiteral("main_menu"), withMenu);

        auto* combo = main->FindChildByName2<kit::SComboBox>(QStringLiteral("com_case"));
        combo->SetCurSel(3);
        combo->DropDown();
        // Thirty 10 ms steps give about 300 ms, past the 200 ms unroll. Pumping in each step lets
        // the animation advance.
        for (int i = 0; i < 30; ++i) {  // let the list unroll (200 ms)
            QThread::msleep(10);
            Pump();
        }
        out.Save(QStringLiteral("main_combo"), Scene(main.get(), {combo->DropList()}));
        combo->CloseUp();
    }
    {  // The customer-service dialog over the dimmed main window.
        auto main = OpenMain();
        Set(*main, "bkgnd_hm", "size", QStringLiteral("-2,-2"));
        kit::SHostWnd wechat(QStringLiteral("LAYOUT:XML_WECHAT"));
        wechat.Create();
        // The dialog is centred over the main window. Being declared after main, it is destroyed
        // first when the block ends.
        wechat.move(main->pos() + QPoint((main->width() - wechat.width()) / 2,
                                         (main->height() - wechat.height()) / 2));
        wechat.show();
        out.Save(QStringLiteral("main_wechat"), Scene(main.get(), {&wechat}));
    }
    {  // The message dialog: a one-button summary and a two-button question with four lines.
        // The summary texts use the "summary" context with a count for their plural forms. The
        // counts agree: 200 files, 198 renamed and 2 failed.
        const auto summed = [](const char* text, int n) {
            return QCoreApplication::translate("summary", text, nullptr, n);
        };
        auto summary =
            OpenTip(Tr("提示"),
                    {summed("文件总数：%n个文件", 200), summed("%n个文件重命名成功!", 198),
                     summed("%n个文件重命名失败!", 2)},
                    true, Tr("确定"), QString(), nullptr);
        out.Save(QStringLiteral("tip_one_button"), Scene(summary.get()));
        // The update offer's texts come through qm::TranslatedText in the "services" context.
        const auto service = [](const char* text) {
            return qm::TranslatedText("services", QString::fromUtf8(text));
        };
        auto offer = OpenTip(
            service("更新"),
            {service("发现新版本，是否立即升级到最新版本?"),
             service("1、修复预览偶尔导致程序崩溃的问题；"),
             service("2、优化程序,提升程序的运行效率；"), service("3、修复其他累积的bug。")},
            false, service("下载更新"), service("取消"), nullptr);
        out.Save(QStringLiteral("tip_two_buttons"), Scene(offer.get()));
        auto busy =
            OpenTip(Tr("提示"), {Tr("正在执行转换操作中！"), Tr("请在转换完成后再执行此操作。")},
                    false, Tr("确定"), Tr("取消"), nullptr);
        out.Save(QStringLiteral("tip_busy"), Scene(busy.get()));
        // One line only, so the padding is 40.
        auto clear = OpenTip(Tr("提示"), {Tr("是否从列表中移除所有文件?")}, false, Tr("确定"),
                             Tr("取消"), nullptr);
        out.Save(QStringLiteral("tip_clear"), Scene(clear.get()));
    }
    // Exits with 1 when any PNG failed to save.
    return out.Ok() ? 0 : 1;
}
