/*
 * Implements TipDlg, the layout-based message dialog, and a one-button helper for summaries. The
 * constructors only store the four lines, the button texts and the title. OnInitDialog copies them
 * into the layout's controls when WM_INITDIALOG arrives, right after BindButtons, and again from
 * SetLines while the dialog is visible. singleButton decides which of the layout's two button rows
 * shows, and laterText adds the optional third button. Texts from the update check are translated
 * under the "services" context before they are stored.
 */
#include "ui/tip_dlg.h"

#include "services/update/update_offers.h"
#include "ui/control_events.h"
#include "ui/i18n/translated_text.h"
#include "ui/path_text.h"

namespace qm {
namespace {

// The update check words its dialogs in the source language; they show in the interface's.
// A version's notes from the service pass unchanged.
constexpr const char* kServiceContext = "services";
// QT_TRANSLATE_NOOP marks each text for extraction under the "services" context, the same context
// ServiceText looks texts up in. This lets the update check's source-language texts find their
// translations.
[[maybe_unused]] constexpr const char* kServiceTexts[] = {
    QT_TRANSLATE_NOOP("services", "更新"),
    QT_TRANSLATE_NOOP("services", "发现新版本，是否立即升级到最新版本?"),
    QT_TRANSLATE_NOOP("services", "下载更新"),
    QT_TRANSLATE_NOOP("services", "取消"),
    QT_TRANSLATE_NOOP("services", "1、修复预览偶尔导致程序崩溃的问题；"),
    QT_TRANSLATE_NOOP("services", "2、优化程序,提升程序的运行效率；"),
    QT_TRANSLATE_NOOP("services", "3、修复其他累积的bug。"),
    QT_TRANSLATE_NOOP("services", "关闭软件更新"),
    QT_TRANSLATE_NOOP("services", "下载最新版本需先关闭应用程序!"),
    QT_TRANSLATE_NOOP("services", "是否关闭并更新到最新版本？"),
    QT_TRANSLATE_NOOP("services", "提示"),
    QT_TRANSLATE_NOOP("services", "当前已是最新版!"),
    QT_TRANSLATE_NOOP("services", "确定")};

QString ServiceText(const std::wstring& text) {
    return TranslatedText(kServiceContext, ToQString(text));
}

}  // namespace

TipDlg::TipDlg(const QString& line1, const QString& line2, const QString& line3,
               const QString& line4, const QString& okText, const QString& cancelText,
               const QString& title)
    : kit::SHostDialog(QStringLiteral("LAYOUT:XML_TIP")),
      m_lines{line1, line2, line3, line4},
      m_okText(okText),
      m_cancelText(cancelText),
      m_title(title) {}

// Each TipText field goes through ServiceText. singleButton and laterText keep their defaults, so
// this is the two-button form.
TipDlg::TipDlg(const TipText& tip)
    : TipDlg(ServiceText(tip.text), ServiceText(tip.detail1), ServiceText(tip.detail2),
             ServiceText(tip.detail3), ServiceText(tip.confirm), ServiceText(tip.cancel),
             ServiceText(tip.title)) {}

// QStringList::value gives an empty text for a missing index, so fewer than three lines is fine.
// The fourth line and the cancel text stay empty.
void ShowSummaryTip(const QStringList& lines, QWidget* owner) {
    TipDlg dialog(lines.value(0), lines.value(1), lines.value(2), QString(),
                  QCoreApplication::translate("tip", "确定"), QString(),
                  QCoreApplication::translate("tip", "提示"));
    dialog.singleButton = true;
    dialog.DoModal(owner);
}

int TipDlg::TextPadding(const QString& line1, const QString& line2, const QString& line3,
                        const QString& line4) {
    int n = 3;
    n += line1.isEmpty() ? 1 : 0;
    n += line2.isEmpty() ? 1 : 0;
    n -= line3.isEmpty() ? 0 : 1;
    n -= line4.isEmpty() ? 0 : 1;
    return 10 * n;
}

void TipDlg::SetLines(const QString& line1, const QString& line2, const QString& line3,
                      const QString& line4) {
    m_lines[0] = line1;
    m_lines[1] = line2;
    m_lines[2] = line3;
    m_lines[3] = line4;
    // A hidden dialog is filled later, when WM_INITDIALOG arrives on showing.
    if (isVisible()) {
        OnInitDialog();
    }
}

bool TipDlg::HandleMessage(kit::UINT msg, kit::WPARAM wParam, kit::LPARAM lParam,
                           kit::LRESULT& result) {
    // Buttons are bound before the controls are filled. The message is answered here and isn't
    // passed on to SHostDialog.
    if (msg == kit::WM_INITDIALOG) {
        BindButtons();
        OnInitDialog();
        result = 1;
        return true;
    }
    return kit::SHostDialog::HandleMessage(msg, wParam, lParam, result);
}

void TipDlg::OnInitDialog() {
    // Every control is looked up and null-checked, so a layout that lacks one just skips that
    // step.
    if (kit::SWindow* area = FindChildByName(QStringLiteral("tip_window"))) {
        const int padding = TextPadding(m_lines[0], m_lines[1], m_lines[2], m_lines[3]);
        area->SetAttribute(QStringLiteral("padding"), QString::number(padding));
    }
    static const char* const kTextNames[] = {"pro_text", "flush_str1", "flush_str2", "flush_str3"};
    if (kit::SWindow* title = FindChildByName(QStringLiteral("title_name"))) {
        title->SetWindowText(m_title);
    }
    for (int i = 0; i < 4; ++i) {
        if (kit::SWindow* text = FindChildByName(QString::fromLatin1(kTextNames[i]))) {
            text->SetWindowText(m_lines[i]);
        }
    }
    kit::SWindow* oneRow = FindChildByName(QStringLiteral("rename_window"));
    kit::SWindow* twoRow = FindChildByName(QStringLiteral("other_window"));
    // The one-button form hides other_window, shows rename_window and sets only btn_dir_renameok's
    // text. It returns before the later button is touched.
    if (singleButton) {
        if (twoRow) {
            twoRow->SetAttribute(QStringLiteral("show"), QStringLiteral("0"));
        }
        if (oneRow) {
            oneRow->SetAttribute(QStringLiteral("show"), QStringLiteral("1"));
        }
        if (kit::SWindow* ok = FindChildByName(QStringLiteral("btn_dir_renameok"))) {
            ok->SetWindowText(m_okText);
        }
        return;
    }
    if (oneRow) {
        oneRow->SetAttribute(QStringLiteral("show"), QStringLiteral("0"));
    }
    if (twoRow) {
        twoRow->SetAttribute(QStringLiteral("show"), QStringLiteral("1"));
    }
    if (kit::SWindow* ok = FindChildByName(QStringLiteral("btn_dir_ok"))) {
        ok->SetWindowText(m_okText);
    }
    if (kit::SWindow* cancel = FindChildByName(QStringLiteral("btn_dir_cancel"))) {
        cancel->SetWindowText(m_cancelText);
    }
    // The later button shows only when laterText is non-empty.
    if (kit::SWindow* later = FindChildByName(QStringLiteral("btn_dir_later"))) {
        later->SetWindowText(laterText);
        later->SetAttribute(QStringLiteral("show"),
                            laterText.isEmpty() ? QStringLiteral("0") : QStringLiteral("1"));
    }
}

void TipDlg::BindButtons() {
    // The flag is set before binding, so a second WM_INITDIALOG binds nothing again.
    if (m_buttonsBound) {
        return;
    }
    m_buttonsBound = true;
    // The close box, the cancel button, and either OK button (the one-button form's and the
    // two-button form's).
    static constexpr struct {
        const char* name;
        int result;
    } kButtons[] = {{"btn_close", kit::IDCLOSE},
                    {"btn_dir_cancel", kit::IDCANCEL},
                    {"btn_dir_renameok", kit::IDOK},
                    {"btn_dir_ok", kit::IDOK},
                    // The third button says "not now", as the close box does.
                    {"btn_dir_later", kit::IDCLOSE}};
    // Each lambda captures its own result by value. Both OK buttons end with IDOK, and the later
    // button ends with IDCLOSE like the close box.
    for (const auto& button : kButtons) {
        OnClicked(FindChildByName(QString::fromLatin1(button.name)),
                  [this, result = button.result] { EndDialog(result); });
    }
}

}  // namespace qm
