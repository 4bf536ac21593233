// The links of CMainDlg: the tutorial page, the product's website, the customer-service
// messenger, and the customer-service dialog over the dimmed window.
#include <QDesktopServices>
#include <QUrl>

#include "services/settings/app_info.h"
#include "services/settings/build_settings.h"
#include "services/update/web_address.h"
#include "ui/main_dlg.h"
#include "ui/path_text.h"
#include "ui/wechat_dlg.h"

namespace qm {
namespace {

// Hands a web page to the desktop's browser. Only http and https addresses go out: the
// website's address can come from the vendor's service, and anything else (a file, another
// scheme) would have the desktop open or run something else.
void OpenWebPage(const std::wstring& address) {
    if (!IsWebAddress(address)) {
        return;
    }
    // Failures are not reported to the user.
    QDesktopServices::openUrl(QUrl(ToQString(address), QUrl::TolerantMode));
}

}  // namespace

void CMainDlg::OpenTutorial() {
    OpenWebPage(ToWide(QString::fromStdString(TutorialPageAddress())));
}

void CMainDlg::OpenWebsite() {
    OpenWebPage(AppInfo().web);
}

void CMainDlg::OpenQQChat() {
    // The link keeps the scheme of its template (a build setting); the number, which comes
    // from the vendor's service, is percent-escaped into it, so it cannot change the link.
    const std::string link = MessengerLink(ToQString(AppInfo().qq).toStdString());
    QDesktopServices::openUrl(QUrl::fromEncoded(QByteArray::fromStdString(link)));
}

void CMainDlg::HideDimmingMask() {
    if (kit::SWindow* mask = FindChildByName(QStringLiteral("bkgnd_hm"))) {
        mask->SetAttribute(QStringLiteral("size"), QStringLiteral("0,0"));
    }
}

void CMainDlg::ShowWechatDialog() {
    if (kit::SWindow* mask = FindChildByName(QStringLiteral("bkgnd_hm"))) {
        mask->SetAttribute(QStringLiteral("size"), QStringLiteral("-2,-2"));
    }
    WechatDlg dialog;
    dialog.DoModal(this);
    // The close button lifts the mask; a dialog ended any other way (the window system's
    // close) must not leave the window dimmed.
    HideDimmingMask();
}

}  // namespace qm
