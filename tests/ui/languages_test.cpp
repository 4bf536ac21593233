// The interface's languages: which one the environment asks for (and the command line's choice
// beside it), the window's words against the command line's, Qt's own dialogs in Chinese, the
// main window in English, and where the file choosers open.
#include <QAbstractButton>
#include <QDir>
#include <map>
#include <string>

#include "cli/messages.h"
#include "kit/controls/window.h"
#include "kit/host/host_wnd.h"
#include "tests/ui/ui_fixture.h"
#include "ui/history_dlg.h"
#include "ui/i18n/interface_language.h"
#include "ui/run_status_text.h"
#include "ui/state_text.h"
#include "ui/undo_texts.h"
#include "ui/wechat_dlg.h"

namespace qm::test {
namespace {

// One case of the language choice: the environment stands in for the process's variables, and the
// expected window language and command-line language are checked side by side.
struct LanguageCase {
    const char* name;
    std::map<std::string, std::string> environment;
    InterfaceLanguage expected;
    // The command line's choice: the same, but English where nothing names Chinese or English.
    cli::Language commandLine;
};

// The table's expectations set the order of precedence: QM_LANGUAGE over everything when it names
// Chinese or English, then the LANGUAGE list (unless the locale is C), then LC_ALL, LC_MESSAGES
// and LANG. When nothing names a language, the window chooses Chinese and the command line chooses
// English.
TEST(InterfaceLanguageTest, TheEnvironmentChoosesAsGettextWould) {
    using L = InterfaceLanguage;
    using C = cli::Language;
    // Trace of "LANGUAGE list before the locale": the list "de:en_GB:zh" is read left to right, de
    // names neither language, and en_GB is the first entry that does, so both choosers answer
    // English even though LANG is zh_CN.
    const LanguageCase cases[] = {
        {"nothing set", {}, L::Chinese, C::English},
        {"English LANG", {{"LANG", "en_US.UTF-8"}}, L::English, C::English},
        {"Chinese LANG", {{"LANG", "zh_CN.UTF-8"}}, L::Chinese, C::Chinese},
        {"another language", {{"LANG", "de_DE.UTF-8"}}, L::Chinese, C::English},
        {"LC_MESSAGES before LANG",
         {{"LANG", "zh_CN.UTF-8"}, {"LC_MESSAGES", "en_GB"}},
         L::English,
         C::English},
        {"LC_ALL before LC_MESSAGES",
         {{"LC_MESSAGES", "en_GB"}, {"LC_ALL", "zh_TW"}},
         L::Chinese,
         C::Chinese},
        {"LANGUAGE list before the locale",
         {{"LANG", "zh_CN.UTF-8"}, {"LANGUAGE", "de:en_GB:zh"}},
         L::English,
         C::English},
        {"LANGUAGE ignored in the C locale",
         {{"LANG", "C"}, {"LANGUAGE", "en"}},
         L::Chinese,
         C::English},
        {"QM_LANGUAGE forces English",
         {{"LANG", "zh_CN.UTF-8"}, {"QM_LANGUAGE", "en"}},
         L::English,
         C::English},
        {"QM_LANGUAGE forces Chinese",
         {{"LANG", "en_US.UTF-8"}, {"QM_LANGUAGE", "zh_CN"}},
         L::Chinese,
         C::Chinese},
        {"unknown QM_LANGUAGE falls back",
         {{"LANG", "en_US"}, {"QM_LANGUAGE", "fr"}},
         L::English,
         C::English},
    };
    for (const LanguageCase& c : cases) {
        // The lookup acts like getenv: it gives nullptr for an unset name, so the choosers can
        // tell unset from empty. The returned pointer points into the case's map and stays valid
        // for this iteration.
        const auto lookup = [&c](const char* name) -> const char* {
            auto it = c.environment.find(name);
            return it == c.environment.end() ? nullptr : it->second.c_str();
        };
        // Each expectation carries the case's name so a failure names the row of the table.
        EXPECT_EQ(ChooseInterfaceLanguage(lookup), c.expected) << c.name;
        EXPECT_EQ(cli::ChooseLanguage(lookup), c.commandLine) << c.name;
    }
}

// The window words its texts through Qt's translation, the command line through its own table:
// in each language the two say the same state words, summaries and journal errors.
TEST(InterfaceLanguageTest, TheWindowAndTheCommandLineSayTheSameWords) {
    // Each window language is paired with its command-line counterpart, so the two sides are
    // compared in the same language.
    const struct {
        InterfaceLanguage window;
        cli::Language commandLine;
    } languages[] = {{InterfaceLanguage::English, cli::Language::English},
                     {InterfaceLanguage::Chinese, cli::Language::Chinese}};
    // Each summary is total, renamed, not renamed, as the next test shows. {1, 1, 0} and {1, 0, 1}
    // give the singular, and {2, 1, 1} and {5, 3, 2} mix both outcomes.
    const RunSummary summaries[] = {{1, 1, 0}, {1, 0, 1}, {2, 1, 1}, {5, 3, 2}};
    for (const auto& language : languages) {
        // The window's texts read whatever translation is installed, so it must be in place before
        // any of them is computed.
        ASSERT_TRUE(InstallTranslations(language.window));
        const cli::Language cl = language.commandLine;
        // Walks every entry state code from 0 up to Restored, casting each back to the enum.
        for (int code = 0; code <= static_cast<int>(EntryState::Restored); ++code) {
            const auto state = static_cast<EntryState>(code);
            if (state == EntryState::Pending || state == EntryState::Renaming) {
                continue;  // never printed by the command line
            }
            // Only the non-busy look is compared; its text must equal the command line's word byte
            // for byte once decoded as UTF-8.
            EXPECT_EQ(LookOfState(state, false).text, QString::fromUtf8(cli::StateWord(state, cl)))
                << code;
        }
        for (const RunSummary& summary : summaries) {
            for (SummaryKind kind : {SummaryKind::Run, SummaryKind::Undo}) {
                QStringList commandLine;
                // The window and the command line have separate SummaryKind enums, so the kind is
                // mapped across by hand.
                const auto cliKind =
                    kind == SummaryKind::Run ? cli::SummaryKind::Run : cli::SummaryKind::Undo;
                for (const std::string& line : cli::SummaryLines(cliKind, summary, cl)) {
                    commandLine << QString::fromStdString(line);
                }
                // The window's lines must match the command line's in count, order and text; a
                // failure is tagged with the summary's total.
                EXPECT_EQ(SummaryLines(kind, summary), commandLine) << summary.total;
            }
        }
        // Walks every journal error code from 0 up to TooLarge, so each error's message is
        // compared in both languages.
        for (int code = 0; code <= static_cast<int>(JournalError::TooLarge); ++code) {
            const auto error = static_cast<JournalError>(code);
            EXPECT_EQ(JournalErrorMessage(error), QString::fromUtf8(cli::JournalText(error, cl)))
                << code;
        }
        // The history's words for a run.
        cli::SetMessageLanguage(cl);
        // Each run pairs journal fields with the history word expected for them. A running run
        // with status Finished still expects HistoryRunning, and a Damaged error expects
        // HistoryDamaged, so both win over the header's status.
        const struct {
            JournalStatus status;
            bool running;
            JournalError error;
            cli::Message word;
        } runs[] = {
            {JournalStatus::Finished, false, JournalError::None, cli::Message::HistoryFinished},
            {JournalStatus::Undone, false, JournalError::None, cli::Message::HistoryUndone},
            {JournalStatus::Undoing, false, JournalError::None, cli::Message::HistoryUndoing},
            {JournalStatus::Running, false, JournalError::None, cli::Message::HistoryUnfinished},
            {JournalStatus::Finished, true, JournalError::None, cli::Message::HistoryRunning},
            {JournalStatus::Finished, false, JournalError::Damaged, cli::Message::HistoryDamaged},
        };
        for (const auto& run : runs) {
            // A default JournalInfo with only the fields under test set; a renamed count of 2
            // should give the files text with "2" in it.
            JournalInfo info;
            info.header.status = run.status;
            info.header.renamedCount = 2;
            info.running = run.running;
            info.error = run.error;
            // TextsOf needs no dialog: it turns one journal's info into the row's state and count
            // texts.
            const HistoryDlg::RowTexts texts = HistoryDlg::TextsOf(info);
            EXPECT_EQ(texts.state, QString::fromStdString(cli::Say(run.word)));
            // The count text is compared only for the finished run.
            if (run.word == cli::Message::HistoryFinished) {
                EXPECT_EQ(texts.count,
                          QString::fromStdString(cli::Say(cli::Message::HistoryFiles, {"2"})));
            }
        }
    }
    // Puts the default Chinese translation back for the tests that follow; an ASSERT that fails
    // midway returns before reaching here.
    InstallTranslations(InterfaceLanguage::Chinese);
}

// Counts as each language writes them: digits grouped by the locale, and the English singular
// for one file.
TEST(InterfaceLanguageTest, CountsAreGroupedAndSingularOrPlural) {
    // Builds a finished journal with the given renamed count and returns only the history row's
    // count text.
    const auto historyCount = [](uint32_t count) {
        JournalInfo info;
        info.header.status = JournalStatus::Finished;
        info.header.renamedCount = count;
        return HistoryDlg::TextsOf(info).count;
    };
    // In English, 200000 is grouped as "200,000", and a count of 1 takes the singular "file" in
    // both the summary and the conflict question.
    ASSERT_TRUE(InstallTranslations(InterfaceLanguage::English));
    EXPECT_EQ(SummaryLines(SummaryKind::Run, {200000, 199999, 1}),
              (QStringList{QStringLiteral("200,000 files in total"),
                           QStringLiteral("199,999 files renamed!"),
                           QStringLiteral("1 file not renamed!")}));
    EXPECT_EQ(ConflictQuestionText(1),
              QStringLiteral("1 file has a conflicting new name. Rename the others?"));
    // Judging by these expectations, when the first argument is false the last argument is a
    // conflict count. When it is true, the second and third arguments are done and total.
    EXPECT_EQ(RunStatusText(false, 0, 0, 1234),
              QStringLiteral("1,234 files have conflicting new names"));
    EXPECT_EQ(RunStatusText(true, 1500, 200000, 0), QStringLiteral("Done 1,500 / 200,000"));
    EXPECT_EQ(historyCount(1), QStringLiteral("1 file"));
    EXPECT_EQ(historyCount(200000), QStringLiteral("200,000 files"));
    // The conflict question's buttons say what they do.
    EXPECT_EQ(QCoreApplication::translate("qm::CMainDlg", "确定",
                                          "the conflict question: rename the others"),
              QStringLiteral("Rename Others"));

    // The Chinese texts group digits with commas too, and use the same wording for 1 as for many.
    ASSERT_TRUE(InstallTranslations(InterfaceLanguage::Chinese));
    EXPECT_EQ(SummaryLines(SummaryKind::Run, {200000, 199999, 1}),
              (QStringList{QStringLiteral("文件总数：200,000个文件"),
                           QStringLiteral("199,999个文件重命名成功!"),
                           QStringLiteral("1个文件重命名失败!")}));
    EXPECT_EQ(ConflictQuestionText(1),
              QStringLiteral("有1个文件的新名称存在冲突，是否重命名其余文件？"));
    EXPECT_EQ(RunStatusText(true, 1500, 200000, 0), QStringLiteral("已完成 1,500 / 200,000"));
    EXPECT_EQ(historyCount(200000), QStringLiteral("200,000个文件"));
}

// Every test leaves the program's default language installed.
class LanguageWindowTest : public MainWindowTest {
protected:
    // The base teardown runs first; the Chinese translation is then reinstalled so an English test
    // cannot leak into the next one.
    void TearDown() override {
        MainWindowTest::TearDown();
        InstallTranslations(InterfaceLanguage::Chinese);
    }
    // A new main window, built in the language now installed.
    static void ReopenMainWindow() {
        // Releasing and then pumping lets the old window's pending events run before GetMainDlg
        // builds a new one, which reads the translation installed now.
        ReleaseMainDlg();
        Pump();
        GetMainDlg();
        Pump();
    }
};

// The range U+3000 to U+9FFF covers CJK punctuation, kana and the unified ideographs. Full-width
// forms at U+FF00 and above are not counted.
bool HasChinese(const QString& text) {
    for (QChar c : text) {
        if (c.unicode() >= 0x3000 && c.unicode() <= 0x9fff) {
            return true;
        }
    }
    return false;
}

// The texts of every control of the window that shows, with the control's name.
QStringList ShownTexts(kit::SHostWnd& window) {
    QStringList texts;
    // isVisibleTo skips controls inside hidden panels, so each panel state is judged only by what
    // it shows. Each entry starts with the control's name so a failure points at it.
    for (kit::SWindow* control : window.findChildren<kit::SWindow*>()) {
        if (control->isVisibleTo(&window) && !control->GetWindowText().isEmpty()) {
            texts << control->GetName() + QStringLiteral(": ") + control->GetWindowText();
        }
    }
    return texts;
}

TEST_F(LanguageWindowTest, QtsOwnFileDialogsSpeakChinese) {
    ASSERT_TRUE(InstallTranslations(InterfaceLanguage::Chinese));
    // The answerer records each file dialog it sees and answers with whatever was queued; here the
    // first chooser is cancelled.
    DialogAnswerer answerer;
    answerer.queueFileCancel();
    Click("btn_addFile");
    Pump();
    // Exactly one file dialog must have opened from the single click.
    ASSERT_EQ(answerer.fileDialogsSeen(), 1);
    const QStringList buttons = answerer.fileDialogButtons();
    // The chooser's two buttons must each contain Chinese characters, and one of them must be the
    // cancel button.
    ASSERT_EQ(buttons.size(), 2);
    for (const QString& text : buttons) {
        EXPECT_TRUE(HasChinese(text)) << text.toStdString();
    }
    EXPECT_TRUE(buttons.join(QString()).contains(QStringLiteral("取消")));
}

// The first chooser opens at the home folder. The cancelled folder chooser opens where the chosen
// file was, and the third chooser opens there too, so cancelling does not move the remembered
// folder.
TEST_F(LanguageWindowTest, ChoosersOpenAtHomeThenWhereTheLastOneWasLeft) {
    DialogAnswerer answerer;
    const QString chosen = files.makeFile(QStringLiteral("deep/inside/a.txt"));
    AddThroughChooser(answerer, {chosen});
    answerer.queueFileCancel();
    Click("btn_addFolder");
    Pump();
    AddThroughChooser(answerer, {files.makeFile(QStringLiteral("other/b.txt"))});
    // Three dialogs: the first file chooser, the cancelled folder chooser, and the second file
    // chooser.
    ASSERT_EQ(answerer.fileDialogsSeen(), 3);
    const QStringList folders = answerer.fileDialogFolders();
    // Never the working directory: the home folder first.
    EXPECT_EQ(folders[0], QDir::homePath());
    // The remembered folder is the chosen file's folder, not the root of the test files.
    EXPECT_EQ(folders[1], files.pathOf(QStringLiteral("deep/inside")));
    EXPECT_EQ(folders[2], files.pathOf(QStringLiteral("deep/inside")));
}

TEST_F(LanguageWindowTest, TheEnglishWindowShowsNoChineseInAnyPanelState) {
    ASSERT_TRUE(InstallTranslations(InterfaceLanguage::English));
    ReopenMainWindow();
    CMainDlg& window = GetMainDlg();
    // The window was rebuilt under English, so its title and button texts must come out
    // translated.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Tarvo Batch Renamer"));
    EXPECT_EQ(TextOf("btn_addFile"), QStringLiteral("Add Files"));
    EXPECT_EQ(TextOf("btn_rename"), QStringLiteral("Rename"));

    // Checks every text showing at this moment; the label names the panel state in any failure.
    const auto expectEnglish = [&window](const char* state) {
        for (const QString& text : ShownTexts(window)) {
            EXPECT_FALSE(HasChinese(text)) << state << ": " << text.toStdString();
        }
    };
    expectEnglish("start page");
    // Each click switches the rules panel, so each panel is checked in turn with its own controls
    // showing.
    Click("mode_2");
    Pump();
    expectEnglish("extension");
    Click("btn_replace");
    Pump();
    expectEnglish("replace");
    Click("btn_insert");
    Pump();
    expectEnglish("insert");
    EXPECT_EQ(TextOf("text_RItop"), QStringLiteral("Insert text:"));

    DialogAnswerer answerer;
    // Adding a file moves the window from the start page (0) to the list page (1).
    AddThroughChooser(answerer, {files.makeFile(QStringLiteral("a.txt"))});
    ASSERT_EQ(CurrentPage(), 1);
    expectEnglish("list page");
    ASSERT_FALSE(Rows().empty());
    // With the default panel the file keeps its name, and the row says so.
    EXPECT_EQ(Rows()[0].state, QStringLiteral("Unchanged"));

    // A question of the program's own, in English.
    Click("btn_empty");
    // Emptying the list asks first, and the answerer records the question as the last tip.
    Pump();
    ASSERT_FALSE(answerer.tips().empty());
    const SeenTip& ask = answerer.tips().back();
    EXPECT_EQ(ask.title, QStringLiteral("Notice"));
    EXPECT_EQ(ask.lines[0], QStringLiteral("Remove all files from the list?"));
    EXPECT_EQ(ask.okText, QStringLiteral("OK"));
}

// The customer-service card says its steps in words of the interface's language, laid over the
// picture's own lettering, where a screen reader finds them.
TEST_F(LanguageWindowTest, TheCustomerServiceStepsAreTextInEitherLanguage) {
    // A fresh card is created for each language so its texts come from the translation installed
    // just before.
    for (InterfaceLanguage language : {InterfaceLanguage::English, InterfaceLanguage::Chinese}) {
        ASSERT_TRUE(InstallTranslations(language));
        WechatDlg dialog;
        ASSERT_TRUE(dialog.Create());
        for (const char* name :
             {"wechat_title", "wechat_scan", "wechat_step1", "wechat_step2", "wechat_step3"}) {
            // Each named text must exist, be non-empty, and match the installed language.
            kit::SWindow* text = dialog.FindChildByName(QString::fromLatin1(name));
            ASSERT_NE(text, nullptr) << name;
            EXPECT_FALSE(text->GetWindowText().isEmpty()) << name;
            // Chinese must appear exactly when the Chinese translation is installed.
            EXPECT_EQ(HasChinese(text->GetWindowText()), language == InterfaceLanguage::Chinese)
                << name << ": " << text->GetWindowText().toStdString();
            // Whole on the card.
            EXPECT_LE(text->GetDesiredSize().width(), text->width()) << name;
        }
    }
}

// The bottom bar's links in English: a label longer than the Chinese widens its button, and the
// icon keeps its size at the left instead of stretching under the label.
TEST_F(LanguageWindowTest, TheBottomLinksIconsStayClearOfTheirEnglishLabels) {
    // The main window is rebuilt so its bottom links lay out with the longer English labels.
    ASSERT_TRUE(InstallTranslations(InterfaceLanguage::English));
    ReopenMainWindow();
    for (const char* name : {"btn_web", "btn_qq", "btn_wechat"}) {
        kit::SWindow* button = Control(name);
        ASSERT_NE(button, nullptr) << name;
        ASSERT_FALSE(button->ChildWindows().empty()) << name;
        // The label is the button's first child; the icon is drawn by the button itself.
        kit::SWindow* label = button->ChildWindows().front();
        // Hiding the label means the grab shows only the background and the icon, so any drawing
        // under the label's place would be the icon.
        label->SetVisible(false, true);
        const QImage drawn = button->grab().toImage();
        label->SetVisible(true, true);
        // The label's geometry is relative to its parent button, the same coordinates as the
        // grabbed image.
        const int labelLeft = label->geometry().left();
        ASSERT_GT(drawn.width(), labelLeft) << name;
        // Right of where the label starts, every column is the bar's own background.
        for (int y = 0; y < drawn.height(); ++y) {
            // The background is sampled from the rightmost column of each row separately, so a
            // background that changes from top to bottom still passes.
            const QRgb background = drawn.pixel(drawn.width() - 1, y);
            // Every pixel from the label's left edge to the right edge must equal that row's
            // background, so the icon ends before the label begins.
            for (int x = labelLeft; x < drawn.width(); ++x) {
                ASSERT_EQ(drawn.pixel(x, y), background) << name << " at " << x << "," << y;
            }
        }
    }
}

}  // namespace
}  // namespace qm::test
