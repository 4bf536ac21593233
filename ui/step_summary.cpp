/*
 * Builds the one-line text the steps list shows for a RuleSet, and decides whether a rule set
 * would change any name. OperationText picks the operation's part, using TemplateText for both
 * template operations. StepSummary joins that part with the conversion and case words using a
 * translated separator. RuleChangesNothing tests the same three parts, so a step that changes
 * nothing is exactly one that StepSummary leaves without parts. Operation texts are looked up
 * under the "steps" context, while the combo words go through kit::TranslateLayoutText so they
 * read as the panel shows them.
 */
#include "ui/step_summary.h"

#include <QCoreApplication>
#include <QStringList>

#include "kit/core/translate_text.h"
#include "ui/path_text.h"

namespace qm {
namespace {

// Looks up under the same "steps" context that each QT_TRANSLATE_NOOP below marks its string with,
// so the extracted texts and the lookups agree.
QString Tr(const char* text) {
    return QCoreApplication::translate("steps", text);
}

QString Quoted(const std::wstring& text) {
    return QStringLiteral("\"%1\"").arg(ToQString(text));
}

// The words of the panel's combo boxes, as the layout gives them in the interface's language.
QString CaseWord(CaseMode mode) {
    // Indexed by the enum's integer value, so the order must follow CaseMode's enumerators and
    // mode must be one of these six.
    static const char* const kWords[] = {"无",         "全部大写",   "全部小写",
                                         "首字母大写", "首字母小写", "每个单词首字母大写"};
    return kit::TranslateLayoutText(QString::fromUtf8(kWords[static_cast<int>(mode)]));
}

QString ConversionWord(CharConversion conversion) {
    // Same rule as CaseWord: the order follows CharConversion's enumerators.
    static const char* const kWords[] = {"无",         "汉字转拼音", "简体转繁体",
                                         "繁体转简体", "全角转半角", "去掉重音符号"};
    return kit::TranslateLayoutText(QString::fromUtf8(kWords[static_cast<int>(conversion)]));
}

QString TemplateText(const RuleSet& rules) {
    // A digits text that parses to zero or less shows as 1; e.g. prefix "IMG_", mainName "Trip"
    // and digits "3" give 模板 "IMG_Trip" + 3位序号.
    QString text =
        Tr(QT_TRANSLATE_NOOP("steps", "模板 %1 + %2位序号"))
            .arg(Quoted(rules.prefix + rules.mainName))
            .arg(ParseLeadingInteger(rules.digits) > 0 ? ParseLeadingInteger(rules.digits) : 1);
    if (!rules.suffix.empty()) {
        text += QStringLiteral(" + ") + Quoted(rules.suffix);
    }
    const int start = ParseLeadingInteger(rules.start);
    // An empty step counts as 1, so only a start or step that differs from 0 and 1 adds the
    // clause; e.g. start "5" and step "" add "，从5起，步长1".
    const int step = rules.step.empty() ? 1 : ParseLeadingInteger(rules.step);
    if (start != 0 || step != 1) {
        text += Tr(QT_TRANSLATE_NOOP("steps", "，从%1起，步长%2")).arg(start).arg(step);
    }
    if (rules.perFolder) {
        text += Tr(QT_TRANSLATE_NOOP("steps", "，每个文件夹重新编号"));
    }
    return text;
}

// The operation's part; empty when it changes nothing.
QString OperationText(const RuleSet& rules) {
    using Op = RenameOperation;
    // Each case returns. The final return covers a value outside the enumerators. The template and
    // extension cases always give a part, even with empty texts, so they never count as changing
    // nothing.
    switch (rules.operation) {
        case Op::NameTemplate:
            return TemplateText(rules);
        case Op::NewExtension:
            return Tr(QT_TRANSLATE_NOOP("steps", "扩展名 %1")).arg(Quoted(rules.newExtText));
        case Op::TemplateAndExtension:
            return TemplateText(rules) +
                   Tr(QT_TRANSLATE_NOOP("steps", "，扩展名 %1")).arg(Quoted(rules.newExtText));
        case Op::ReplaceInName:
        case Op::ReplaceInExtension:
        case Op::ReplaceInBoth: {
            // Nothing to find means nothing is replaced, so there is no part. An empty bottomText
            // (replacing with nothing) still shows.
            if (rules.topText.empty()) {
                return {};
            }
            QString text = Tr(QT_TRANSLATE_NOOP("steps", "替换 %1 → %2"))
                               .arg(Quoted(rules.topText), Quoted(rules.bottomText));
            if (rules.operation == Op::ReplaceInExtension) {
                text += Tr(QT_TRANSLATE_NOOP("steps", "（扩展名）"));
            } else if (rules.operation == Op::ReplaceInBoth) {
                text += Tr(QT_TRANSLATE_NOOP("steps", "（文件名和扩展名）"));
            }
            if (rules.regex) {
                text += Tr(QT_TRANSLATE_NOOP("steps", "（正则表达式）"));
            }
            return text;
        }
        case Op::InsertAtHead:
            return rules.topText.empty()
                       ? QString()
                       : Tr(QT_TRANSLATE_NOOP("steps", "开头插入 %1")).arg(Quoted(rules.topText));
        case Op::InsertAtTail:
            return rules.topText.empty()
                       ? QString()
                       : Tr(QT_TRANSLATE_NOOP("steps", "末尾插入 %1")).arg(Quoted(rules.topText));
        case Op::InsertAtPosition:
            // The position must parse above zero; e.g. bottomText "3" and topText "x" give
            // 第3个字符前插入 "x", while "0" or "" give no part.
            if (rules.topText.empty() || ParseLeadingInteger(rules.bottomText) <= 0) {
                return {};
            }
            return Tr(QT_TRANSLATE_NOOP("steps", "第%1个字符前插入 %2"))
                .arg(ParseLeadingInteger(rules.bottomText))
                .arg(Quoted(rules.topText));
    }
    return {};
}

}  // namespace

QString StepSummary(const RuleSet& rules) {
    QStringList parts;
    // An empty operation is left out so the joined text doesn't start with a separator.
    if (const QString operation = OperationText(rules); !operation.isEmpty()) {
        parts << operation;
    }
    if (rules.conversion != CharConversion::None) {
        parts << Tr(QT_TRANSLATE_NOOP("steps", "字符：%1")).arg(ConversionWord(rules.conversion));
    }
    if (rules.caseMode != CaseMode::None) {
        parts << Tr(QT_TRANSLATE_NOOP("steps", "大小写：%1")).arg(CaseWord(rules.caseMode));
    }
    // No parts give an empty text.
    return parts.join(Tr(QT_TRANSLATE_NOOP("steps", "；")));
}

bool RuleChangesNothing(const RuleSet& rules) {
    // True exactly when StepSummary would collect no parts.
    return OperationText(rules).isEmpty() && rules.conversion == CharConversion::None &&
           rules.caseMode == CaseMode::None;
}

}  // namespace qm
