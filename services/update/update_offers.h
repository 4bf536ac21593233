#pragma once

#include <string>

// The update offers and the closing of the main window, kept apart from any window kit: the
// dialogs are described as data, and whoever runs the flow shows them through a small
// interface (the program with its TipDlg, the tests with scripted answers).
namespace qm {

/// What a TipDlg shows: the title, the text, three detail lines and the two button captions.
/// Every dialog here uses the two-button form.
struct TipText {
    std::wstring title;
    std::wstring text;
    std::wstring detail1;
    std::wstring detail2;
    std::wstring detail3;
    std::wstring confirm;
    std::wstring cancel;
};

/// The result codes of a TipDlg run. Only kTipConfirmed accepts an offer.
inline constexpr int kTipConfirmed = 1;
inline constexpr int kTipCancelled = 2;
inline constexpr int kTipClosed = 8;

/// The start-up offer; detail line 1 is the service's description of the new version.
TipText StartupOfferTip(const std::wstring& updateMemo);
/// The offer of the main menu's "检查更新", always with its three fixed lines.
TipText MenuOfferTip();
/// The offer of the update button: the program must close first.
TipText CloseToUpdateTip();
/// The notice when no newer version is known.
TipText AlreadyNewestTip();

/// Shows one TipDlg modally and returns its result code.
class ITipPrompt {
public:
    virtual ~ITipPrompt() = default;
    virtual int ShowTip(const TipText& tip) = 0;
};

/// What the main window lends the update flow. The window's own updateOnClose flag is read and
/// set through it.
class IUpdateHost : public ITipPrompt {
public:
    /// A rename run is in progress.
    virtual bool IsBusy() const = 0;
    /// Shows the busy notice of a running rename.
    virtual void ShowBusyNotice() = 0;
    /// Destroys the main window, which ends the message loop.
    virtual void DestroyMainWindow() = 0;
    virtual bool UpdateOnClose() const = 0;
    virtual void SetUpdateOnClose() = 0;
    /// Starts the updater; the real one unless a test replaces it.
    virtual void StartUpdater();
};

/// Start-up: when AppInfo() knows of a newer version, shows the start-up offer (no owner
/// window) and, when it is confirmed, starts the updater. True when the updater was started;
/// the program then ends with exit code 0 without creating its main window.
bool OfferUpdateAtStart(ITipPrompt& prompt);

/// The main menu's "检查更新": the menu offer when a newer version is known (confirmed: the
/// updater starts, then the main window is destroyed), otherwise the already-newest notice.
void CheckForUpdates(IUpdateHost& host);

/// The bottom bar's update button: the close-to-update offer when a newer version is known
/// (confirmed: updateOnClose is set and the window closes through CloseMainWindow), otherwise
/// the already-newest notice.
void OnUpdateButton(IUpdateHost& host);

/// Closing the main window (its close button, the window system's close request and the
/// update button). While busy: the busy notice, and the window stays with updateOnClose kept.
/// Otherwise the window is destroyed, then the updater starts when updateOnClose is set.
void CloseMainWindow(IUpdateHost& host);

}  // namespace qm
