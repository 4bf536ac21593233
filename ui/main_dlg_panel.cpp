// The rule panel of CMainDlg: which group of rule fields shows, which fields are enabled and
// emptied, which radios are selected, the switch between the replace and the insert layout of
// the two shared fields, and the preview that follows every change.
#include <array>

#include "engine/file_facts.h"
#include "engine/refresh_preview.h"
#include "engine/template_tokens.h"
#include "kit/controls/button.h"
#include "kit/controls/combobox.h"
#include "kit/controls/edit.h"
#include "kit/controls/radio.h"
#include "kit/controls/text.h"
#include "kit/core/translate_text.h"
#include "ui/main_dlg.h"
#include "ui/path_text.h"
#include "ui/run_status_text.h"
#include "ui/token_menu.h"

namespace qm {
namespace {

// How often the bottom bar and the preview follow the reading of the files' values.
constexpr int kFactsIntervalMs = 100;

// The replace layout's label, as the layout gives it in the interface's language.
QString FindLabel() {
    return kit::TranslateLayoutText(QStringLiteral("查找内容:"));
}

std::wstring TextOf(const kit::SWindow* control) {
    return control ? ToWide(control->GetWindowText()) : std::wstring();
}

void SetText(kit::SWindow* control, const QString& text) {
    if (control) {
        control->SetWindowText(text);
    }
}

void SetAttr(kit::SWindow* control, const char* name, const QString& value) {
    if (control) {
        control->SetAttribute(QString::fromLatin1(name), value);
    }
}

void SetChecked(kit::SWindow* button, bool checked) {
    if (button) {
        button->SetCheck(checked);
    }
}

// Keeps the panel's own changes of its fields from being taken for the user's: the procedure
// that makes them clears the states and refreshes the preview once at its end.
class QuietPanel {
public:
    explicit QuietPanel(int& counter) : m_counter(counter) { ++m_counter; }
    ~QuietPanel() { --m_counter; }
    QuietPanel(const QuietPanel&) = delete;
    QuietPanel& operator=(const QuietPanel&) = delete;

private:
    int& m_counter;
};

}  // namespace

bool CMainDlg::IsChecked(const kit::SRadioBox* radio) const {
    return radio && radio->IsChecked();
}

void CMainDlg::Deselect(kit::SRadioBox* radio) {
    if (radio && radio->IsChecked()) {
        radio->SetCheck(false);
        radio->update();
    }
}

bool CMainDlg::InReplaceLayout() const {
    // The label tells the layout: the replace layout reads "查找内容:", the insert layout
    // "插入的字符:". The panel starts in the replace layout.
    return !m_textTop || m_textTop->GetWindowText() == FindLabel();
}

RuleSet CMainDlg::ReadRuleSet() const {
    RuleSet rules;
    std::array<bool, kRuleRadioCount> selected{};
    for (int i = 0; i < kRuleRadioCount; ++i) {
        selected[static_cast<size_t>(i)] = IsChecked(m_radios[i]);
    }
    rules.operation = OperationFromRadios(selected);
    rules.caseMode = CaseModeFromIndex(m_comCase ? m_comCase->GetCurSel() : 0);
    rules.conversion = ConversionFromIndex(m_comConvert ? m_comConvert->GetCurSel() : 0);
    rules.replaceMode = InReplaceLayout();
    switch (rules.operation) {
        case RenameOperation::NameTemplate:
        case RenameOperation::TemplateAndExtension:
            rules.prefix = TextOf(m_editPrefix);
            rules.mainName = TextOf(m_editMain);
            rules.digits = TextOf(m_editDigits);
            rules.suffix = TextOf(m_editSuffix);
            rules.start = TextOf(m_editStart);
            rules.step = TextOf(m_editStep);
            rules.perFolder = m_perFolderOn;
            if (rules.operation == RenameOperation::TemplateAndExtension) {
                rules.newExtText = TextOf(m_editExt);
            }
            break;
        case RenameOperation::NewExtension:
            rules.newExtText = TextOf(m_editExt);
            break;
        default:
            rules.topText = TextOf(m_editTop);
            rules.bottomText = TextOf(m_editBottom);
            rules.regex = m_regexOn && rules.replaceMode;
            break;
    }
    return rules;
}

void CMainDlg::RefreshPreview() {
    const RuleSet rules = ReadRuleSet();
    // A change of the rules reads again what Esc left unread.
    if (m_list.hasFileFacts()) {
        m_list.fileFacts().resume();
    }
    qm::RefreshPreview(m_list, RuleSteps{m_steps, rules});
    ShowTokenState(rules);
    ShowRuleProblems();
}

void CMainDlg::ShowRuleProblems() {
    const PreviewProblems& problems = m_list.previewProblems();
    QString regexText;
    if (problems.regexError.any()) {
        const QString message = QString::fromStdString(problems.regexError.message);
        regexText = (problems.regexError.inReplacement ? tr("替换内容有误：%1（位置 %2）")
                                                       : tr("正则表达式有误：%1（位置 %2）"))
                        .arg(message)
                        .arg(problems.regexError.offset);
    } else if (problems.regexLimitNames > 0) {
        regexText = tr("%1个文件名超出正则表达式的匹配上限，保持不变")
                        .arg(static_cast<qulonglong>(problems.regexLimitNames));
    }
    QString numberingText;
    if (problems.numbering == NumberingError::Start) {
        numberingText = tr("起始须为0到999999999的整数");
    } else if (problems.numbering == NumberingError::Step) {
        numberingText = tr("步长须为1到999999999的整数");
    }
    // A kept step's rule is named by its number: the panel's fields are not at fault.
    if (problems.step != 0) {
        const QString step = tr("步骤 %1：").arg(static_cast<qulonglong>(problems.step));
        for (QString* text : {&regexText, &numberingText}) {
            if (!text->isEmpty()) {
                text->prepend(step);
            }
        }
    }
    // The texts may be cut to their row: the whole of each is its tool tip.
    for (auto [label, text] :
         {std::pair{m_textRegexError, regexText}, std::pair{m_textNumberingError, numberingText}}) {
        if (label && label->GetWindowText() != text) {
            SetText(label, text);
            SetAttr(label, "tip", text);
        }
    }
}

void CMainDlg::OnRegexSwitched() {
    m_regexOn = !m_regexOn;
    SetChecked(m_checkRegex, m_regexOn);
    if (m_checkRegex) {
        m_checkRegex->update();
    }
    if (InReplaceLayout() && m_editTop && !m_editTop->GetWindowText().isEmpty()) {
        ClearRenameStates();
    }
    RefreshPreview();
}

void CMainDlg::OnPerFolderSwitched() {
    m_perFolderOn = !m_perFolderOn;
    SetChecked(m_checkPerFolder, m_perFolderOn);
    if (m_checkPerFolder) {
        m_checkPerFolder->update();
    }
    OnRuleFieldChanged(RuleRadio::NameTemplate, RuleRadio::TemplateAndExtension);
}

bool CMainDlg::IsReadingFileFacts() const {
    const FileFactsCache* facts = m_list.fileFactsIfMade();
    return facts != nullptr && facts->progress().running;
}

void CMainDlg::CancelFileFactReads() {
    m_takenSortPending = false;
    if (m_list.hasFileFacts()) {
        m_list.fileFacts().hold();
    }
    FollowFileFactReads();
}

void CMainDlg::ShowTokenState(const RuleSet& rules) {
    const std::wstring bad = BadTemplateToken(rules);
    if (m_textTokenError) {
        m_textTokenError->SetWindowText(bad.empty() ? QString()
                                                    : tr("未知标记：%1").arg(ToQString(bad)));
        SetAttr(m_textTokenError, "show", bad.empty() ? QStringLiteral("0") : QStringLiteral("1"));
    }
    // A read this preview started may already have ended: the timer's next look still fills
    // in its values.
    const FileFactsCache* facts = m_list.fileFactsIfMade();
    const uint64_t reads = facts != nullptr ? facts->progress().reads : 0;
    const bool newRead = reads != m_factsReadsSeen;
    m_factsReadsSeen = reads;
    if (IsReadingFileFacts() || newRead) {
        WatchFileFactReads();
        FollowFileFactReads();
    } else if (TemplateUsesFacts(RuleSteps{m_steps, rules}) != 0 ||
               (m_factsTimer && m_factsTimer->isActive())) {
        FollowFileFactReads();
    }
}

void CMainDlg::WatchFileFactReads() {
    if (!m_factsTimer) {
        m_factsTimer = new QTimer(this);
        m_factsTimer->setInterval(kFactsIntervalMs);
        connect(m_factsTimer, &QTimer::timeout, this, [this] { FollowFileFactReads(); });
    }
    if (!m_factsTimer->isActive()) {
        m_factsShown = 0;
        m_factsTimer->start();
    }
}

void CMainDlg::FollowFileFactReads() {
    const FileFactsCache* facts = m_list.fileFactsIfMade();
    const FileFactsCache::Progress progress =
        facts != nullptr ? facts->progress() : FileFactsCache::Progress();
    if (progress.running) {
        if (m_textStatus) {
            m_textStatus->SetWindowText(FileReadStatusText(progress.done, progress.total));
        }
        // The preview fills in as the values arrive (a keystroke's cost, ten times a second);
        // not under a sort's read, which a preview needing other values would put aside.
        if (!m_takenSortPending && progress.done != m_factsShown && m_factsTimer &&
            m_factsTimer->isActive()) {
            m_factsShown = progress.done;
            qm::RefreshPreview(m_list, ReadRuleSteps());
        }
        return;
    }
    if (m_takenSortPending) {
        if (m_factsTimer) {
            m_factsTimer->stop();
        }
        if (!FinishTakenSort()) {
            WatchFileFactReads();
            return;
        }
        // The sort has refreshed the preview, which follows any read of its own.
        if (!IsReadingFileFacts()) {
            ShowRunStatus();
        }
        return;
    }
    if (m_factsTimer && m_factsTimer->isActive()) {
        m_factsTimer->stop();
        // The last values: the preview is whole now (a cancelled read leaves the rest empty).
        qm::RefreshPreview(m_list, ReadRuleSteps());
    }
    ShowRunStatus();
}

void CMainDlg::OnInsertTokenClicked() {
    kit::SEdit* edit = m_lastTemplateEdit ? m_lastTemplateEdit : m_editMain;
    kit::SWindow* button = FindChildByName(QStringLiteral("btn_tokens"));
    if (!edit || !button) {
        return;
    }
    const QString token = ChooseToken(button->mapToGlobal(QPoint(0, button->height())), this);
    if (!token.isEmpty()) {
        // The field's change refreshes the preview as typing does.
        edit->SetWindowText(edit->GetWindowText() + token);
    }
}

void CMainDlg::OnRuleFieldChanged(RuleRadio rule, RuleRadio combinedRule) {
    if (m_panelQuiet > 0) {
        return;
    }
    // A field of a rule not chosen changes no state.
    if (IsChecked(rule) || IsChecked(combinedRule)) {
        ClearRenameStates();
    }
    RefreshPreview();
}

void CMainDlg::OnFindFieldChanged() {
    if (m_panelQuiet > 0) {
        return;
    }
    if (InReplaceLayout()) {
        ClearRenameStates();
    } else if (m_editBottom && !m_editBottom->GetWindowText().isEmpty()) {
        // A typed position replaces a choice of head or tail.
        ClearRenameStates();
        Deselect(RuleRadio::InsertAtHead);
        Deselect(RuleRadio::InsertAtTail);
    }
    RefreshPreview();
}

void CMainDlg::OnCaseChanged() {
    if (m_panelQuiet == 0) {
        ClearRenameStates();
        RefreshPreview();
    }
}

void CMainDlg::EnableNameFields() {
    for (kit::SWindow* edit : std::initializer_list<kit::SWindow*>{
             m_editPrefix, m_editMain, m_editDigits, m_editSuffix, m_editExt, m_editStart,
             m_editStep, m_checkPerFolder}) {
        SetAttr(edit, "enable", QStringLiteral("1"));
    }
}

void CMainDlg::ResetNameFields() {
    for (kit::SEdit* edit : {m_editPrefix, m_editMain, m_editDigits, m_editSuffix, m_editExt,
                             m_editStart, m_editStep}) {
        SetText(edit, QString());
        SetAttr(edit, "enable", QStringLiteral("0"));
    }
    m_perFolderOn = false;
    SetChecked(m_checkPerFolder, false);
    SetAttr(m_checkPerFolder, "enable", QStringLiteral("0"));
}

void CMainDlg::EnableFindFields() {
    SetAttr(m_editTop, "enable", QStringLiteral("1"));
    SetAttr(m_editBottom, "enable", QStringLiteral("1"));
    SetAttr(m_checkRegex, "enable", QStringLiteral("1"));
}

void CMainDlg::ResetFindFields() {
    SetText(m_editTop, QString());
    SetText(m_editBottom, QString());
    SetAttr(m_editTop, "enable", QStringLiteral("0"));
    SetAttr(m_editBottom, "enable", QStringLiteral("0"));
    SetAttr(m_checkRegex, "enable", QStringLiteral("0"));
}

void CMainDlg::DeselectRuleRadios() {
    for (RuleRadio radio :
         {RuleRadio::NameTemplate, RuleRadio::NewExtension, RuleRadio::TemplateAndExtension}) {
        Deselect(radio);
    }
}

void CMainDlg::DeselectReplaceScopes() {
    for (RuleRadio radio :
         {RuleRadio::ReplaceInName, RuleRadio::ReplaceInExtension, RuleRadio::ReplaceInBoth}) {
        Deselect(radio);
    }
}

void CMainDlg::DeselectInsertEnds() {
    Deselect(RuleRadio::InsertAtHead);
    Deselect(RuleRadio::InsertAtTail);
}

void CMainDlg::OnRenameModeClicked() {
    QuietPanel quiet(m_panelQuiet);
    DeselectReplaceScopes();
    DeselectInsertEnds();
    SetChecked(m_btnReplace, false);
    SetChecked(m_btnInsert, false);
    EnableNameFields();
    ResetFindFields();
    ClearRenameStates();
    kit::SWindow* nameGroup = FindChildByName(QStringLiteral("F_window"));
    kit::SWindow* extGroup = FindChildByName(QStringLiteral("E_window"));
    const bool usesTemplate =
        IsChecked(RuleRadio::NameTemplate) || IsChecked(RuleRadio::TemplateAndExtension);
    if (IsChecked(RuleRadio::NameTemplate)) {
        SetAttr(nameGroup, "show", QStringLiteral("1"));
        SetAttr(extGroup, "show", QStringLiteral("0"));
    } else if (IsChecked(RuleRadio::NewExtension)) {
        SetAttr(nameGroup, "show", QStringLiteral("0"));
        SetAttr(extGroup, "show", QStringLiteral("1"));
    } else if (IsChecked(RuleRadio::TemplateAndExtension)) {
        SetAttr(nameGroup, "show", QStringLiteral("1"));
        SetAttr(extGroup, "show", QStringLiteral("1"));
    }
    if (usesTemplate && m_editDigits && m_editDigits->GetWindowText().isEmpty()) {
        m_editDigits->SetWindowText(QStringLiteral("1"));
    }
    if (usesTemplate && m_editStart && m_editStart->GetWindowText().isEmpty()) {
        m_editStart->SetWindowText(QStringLiteral("0"));
    }
    if (usesTemplate && m_editStep && m_editStep->GetWindowText().isEmpty()) {
        m_editStep->SetWindowText(QStringLiteral("1"));
    }
    RefreshPreview();
}

void CMainDlg::ApplyReplaceLayout() {
    // The replace layout's texts are the layout's own, and translated as the layout's are.
    SetText(m_textTop, FindLabel());
    SetText(m_textBottom, kit::TranslateLayoutText(QStringLiteral("替换内容:")));
    SetAttr(m_textInsert, "show", QStringLiteral("0"));
    SetAttr(m_editTop, "skin", QStringLiteral("_skin.edit_replace"));
    SetAttr(m_editTop, "size", QStringLiteral("210,20"));
    SetAttr(m_editTop, "extend_left", QStringLiteral("7"));
    SetAttr(m_editTop, "cueText", QStringLiteral("请输入查找内容"));
    SetAttr(m_editBottom, "skin", QStringLiteral("_skin.edit_replace"));
    SetAttr(m_editBottom, "size", QStringLiteral("210,20"));
    SetAttr(m_editBottom, "cueText", QStringLiteral("请输入替换内容"));
    SetAttr(m_editBottom, "number", QStringLiteral("0"));
    SetText(m_editTop, QString());
    SetText(m_editBottom, QString());
    SetAttr(m_windowRegex, "show", QStringLiteral("1"));
}

void CMainDlg::ApplyInsertLayout() {
    SetText(m_textTop, tr("插入的字符:"));
    SetText(m_textBottom, tr("插入的位置：插入第"));
    SetAttr(m_textInsert, "show", QStringLiteral("1"));
    SetAttr(m_editTop, "skin", QStringLiteral("_skin.edit_insert"));
    SetAttr(m_editTop, "size", QStringLiteral("200,20"));
    SetAttr(m_editTop, "extend_left", QStringLiteral("5"));
    SetAttr(m_editTop, "cueText", tr("请输入插入的字符"));
    SetAttr(m_editBottom, "skin", QStringLiteral("_skin.edit_insert_index"));
    SetAttr(m_editBottom, "size", QStringLiteral("60,20"));
    SetAttr(m_editBottom, "cueText", QString());
    // The position field takes digits only; empty it first, so that no other text is left
    // behind in a field that now refuses it.
    SetText(m_editBottom, QString());
    SetText(m_editTop, QString());
    SetAttr(m_editBottom, "number", QStringLiteral("1"));
    // An insertion has no pattern.
    SetAttr(m_windowRegex, "show", QStringLiteral("0"));
}

void CMainDlg::OnReplaceClicked() {
    QuietPanel quiet(m_panelQuiet);
    if (!InReplaceLayout()) {
        ApplyReplaceLayout();
    }
    ClearRenameStates();
    SetChecked(m_btnReplace, true);
    SetChecked(m_btnInsert, false);
    // A replacement always has a scope: the name unless one is chosen.
    if (!IsChecked(RuleRadio::ReplaceInName) && !IsChecked(RuleRadio::ReplaceInExtension) &&
        !IsChecked(RuleRadio::ReplaceInBoth) && Radio(RuleRadio::ReplaceInName)) {
        Radio(RuleRadio::ReplaceInName)->SetCheck(true);
    }
    DeselectRuleRadios();
    DeselectInsertEnds();
    ResetNameFields();
    EnableFindFields();
    SetAttr(m_windowReplace, "show", QStringLiteral("1"));
    SetAttr(m_windowInsert, "show", QStringLiteral("0"));
    RefreshPreview();
}

void CMainDlg::OnInsertClicked() {
    QuietPanel quiet(m_panelQuiet);
    if (InReplaceLayout()) {
        ApplyInsertLayout();
    }
    ClearRenameStates();
    SetChecked(m_btnReplace, false);
    SetChecked(m_btnInsert, true);
    DeselectRuleRadios();
    DeselectReplaceScopes();
    ResetNameFields();
    EnableFindFields();
    SetAttr(m_windowReplace, "show", QStringLiteral("0"));
    SetAttr(m_windowInsert, "show", QStringLiteral("1"));
    RefreshPreview();
}

void CMainDlg::OnReplaceScopeClicked() {
    QuietPanel quiet(m_panelQuiet);
    DeselectRuleRadios();
    DeselectInsertEnds();
    SetChecked(m_btnReplace, true);
    SetChecked(m_btnInsert, false);
    ResetNameFields();
    EnableFindFields();
    ClearRenameStates();
    SetAttr(m_editBottom, "number", QStringLiteral("0"));
    RefreshPreview();
}

void CMainDlg::OnInsertEndClicked() {
    QuietPanel quiet(m_panelQuiet);
    DeselectRuleRadios();
    DeselectReplaceScopes();
    SetChecked(m_btnReplace, false);
    SetChecked(m_btnInsert, true);
    ResetNameFields();
    EnableFindFields();
    ClearRenameStates();
    // Head or tail replaces a typed position.
    SetText(m_editBottom, QString());
    SetAttr(m_editBottom, "number", QStringLiteral("1"));
    RefreshPreview();
}

}  // namespace qm
