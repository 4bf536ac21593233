#pragma once

#include "kit/host/host_wnd.h"

class QEventLoop;

namespace kit {

/// A modal dialog built from a layout. DoModal builds it, sends WM_INITDIALOG, shows it over
/// its owner and runs a nested event loop — window messages and sends from other threads are
/// still delivered there — until EndDialog, then returns the code. While it runs, no other
/// window of the program takes input. Commands of the controls with the ids IDOK, IDCANCEL
/// and IDCLOSE end it with that id unless the derived class handles them; WM_CLOSE ends it
/// with IDCANCEL.
///
/// The keyboard: Enter activates the default button (the shown control named by the layout's
/// "defaultButton", else the shown one with id IDOK), which has the focus when the dialog
/// opens; Esc activates the shown IDCANCEL control, else the
/// IDCLOSE one (the close box), else ends the dialog with IDCANCEL.
class SHostDialog : public SHostWnd {
    Q_OBJECT

public:
    explicit SHostDialog(const QString& layoutKey);
    ~SHostDialog() override;

    /// Runs the dialog; the owner defaults to the active window. Returns the code given to
    /// EndDialog, or -1 when the layout could not be built.
    int DoModal(QWidget* owner = nullptr);
    void EndDialog(int code);
    bool IsRunning() const { return m_loop != nullptr; }

    /// The shown, enabled control with the id (or with the name when one is given), or
    /// nullptr.
    SWindow* ShownControl(int id, const QString& name = QString()) const;
    /// The default button on screen, or nullptr.
    SWindow* DefaultButton() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    bool OnEvent(SEvent& event) override;

private:
    QEventLoop* m_loop = nullptr;
    int m_code = 0;
    bool m_ended = false;
};

}  // namespace kit
