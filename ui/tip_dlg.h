#pragma once

#include <QString>
#include <QStringList>

#include "kit/host/host_dialog.h"

namespace qm {

struct TipText;

/// Shows the lines of a summary (an undo's, up to three) in the one-button TipDlg, modally over
/// owner, with its title and button in the interface's language.
void ShowSummaryTip(const QStringList& lines, QWidget* owner);

/// The program's one message and confirmation dialog: a title, up to four centred lines, and
/// either one centred button or an OK and a cancel button. Run it with DoModal: the result is
/// kit::IDOK (either OK button), kit::IDCANCEL (the cancel button) or kit::IDCLOSE (the close
/// box). Callers that ask a question act on IDOK only.
class TipDlg : public kit::SHostDialog {
    Q_OBJECT

public:
    TipDlg(const QString& line1, const QString& line2, const QString& line3, const QString& line4,
           const QString& okText, const QString& cancelText, const QString& title);
    /// The two-button form of an update dialog described as data.
    explicit TipDlg(const TipText& tip);

    /// Set before DoModal: true shows the one-button form.
    bool singleButton = false;
    /// Set before DoModal: a third button after the two, with this text, that ends the dialog
    /// with kit::IDCLOSE as the close box does ("not now"). Empty: none.
    QString laterText;

    /// Changes the four lines, also while the dialog is shown.
    void SetLines(const QString& line1, const QString& line2, const QString& line3,
                  const QString& line4);

    const QString& Title() const { return m_title; }
    const QString& Line(int index) const { return m_lines[index]; }

    /// The padding of the text area that keeps fewer lines vertically centred: 10 px with four
    /// lines, up to 50 px with none.
    static int TextPadding(const QString& line1, const QString& line2, const QString& line3,
                           const QString& line4);

protected:
    bool HandleMessage(kit::UINT msg, kit::WPARAM wParam, kit::LPARAM lParam,
                       kit::LRESULT& result) override;

private:
    /// Each button ends the dialog with its result.
    void BindButtons();
    void OnInitDialog();

    QString m_lines[4];
    QString m_okText;
    QString m_cancelText;
    QString m_title;
    bool m_buttonsBound = false;  // a dialog shown again keeps its handlers
};

}  // namespace qm
