// The steps of CMainDlg: "添加步骤" keeps the panel's rule as a step and empties the panel; the
// band above the list shows the steps in order, each with its buttons to move it up or down
// and to remove it. Every preview applies the steps, then the panel's rule.
#include <algorithm>
#include <functional>
#include <utility>

#include "engine/rename_tally.h"
#include "kit/controls/button.h"
#include "kit/controls/combobox.h"
#include "kit/controls/edit.h"
#include "kit/controls/radio.h"
#include "kit/list/adapter.h"
#include "kit/list/item_panel.h"
#include "kit/list/listview.h"
#include "ui/control_events.h"
#include "ui/main_dlg.h"
#include "ui/step_summary.h"

namespace qm {

// The steps list's data source: a row per step, its number, summary and buttons.
namespace {

// The steps band is a list view fed by an adapter that reads the dialog's steps vector by
// reference, so every change to m_steps is followed by ShowSteps, which resizes the band and has
// the adapter bind its rows again. Each row's buttons carry the row's position and call back into
// MoveStep or RemoveStep. Those check the index, change the vector, then clear the rename states
// and rebuild the preview. AddStep stores the panel's rule and empties the panel while
// m_panelQuiet is raised. After a run, ClearStepsAfterRun drops the steps that the run's clearing
// leaves with nothing to do.
class CStepsAdapter : public kit::SAdapterBase {
public:
    CStepsAdapter(const std::vector<RuleSet>& steps, std::function<void(int, int)> move,
                  std::function<void(int)> remove)
        : m_steps(steps), m_move(std::move(move)), m_remove(std::move(remove)) {}

    int GetCount() override { return static_cast<int>(m_steps.size()); }

    // Rows are recycled: the template is loaded only into a row with no children, and every bind
    // writes the number, summary, stored position and enable flags again. With three steps, the
    // row at position 2 shows "3." and its down button is disabled, since last is 2.
    void BindRowView(int position, kit::SItemPanel* row,
                     const kit::SXmlNode& itemTemplate) override {
        if (row->GetChildrenCount() == 0) {
            row->InitFromXml(itemTemplate);
        }
        const size_t index = static_cast<size_t>(position);
        if (auto* number = row->FindChildByName(QStringLiteral("step_number"))) {
            number->SetWindowText(QStringLiteral("%1.").arg(position + 1));
        }
        if (auto* summary = row->FindChildByName(QStringLiteral("step_summary"))) {
            const QString text = StepSummary(m_steps[index]);
            summary->SetWindowText(text);
            summary->SetToolTipText(text);
        }
        const int last = GetCount() - 1;
        for (auto [name, usable] :
             {std::pair{"btn_step_up", position > 0}, std::pair{"btn_step_down", position < last},
              std::pair{"btn_step_remove", true}}) {
            kit::SWindow* button = row->FindChildByName(QString::fromLatin1(name));
            if (!button) {
                continue;
            }
            // OnButton reads this to know which step to act on; it is written again on each bind
            // because a recycled row may now show another step.
            button->SetUserData(static_cast<quintptr>(position));
            button->SetAttribute(QStringLiteral("enable"),
                                 usable ? QStringLiteral("1") : QStringLiteral("0"));
            // A recycled row keeps its one subscription: subscribing again has no effect.
            button->SubscribeEvent(kit::EventCmd, this, &CStepsAdapter::OnButton);
        }
    }

private:
    // Any button other than up or down counts as remove; true marks the event handled.
    bool OnButton(kit::SEvent& event) {
        if (!event.sender) {
            return true;
        }
        const int position = static_cast<int>(event.sender->GetUserData());
        const QString name = event.sender->GetName();
        if (name == QLatin1String("btn_step_up")) {
            m_move(position, -1);
        } else if (name == QLatin1String("btn_step_down")) {
            m_move(position, 1);
        } else {
            m_remove(position);
        }
        return true;
    }

    // A reference, not a copy, so the count and summaries follow the dialog's current vector,
    // which must outlive the adapter.
    const std::vector<RuleSet>& m_steps;
    std::function<void(int, int)> m_move;
    std::function<void(int)> m_remove;
};

// Rows of the band in view; more are scrolled.
constexpr int kStepRowsShown = 4;
// The band's height is rows times this value: with 6 steps, min(6, 4) = 4 rows give 96 pixels.
constexpr int kStepRowHeight = 24;

}  // namespace

void CMainDlg::BindStepControls() {
    OnClicked(FindChildByName(QStringLiteral("btn_add_step")), [this] { AddStep(); });
    m_stepsView = FindChildByName2<kit::SListView>(QStringLiteral("lv_steps"));
    // Without the lv_steps view no adapter is made, but ShowSteps still sizes and shows the band.
    if (m_stepsView) {
        m_stepsAdapter = std::make_unique<CStepsAdapter>(
            m_steps, [this](int index, int by) { MoveStep(index, by); },
            [this](int index) { RemoveStep(index); });
        m_stepsView->SetAdapter(m_stepsAdapter.get());
    }
    ShowSteps();
}

// Replaces every step at once, then clears the rename states and previews, as a move or removal
// does.
void CMainDlg::SetSteps(std::vector<RuleSet> steps) {
    m_steps = std::move(steps);
    ShowSteps();
    ClearRenameStates();
    RefreshPreview();
}

void CMainDlg::AddStep() {
    const RuleSet rules = ReadRuleSet();
    // A rule that changes nothing is not stored, so pressing with an empty panel adds no step.
    if (RuleChangesNothing(rules)) {
        return;
    }
    m_steps.push_back(rules);
    ClearPanelForNextStep();
    ShowSteps();
    // The names stay as they were: the step applies what the panel applied.
    RefreshPreview();
}

// The buttons pass by as -1 or +1. The first step's up button (to = -1) and the last step's down
// button fail the bounds check. Index 1 with by = -1 swaps steps 0 and 1.
void CMainDlg::MoveStep(int index, int by) {
    const int to = index + by;
    if (index < 0 || to < 0 || index >= static_cast<int>(m_steps.size()) ||
        to >= static_cast<int>(m_steps.size())) {
        return;
    }
    std::swap(m_steps[static_cast<size_t>(index)], m_steps[static_cast<size_t>(to)]);
    ShowSteps();
    ClearRenameStates();
    RefreshPreview();
}

void CMainDlg::RemoveStep(int index) {
    if (index < 0 || index >= static_cast<int>(m_steps.size())) {
        return;
    }
    m_steps.erase(m_steps.begin() + index);
    ShowSteps();
    ClearRenameStates();
    RefreshPreview();
}

void CMainDlg::ShowSteps() {
    kit::SWindow* band = FindChildByName(QStringLiteral("steps_band"));
    const int rows = std::min(static_cast<int>(m_steps.size()), kStepRowsShown);
    if (band) {
        band->SetAttribute(QStringLiteral("pos"),
                           QStringLiteral("0,0,-0,%1").arg(std::max(rows, 1) * kStepRowHeight));
        band->SetAttribute(QStringLiteral("show"),
                           m_steps.empty() ? QStringLiteral("0") : QStringLiteral("1"));
    }
    if (m_stepsAdapter) {
        m_stepsAdapter->NotifyDataSetChanged();
    }
}

void CMainDlg::ClearPanelForNextStep() {
    // The resets run between this increment and the matching decrement, the same pairing
    // clearAfterRun uses; the counter stays balanced only because nothing returns early in
    // between.
    ++m_panelQuiet;
    for (int i = 0; i < kRuleRadioCount; ++i) {
        Deselect(m_radios[i]);
    }
    for (kit::SButton* button : {m_btnReplace, m_btnInsert}) {
        if (button) {
            button->SetCheck(false);
        }
    }
    ResetNameFields();
    ResetFindFields();
    // The flag is reset along with its check box.
    m_regexOn = false;
    Deselect(m_checkRegex);
    for (kit::SComboBox* combo : {m_comCase, m_comConvert}) {
        if (combo) {
            combo->SetCurSel(0);
        }
    }
    --m_panelQuiet;
}

void CMainDlg::ClearStepsAfterRun() {
    const size_t before = m_steps.size();
    // The clearing is tried on a copy, so kept steps stay unchanged. A step is dropped only when
    // the run's clearing applies to it and leaves it changing nothing.
    std::erase_if(m_steps, [](const RuleSet& step) {
        RuleSet after = step;
        ApplyAfterRunClearing(DecideAfterRunClearing(step), after);
        return DecideAfterRunClearing(step) != AfterRunClearing::Nothing &&
               RuleChangesNothing(after);
    });
    // The band is redrawn only when some step was dropped.
    if (m_steps.size() != before) {
        ShowSteps();
    }
}

}  // namespace qm
