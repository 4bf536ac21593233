#include "services/update/update_offers.h"

#include "services/settings/app_info.h"
#include "services/update/updater_launch.h"

namespace qm {
namespace {

constexpr wchar_t kUpdateTitle[] = L"更新";
constexpr wchar_t kNewVersionText[] = L"发现新版本，是否立即升级到最新版本?";
constexpr wchar_t kDownloadUpdate[] = L"下载更新";
constexpr wchar_t kCancel[] = L"取消";

}  // namespace

TipText StartupOfferTip(const std::wstring& updateMemo) {
    return {kUpdateTitle, kNewVersionText, updateMemo, L"", L"", kDownloadUpdate, kCancel};
}

TipText MenuOfferTip() {
    // The menu shows these fixed lines whatever the service described.
    return {kUpdateTitle,
            kNewVersionText,
            L"1、修复预览偶尔导致程序崩溃的问题；",
            L"2、优化程序,提升程序的运行效率；",
            L"3、修复其他累积的bug。",
            kDownloadUpdate,
            kCancel};
}

TipText CloseToUpdateTip() {
    return {L"关闭软件更新",
            L"下载最新版本需先关闭应用程序!",
            L"是否关闭并更新到最新版本？",
            L"",
            L"",
            L"关闭软件更新",
            kCancel};
}

TipText AlreadyNewestTip() {
    return {L"提示", L"当前已是最新版!", L"", L"", L"", L"确定", kCancel};
}

void IUpdateHost::StartUpdater() {
    LaunchUpdater();
}

bool OfferUpdateAtStart(ITipPrompt& prompt) {
    const AppInfoRecord& info = AppInfo();
    if (!info.updateAvailable) {
        return false;
    }
    if (prompt.ShowTip(StartupOfferTip(info.updateMemo)) != kTipConfirmed) {
        return false;
    }
    // Whether the updater really started is not looked at: the program hands over either way.
    LaunchUpdater();
    return true;
}

void CheckForUpdates(IUpdateHost& host) {
    if (!AppInfo().updateAvailable) {
        host.ShowTip(AlreadyNewestTip());
        return;
    }
    if (host.ShowTip(MenuOfferTip()) == kTipConfirmed) {
        // The updater starts first; the window goes afterwards, busy or not.
        host.StartUpdater();
        host.DestroyMainWindow();
    }
}

void OnUpdateButton(IUpdateHost& host) {
    if (!AppInfo().updateAvailable) {
        host.ShowTip(AlreadyNewestTip());
        return;
    }
    if (host.ShowTip(CloseToUpdateTip()) == kTipConfirmed) {
        host.SetUpdateOnClose();
        CloseMainWindow(host);
    }
}

void CloseMainWindow(IUpdateHost& host) {
    if (host.IsBusy()) {
        // The window stays and updateOnClose keeps its value: the next close that succeeds
        // starts the updater.
        host.ShowBusyNotice();
        return;
    }
    host.DestroyMainWindow();
    if (host.UpdateOnClose()) {
        host.StartUpdater();
    }
}

}  // namespace qm
