#pragma once

#include "kit/controls/window.h"

namespace kit {

/// One page of a tab control, with its "title".
class STabPage : public SWindow {
    Q_OBJECT
    KIT_CONTROL(STabPage, SWindow, "page")

public:
    explicit STabPage(QWidget* parent = nullptr);
    const QString& GetTitle() const { return m_title; }

private:
    QString m_title;
};

/// A tab control whose pages fill it and whose headers are not drawn: only the program
/// switches pages. "tabHeight" and "animateSteps" are accepted at 0 only (no headers, no page
/// animation); "curSel" is the page shown at start.
class STabCtrl : public SWindow {
    Q_OBJECT
    KIT_CONTROL(STabCtrl, SWindow, "tabctrl")

public:
    explicit STabCtrl(QWidget* parent = nullptr);

    int GetCurSel() const { return m_curSel; }
    /// Shows one page and hides the others; false for an index out of range.
    bool SetCurSel(int index);
    int GetItemCount() const;
    STabPage* GetPage(int index) const;
    void UpdateChildrenPosition() override;

protected:
    void OnLoaded() override;

private:
    std::vector<STabPage*> Pages() const;

    int m_curSel = 0;
};

}  // namespace kit
