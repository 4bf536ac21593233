#pragma once

#include <QString>
#include <functional>

#include "kit/host/host_dialog.h"

namespace qm {

/// Asks the name of a preset (保存为预设, 重命名预设): a caption, a field holding the name, and
/// under it why the name typed cannot be used. OK is taken only for a name that check accepts
/// (check returns the reason, empty for a good name); the dialog then ends with kit::IDOK and
/// Name() holds the name. Cancel, Esc and the close box end it with kit::IDCANCEL or IDCLOSE.
class PresetNameDlg : public kit::SHostDialog {
    Q_OBJECT

public:
    PresetNameDlg(const QString& title, const QString& name,
                  std::function<QString(const QString&)> check);

    QString Name() const { return m_name; }

protected:
    bool HandleMessage(kit::UINT msg, kit::WPARAM wParam, kit::LPARAM lParam,
                       kit::LRESULT& result) override;

private:
    void OnInitDialog();
    void OnOk();

    QString m_title;
    QString m_name;
    std::function<QString(const QString&)> m_check;
    bool m_bound = false;
};

}  // namespace qm
