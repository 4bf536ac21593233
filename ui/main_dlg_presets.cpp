// Presets in the window: the "预设" choice of the panel's header (the saved presets, then
// 保存为预设…, and renaming and deleting the preset last loaded or saved), and the panel filled
// from a rule (ShowRuleSet, the inverse of ReadRuleSet).
#include <QCoreApplication>
#include <QKeyEvent>
#include <cstring>
#include <functional>

#include "engine/preset_file.h"
#include "kit/controls/combobox.h"
#include "kit/controls/edit.h"
#include "kit/controls/radio.h"
#include "kit/core/translate_text.h"
#include "ui/control_events.h"
#include "ui/main_dlg.h"
#include "ui/path_text.h"
#include "ui/preset_name_dlg.h"
#include "ui/tip_dlg.h"

namespace qm {
namespace {

std::string Utf8(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void ShowMessage(kit::SHostWnd* owner, const QString& line1, const QString& line2,
                 const QString& line3 = QString()) {
    TipDlg tip(line1, line2, line3, QString(), QCoreApplication::translate("presets", "确定"),
               QString(), QCoreApplication::translate("presets", "提示"));
    tip.singleButton = true;
    tip.DoModal(owner);
}

bool Ask(kit::SHostWnd* owner, const QString& question) {
    TipDlg ask(question, QString(), QString(), QString(),
               QCoreApplication::translate("presets", "确定"),
               QCoreApplication::translate("presets", "取消"),
               QCoreApplication::translate("presets", "提示"));
    return ask.DoModal(owner) == kit::IDOK;
}

QString NameProblem(PresetNameError error) {
    switch (error) {
        case PresetNameError::None:
            return {};
        case PresetNameError::Empty:
            return QCoreApplication::translate("presets", "请输入预设名称");
        case PresetNameError::TooLong:
            return QCoreApplication::translate("presets", "名称不能长于100个字符");
        case PresetNameError::Slash:
            return QCoreApplication::translate("presets", "名称不能含有 /");
        case PresetNameError::Control:
            return QCoreApplication::translate("presets", "名称不能含有控制字符");
        case PresetNameError::Dots:
            return QCoreApplication::translate("presets", "名称不能是 . 或 ..");
    }
    return {};
}

// What is wrong at the line a damaged preset names.
QString ProblemReason(const PresetProblem& problem) {
    const QString key = FromUtf8(problem.key);
    switch (problem.error) {
        case PresetError::None:
            return {};
        case PresetError::Unreadable:
            return QString::fromLocal8Bit(std::strerror(problem.systemError));
        case PresetError::NotAFile:
            return QCoreApplication::translate("presets", "不是普通文件");
        case PresetError::TooLarge:
            return QCoreApplication::translate("presets", "文件大于 1 MiB");
        case PresetError::NotText:
            return QCoreApplication::translate("presets", "不是 UTF-8 文本，或含有控制字符");
        case PresetError::NoVersion:
            return QCoreApplication::translate("presets", "第一行应为“quillmark-preset = 1”");
        case PresetError::NewerVersion:
            return QCoreApplication::translate("presets",
                                               "无法读取版本 %1 的预设（这个版本读取版本 1）")
                .arg(key);
        case PresetError::BadLine:
            return QCoreApplication::translate("presets", "既不是 [节]、注释，也不是“键 = 值”");
        case PresetError::UnknownSection:
            return QCoreApplication::translate("presets", "未知的节 [%1]（应为 [step] 或 [panel]）")
                .arg(key);
        case PresetError::OutsideSection:
            return QCoreApplication::translate("presets", "“%1”出现在第一个节之前").arg(key);
        case PresetError::UnknownKey:
            return QCoreApplication::translate("presets", "未知的键“%1”").arg(key);
        case PresetError::RepeatedKey:
            return QCoreApplication::translate("presets", "键“%1”在这一节中出现了两次").arg(key);
        case PresetError::BadValue:
            return QCoreApplication::translate("presets", "“%1”的值无效").arg(key);
        case PresetError::BadEscape:
            return QCoreApplication::translate("presets", "“%1”的值中有无效的转义").arg(key);
        case PresetError::RepeatedPanel:
            return QCoreApplication::translate("presets", "[panel] 出现了两次");
        case PresetError::NoPanel:
            return QCoreApplication::translate("presets", "缺少 [panel] 节");
        case PresetError::TooManySteps:
            return QCoreApplication::translate("presets", "步骤多于 1000 个");
    }
    return {};
}

// While the panel sets its own fields, their change notifications do nothing.
class Quiet {
public:
    explicit Quiet(int& counter) : m_counter(counter) { ++m_counter; }
    ~Quiet() { --m_counter; }
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;

private:
    int& m_counter;
};

// Reads the presets folder again before the choice opens or steps to another item, so that
// presets saved meanwhile (by quillmark-cli, by hand) are listed and deleted ones are not.
class BeforeChoice : public QObject {
public:
    BeforeChoice(QObject* parent, std::function<void()> refresh)
        : QObject(parent), m_refresh(std::move(refresh)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress) {
            m_refresh();
        } else if (event->type() == QEvent::KeyPress) {
            switch (static_cast<QKeyEvent*>(event)->key()) {
                case Qt::Key_Up:
                case Qt::Key_Down:
                case Qt::Key_Space:
                case Qt::Key_Return:
                case Qt::Key_Enter:
                    m_refresh();
                    break;
                default:
                    break;
            }
        }
        return false;
    }

private:
    std::function<void()> m_refresh;
};

void SetText(kit::SWindow* control, const std::wstring& text) {
    if (control) {
        control->SetWindowText(ToQString(text));
    }
}

}  // namespace

void CMainDlg::BindPresetControls() {
    m_comPreset = FindChildByName2<kit::SComboBox>(QStringLiteral("com_preset"));
    FillPresetChoice();
    OnSelectionChanged(m_comPreset, [this] { OnPresetChosen(); });
    if (m_comPreset) {
        m_comPreset->installEventFilter(new BeforeChoice(m_comPreset, [this] {
            // Not while its own list is open: the items under the pointer stay as shown.
            if (!m_comPreset->IsDroppedDown()) {
                FillPresetChoice();
            }
        }));
    }
}

void CMainDlg::FillPresetChoice() {
    if (!m_comPreset) {
        return;
    }
    m_presetNames = PresetStore().list();
    // A preset deleted or renamed outside the window is no longer the one shown.
    if (!m_currentPreset.empty() && !PresetStore().exists(m_currentPreset)) {
        m_currentPreset.clear();
    }
    m_comPreset->ResetContent();
    for (const std::string& name : m_presetNames) {
        m_comPreset->InsertItem(-1, FromUtf8(name));
    }
    m_comPreset->InsertItem(-1, QCoreApplication::translate("presets", "保存为预设…"));
    const QString current = FromUtf8(m_currentPreset);
    if (!m_currentPreset.empty()) {
        m_comPreset->InsertItem(-1,
                                QCoreApplication::translate("presets", "重命名“%1”…").arg(current));
        m_comPreset->InsertItem(-1,
                                QCoreApplication::translate("presets", "删除“%1”…").arg(current));
    }
    // Nothing stays chosen, so that the same preset can be picked again; the field names the
    // preset last loaded or saved.
    m_comPreset->SetCurSel(-1);
    const QString shown =
        current.isEmpty() ? kit::TranslateLayoutText(QStringLiteral("预设")) : current;
    m_comPreset->SetAttribute(QStringLiteral("cueText"), shown);
    m_comPreset->SetAttribute(
        QStringLiteral("tip"),
        current.isEmpty() ? shown
                          : QCoreApplication::translate("presets", "预设：%1").arg(current));
    m_comPreset->update();
}

void CMainDlg::OnPresetChosen() {
    const int index = m_comPreset ? m_comPreset->GetCurSel() : -1;
    const int count = static_cast<int>(m_presetNames.size());
    if (index < 0) {
        return;
    }
    if (index < count) {
        LoadPreset(m_presetNames[static_cast<size_t>(index)]);
    } else if (index == count) {
        SavePresetAs();
    } else if (index == count + 1) {
        RenameCurrentPreset();
    } else {
        // Reached only if the error holds a value outside the listed cases, for instance a preset
        // asking to be renamed or deleted when m_currentPreset was empty at fill time; it then
        // falls to DeleteCurrentPreset, which does nothing on an empty name.
        DeleteCurrentPreset();
    }
    FillPresetChoice();
}

bool CMainDlg::LoadPreset(const std::string& name) {
    RuleSteps preset;
    const PresetOutcome outcome = PresetStore().load(name, preset);
    if (!outcome.ok()) {
        const QString path = PathFromBytes(outcome.path);
        QString where = path;
        if (outcome.error == PresetStoreError::Damaged && outcome.problem.line > 0) {
            where = QCoreApplication::translate("presets", "%1 第 %2 行：")
                        .arg(path)
                        .arg(outcome.problem.line);
        }
        const QString reason = outcome.error == PresetStoreError::Damaged
                                   ? ProblemReason(outcome.problem)
                                   : QCoreApplication::translate("presets", "预设不存在");
        ShowMessage(this,
                    QCoreApplication::translate("presets", "无法载入预设“%1”").arg(FromUtf8(name)),
                    where, reason);
        // On failure the panel, the steps and m_currentPreset stay as they were.
        return false;
    }
    m_currentPreset = name;
    // The steps are handed over before the panel is filled, so that the preview ShowRuleSet
    // refreshes at its end runs after both have changed.
    SetSteps(std::move(preset.steps));
    ShowRuleSet(preset.panel);
    return true;
}

void CMainDlg::SavePresetAs() {
    const PresetStore store;
    PresetNameDlg dialog(
        QCoreApplication::translate("presets", "保存为预设"), FromUtf8(m_currentPreset),
        [](const QString& name) { return NameProblem(CheckPresetName(Utf8(name))); });
    if (dialog.DoModal(this) != kit::IDOK) {
        return;
    }
    const std::string name = Utf8(dialog.Name());
    // An existing name is replaced only after the user confirms it.
    if (store.exists(name) &&
        !Ask(this, QCoreApplication::translate("presets", "已有名为“%1”的预设，是否替换？")
                       .arg(dialog.Name()))) {
        return;
    }
    // The same pair that LoadPreset takes apart: the kept steps, and the panel as read at this
    // moment.
    const PresetOutcome outcome = store.save(name, RuleSteps{Steps(), ReadRuleSet()});
    if (!outcome.ok()) {
        ShowMessage(this,
                    QCoreApplication::translate("presets", "无法保存预设“%1”").arg(dialog.Name()),
                    PathFromBytes(outcome.path),
                    QString::fromLocal8Bit(std::strerror(outcome.systemError)));
        return;
    }
    // The name becomes current only after a successful save, so the rename and delete items then
    // act on it.
    m_currentPreset = name;
}

void CMainDlg::RenameCurrentPreset() {
    if (m_currentPreset.empty()) {
        return;
    }
    const PresetStore store;
    // A copy of the name, since the dialog's check holds it by reference while the dialog runs.
    const std::string from = m_currentPreset;
    PresetNameDlg dialog(
        QCoreApplication::translate("presets", "重命名预设"), FromUtf8(from),
        [&store, &from](const QString& name) {
            const std::string to = Utf8(name);
            const QString problem = NameProblem(CheckPresetName(to));
            // Existence is checked only for a name that is otherwise valid and differs from the
            // current one. Keeping the same name therefore passes, and only the store's own rename
            // decides what that does.
            if (problem.isEmpty() && to != from && store.exists(to)) {
                return QCoreApplication::translate("presets", "已有名为“%1”的预设").arg(name);
            }
            return problem;
        });
    if (dialog.DoModal(this) != kit::IDOK) {
        return;
    }
    const std::string to = Utf8(dialog.Name());
    // Another process may take the name between the dialog's check and this call, so an Exists
    // outcome is reported with its own message rather than a system error text.
    const PresetOutcome outcome = store.rename(from, to);
    if (!outcome.ok()) {
        ShowMessage(
            this, QCoreApplication::translate("presets", "无法重命名预设“%1”").arg(FromUtf8(from)),
            PathFromBytes(outcome.path),
            outcome.error == PresetStoreError::Exists
                ? QCoreApplication::translate("presets", "已有名为“%1”的预设").arg(dialog.Name())
                : QString::fromLocal8Bit(std::strerror(outcome.systemError)));
        return;
    }
    m_currentPreset = to;
}

void CMainDlg::DeleteCurrentPreset() {
    if (m_currentPreset.empty() ||
        !Ask(this, QCoreApplication::translate("presets", "是否删除预设“%1”？")
                       .arg(FromUtf8(m_currentPreset)))) {
        return;
    }
    const PresetOutcome outcome = PresetStore().remove(m_currentPreset);
    // A preset already gone counts as deleted; in that case the current name is still cleared.
    if (!outcome.ok() && outcome.error != PresetStoreError::NotFound) {
        ShowMessage(this,
                    QCoreApplication::translate("presets", "无法删除预设“%1”")
                        .arg(FromUtf8(m_currentPreset)),
                    PathFromBytes(outcome.path),
                    QString::fromLocal8Bit(std::strerror(outcome.systemError)));
        return;
    }
    m_currentPreset.clear();
}

// The inverse of ReadRuleSet. It first drives the click handlers so that groups, layouts, enabled
// fields and radios end as a click would leave them. The texts and choices are then set under
// Quiet, and a single ClearRenameStates and RefreshPreview closes the work.
void CMainDlg::ShowRuleSet(const RuleSet& rules) {
    using Op = RenameOperation;
    const Op operation = rules.operation;
    const bool nameTemplate = operation == Op::NameTemplate || operation == Op::NewExtension ||
                              operation == Op::TemplateAndExtension;
    const bool replace = operation == Op::ReplaceInName || operation == Op::ReplaceInExtension ||
                         operation == Op::ReplaceInBoth;
    // The panel's own procedures set the groups, layouts and enabled fields as a click does;
    // the texts follow.
    if (nameTemplate) {
        // The radio is checked before OnRenameModeClicked, because that handler chooses which
        // groups to show and whether to seed the digits, start and step from the radios that are
        // checked.
        const RuleRadio radio = operation == Op::NameTemplate   ? RuleRadio::NameTemplate
                                : operation == Op::NewExtension ? RuleRadio::NewExtension
                                                                : RuleRadio::TemplateAndExtension;
        if (Radio(radio)) {
            Radio(radio)->SetCheck(true);
        }
        OnRenameModeClicked();
    } else if (replace) {
        // The handler runs first; if no scope was checked it checks ReplaceInName. The preset's
        // own scope is checked after it.
        OnReplaceClicked();
        const RuleRadio radio = operation == Op::ReplaceInName ? RuleRadio::ReplaceInName
                                : operation == Op::ReplaceInExtension
                                    ? RuleRadio::ReplaceInExtension
                                    : RuleRadio::ReplaceInBoth;
        if (Radio(radio)) {
            Radio(radio)->SetCheck(true);
        }
    } else {
        OnInsertClicked();
        if (operation == Op::InsertAtPosition) {
            // A typed position must not sit beside a head or tail choice.
            DeselectInsertEnds();
        } else {
            const RuleRadio radio =
                operation == Op::InsertAtHead ? RuleRadio::InsertAtHead : RuleRadio::InsertAtTail;
            if (Radio(radio)) {
                Radio(radio)->SetCheck(true);
            }
        }
    }
    {
        // Every SetText here would otherwise reach OnRuleFieldChanged or OnFindFieldChanged, and
        // each of those would clear states and refresh the preview. Those handlers, and
        // OnCaseChanged, return early while m_panelQuiet is above zero.
        Quiet quiet(m_panelQuiet);
        // A template rule keeps the find fields' layout of the preset too (which ReadRuleSet
        // reports as replaceMode).
        if (nameTemplate && rules.replaceMode != InReplaceLayout()) {
            // ApplyReplaceLayout and ApplyInsertLayout both empty the two find fields, so the
            // layout is set before any text below is written.
            if (rules.replaceMode) {
                ApplyReplaceLayout();
            } else {
                ApplyInsertLayout();
            }
        }
        if (nameTemplate) {
            // A NewExtension preset sets the name fields too; an empty text leaves them empty, as
            // OnRenameModeClicked does not seed them for that rule.
            SetText(m_editPrefix, rules.prefix);
            SetText(m_editMain, rules.mainName);
            SetText(m_editDigits, rules.digits);
            SetText(m_editSuffix, rules.suffix);
            SetText(m_editStart, rules.start);
            SetText(m_editStep, rules.step);
            SetText(m_editExt, rules.newExtText);
            m_perFolderOn = rules.perFolder;
            if (m_checkPerFolder) {
                m_checkPerFolder->SetCheck(m_perFolderOn);
                m_checkPerFolder->update();
            }
        } else {
            SetText(m_editTop, rules.topText);
            // Head or tail has no typed position.
            const bool typedPosition = replace || operation == Op::InsertAtPosition;
            // Emptied for head or tail, matching the empty field OnInsertEndClicked leaves.
            SetText(m_editBottom, typedPosition ? rules.bottomText : std::wstring());
        }
        // The flag is restored for every rule, but ReadRuleSet honours it only for find rules in
        // the replace layout.
        m_regexOn = rules.regex;
        if (m_checkRegex) {
            m_checkRegex->SetCheck(m_regexOn);
            m_checkRegex->update();
        }
        if (m_comCase) {
            // The enum's value is used as the item index, the reverse of how ReadRuleSet reads the
            // choice back.
            m_comCase->SetCurSel(static_cast<int>(rules.caseMode));
        }
        if (m_comConvert) {
            m_comConvert->SetCurSel(static_cast<int>(rules.conversion));
        }
    }
    // These run outside the Quiet scope, so the refresh sees every field as set.
    ClearRenameStates();
    RefreshPreview();
}

}  // namespace qm
