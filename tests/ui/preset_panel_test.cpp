// Presets in the window: the panel filled from a rule reads back as that rule; a preset saved
// through the "预设" choice comes back into the panel after the panel was changed, is renamed
// and deleted there; a damaged preset is named with its line and loads nothing.
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include "engine/preset_file.h"
#include "kit/controls/combo_list.h"
#include "kit/controls/combobox.h"
#include "kit/controls/edit.h"
#include "tests/engine/same_rules.h"
#include "tests/ui/ui_fixture.h"
#include "ui/preset_name_dlg.h"
#include "ui/tip_dlg.h"

namespace qm::test {
namespace {

QString PresetFolder() {
    return QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) +
           QStringLiteral("/Quillmark/presets");
}

kit::SComboBox* PresetChoice() {
    return dynamic_cast<kit::SComboBox*>(Control("com_preset"));
}

QStringList PresetItems() {
    QStringList items;
    kit::SComboBox* combo = PresetChoice();
    for (int i = 0; combo && i < combo->GetCount(); ++i) {
        items << combo->GetLBText(i);
    }
    return items;
}

// Picks an item of the "预设" choice by opening its list and clicking the item.
void ChoosePreset(const QString& item) {
    kit::SComboBox* combo = PresetChoice();
    ASSERT_NE(combo, nullptr);
    ClickWidget(combo);
    // The items as the open list shows them.
    const int index = static_cast<int>(PresetItems().indexOf(item));
    ASSERT_GE(index, 0) << item.toStdString() << " not in "
                        << PresetItems().join(u'|').toStdString();
    auto* list = qobject_cast<kit::SComboList*>(combo->DropList());
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(WaitFor([list] { return list->height() >= list->FullHeight(); }, 2000));
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, list->ItemRect(index).center());
    Pump();
}

// Answers the dialogs the presets bring up as a user does: a name dialog gets the next name
// typed over its field and Enter; a question gets OK; a message is noted and closed.
class PresetDialogs : public QObject {
public:
    PresetDialogs() {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this] { Poll(); });
        m_timer.start();
    }

    QStringList names;         // typed in turn into the name dialogs until one is taken
    QStringList refusals;      // why a name typed was refused
    QStringList nameTitles;    // the title of each name dialog
    QStringList nameProposed;  // the name each proposed
    std::vector<QStringList> messages;

private:
    void Poll() {
        QWidget* top = QApplication::activeModalWidget();
        if (!top || !top->isVisible() || top == m_last) {
            return;
        }
        m_last = top;
        if (auto* dialog = qobject_cast<PresetNameDlg*>(top)) {
            auto* edit = dialog->FindChildByName2<kit::SEdit>(QStringLiteral("edit_presetName"));
            ASSERT_NE(edit, nullptr);
            nameTitles << dialog->FindChildByName(QStringLiteral("title_name"))->GetWindowText();
            nameProposed << edit->GetWindowText();
            QLineEdit* line = edit->LineEdit();
            kit::SWindow* error = dialog->FindChildByName(QStringLiteral("text_nameError"));
            while (!names.isEmpty()) {
                line->selectAll();
                QTest::keyClick(line, Qt::Key_Delete);
                for (const QChar c : names.takeFirst()) {
                    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                    QApplication::sendEvent(line, &press);
                }
                QTest::keyClick(line, Qt::Key_Return);
                if (error->GetWindowText().isEmpty()) {
                    return;
                }
                refusals << error->GetWindowText();
            }
            ClickWidget(dialog->FindChildByName(QStringLiteral("btn_name_cancel")));
        } else if (auto* tip = qobject_cast<TipDlg*>(top)) {
            if (tip->singleButton) {
                messages.push_back({tip->Line(0), tip->Line(1), tip->Line(2)});
                ClickWidget(tip->FindChildByName(QStringLiteral("btn_dir_renameok")));
            } else {
                ClickWidget(tip->FindChildByName(QStringLiteral("btn_dir_ok")));
            }
        }
    }

    QTimer m_timer;
    QPointer<QWidget> m_last;
};

class PresetPanelTest : public MainWindowTest {
protected:
    void SetUp() override {
        QDir(PresetFolder()).removeRecursively();
        MainWindowTest::SetUp();
    }
};

TEST_F(PresetPanelTest, ThePanelShowsARuleAsItReadsIt) {
    using Op = RenameOperation;
    auto rule = [](Op operation) {
        RuleSet r;
        r.operation = operation;
        return r;
    };
    std::vector<RuleSet> rules;
    RuleSet r = rule(Op::NameTemplate);
    r.prefix = L"A ";
    r.mainName = L"{name}";
    r.digits = L"3";
    r.suffix = L"_旅行";
    r.start = L"7";
    r.step = L"2";
    r.perFolder = true;
    r.caseMode = CaseMode::AllLower;
    rules.push_back(r);
    r = rule(Op::NewExtension);
    r.newExtText = L"jpeg";
    r.conversion = CharConversion::Pinyin;
    rules.push_back(r);
    r = rule(Op::TemplateAndExtension);
    r.mainName = L"x";
    r.digits = L"2";
    r.start = L"0";
    r.step = L"1";
    r.newExtText = L"txt";
    r.caseMode = CaseMode::Title;
    rules.push_back(r);
    for (Op operation : {Op::ReplaceInName, Op::ReplaceInExtension, Op::ReplaceInBoth}) {
        r = rule(operation);
        r.topText = L"^IMG_(\\d+)";
        r.bottomText = L"${1}";
        r.regex = operation != Op::ReplaceInExtension;
        r.conversion = CharConversion::Halfwidth;
        r.caseMode = CaseMode::FirstUpper;
        rules.push_back(r);
    }
    for (Op operation : {Op::InsertAtHead, Op::InsertAtTail, Op::InsertAtPosition}) {
        r = rule(operation);
        r.replaceMode = false;
        r.topText = L"新_";
        r.bottomText = operation == Op::InsertAtPosition ? L"3" : L"";
        r.caseMode = CaseMode::AllUpper;
        r.conversion = CharConversion::StripAccents;
        rules.push_back(r);
    }
    // Each from whatever the one before left in the panel, and back again at the end.
    rules.push_back(rules.front());
    for (size_t i = 0; i < rules.size(); ++i) {
        dlg().ShowRuleSet(rules[i]);
        EXPECT_TRUE(SameRules(dlg().ReadRuleSet(), rules[i])) << "rule " << i;
    }
    EXPECT_EQ(TextOf("edit_Fmain"), QStringLiteral("{name}"));
    EXPECT_TRUE(IsChecked("mode_1"));
    EXPECT_TRUE(IsChecked("check_perFolder"));
}

TEST_F(PresetPanelTest, ASavedPresetComesBackIntoThePanel) {
    PresetDialogs dialogs;
    EXPECT_EQ(PresetItems(), QStringList{QStringLiteral("保存为预设…")});
    TypeInto("edit_Fprefix", QStringLiteral("Trip_"));
    TypeInto("edit_Fmain", QStringLiteral("照片"));
    ChooseCase(2);
    RuleSet step;
    step.operation = RenameOperation::ReplaceInName;
    step.topText = L"IMG";
    dlg().SetSteps({step});
    const RuleSet saved = dlg().ReadRuleSet();

    dialogs.names = {QStringLiteral("旅行")};
    ChoosePreset(QStringLiteral("保存为预设…"));
    EXPECT_EQ(dialogs.nameTitles, QStringList{QStringLiteral("保存为预设")});
    ASSERT_TRUE(QFile::exists(PresetFolder() + QStringLiteral("/旅行.ini")));
    EXPECT_EQ(PresetItems(),
              (QStringList{QStringLiteral("旅行"), QStringLiteral("保存为预设…"),
                           QStringLiteral("重命名“旅行”…"), QStringLiteral("删除“旅行”…")}));
    // The field names the preset while nothing is chosen, so that it can be picked again.
    EXPECT_EQ(PresetChoice()->GetCurSel(), -1);

    // Another rule, no steps: picking the preset brings back its panel rule and its steps.
    Click("btn_insert");
    TypeInto("edit_RItop", QStringLiteral("x"));
    dlg().SetSteps({});
    ASSERT_FALSE(SameRules(dlg().ReadRuleSet(), saved));
    ChoosePreset(QStringLiteral("旅行"));
    EXPECT_TRUE(SameRules(dlg().ReadRuleSet(), saved));
    EXPECT_EQ(TextOf("edit_Fprefix"), QStringLiteral("Trip_"));
    EXPECT_EQ(TextOf("edit_Fmain"), QStringLiteral("照片"));
    EXPECT_TRUE(IsChecked("mode_1"));
    ASSERT_EQ(dlg().Steps().size(), 1u);
    EXPECT_EQ(dlg().Steps()[0].topText, L"IMG");

    // Renamed: the dialog proposes the old name; the file follows.
    dialogs.names = {QStringLiteral("假期")};
    ChoosePreset(QStringLiteral("重命名“旅行”…"));
    EXPECT_EQ(dialogs.nameProposed.back(), QStringLiteral("旅行"));
    EXPECT_FALSE(QFile::exists(PresetFolder() + QStringLiteral("/旅行.ini")));
    EXPECT_TRUE(QFile::exists(PresetFolder() + QStringLiteral("/假期.ini")));
    EXPECT_EQ(PresetItems().first(), QStringLiteral("假期"));

    // Deleted after the question.
    ChoosePreset(QStringLiteral("删除“假期”…"));
    EXPECT_FALSE(QFile::exists(PresetFolder() + QStringLiteral("/假期.ini")));
    EXPECT_EQ(PresetItems(), QStringList{QStringLiteral("保存为预设…")});
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(PresetPanelTest, ANameThatCannotBeAFileIsRefusedInTheDialog) {
    PresetDialogs dialogs;
    // Each refused name is said under the field and the dialog stays for another.
    dialogs.names = {QStringLiteral("a/b"), QStringLiteral(".."), QString(), QStringLiteral("ok")};
    ChoosePreset(QStringLiteral("保存为预设…"));
    EXPECT_EQ(dialogs.refusals,
              (QStringList{QStringLiteral("名称不能含有 /"), QStringLiteral("名称不能是 . 或 .."),
                           QStringLiteral("请输入预设名称")}));
    EXPECT_EQ(PresetStore(PresetFolder().toStdString()).list(), std::vector<std::string>{"ok"});
}

TEST_F(PresetPanelTest, ADamagedPresetIsNamedWithItsLineAndLoadsNothing) {
    PresetDialogs dialogs;
    QDir().mkpath(PresetFolder());
    QFile file(PresetFolder() + QStringLiteral("/Trip.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("quillmark-preset = 1\n[panel]\noperation = replace-in-name\ntop-text = a\\q\n");
    file.close();
    TypeInto("edit_Fmain", QStringLiteral("kept"));
    dlg().SetSteps({RuleSet{}});
    const RuleSet before = dlg().ReadRuleSet();
    // Written after the window opened: the choice reads the folder again as it opens.
    ChoosePreset(QStringLiteral("Trip"));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0][0], QStringLiteral("无法载入预设“Trip”"));
    EXPECT_EQ(dialogs.messages[0][1], PresetFolder() + QStringLiteral("/Trip.ini 第 4 行："));
    EXPECT_EQ(dialogs.messages[0][2], QStringLiteral("“top-text”的值中有无效的转义"));
    EXPECT_TRUE(SameRules(dlg().ReadRuleSet(), before));
    EXPECT_EQ(dlg().Steps().size(), 1u);
}

}  // namespace
}  // namespace qm::test
