/*
 * Lets the user pick a template token from a popup menu. TokenChoices builds the fourteen tokens
 * in a fixed order, each with a translated meaning. ChooseToken appends each one as an item whose
 * id is kFirstTokenId plus its index, then maps the id the menu returns back to that index. The
 * list is rebuilt on each call, so the meanings follow the current language.
 */
#include "ui/token_menu.h"

#include <QCoreApplication>

#include "kit/host/menu.h"

namespace qm {

namespace {

// Far from the main menu's commands: a choice also reaches the window as a command, which
// ignores ids it does not know.
constexpr int kFirstTokenId = 24001;

}  // namespace

// The order here is both the menu order and the id offset, so moving an entry changes the id it is
// chosen by.
std::vector<TokenChoice> TokenChoices() {
    return {
        {QStringLiteral("{name}"), QCoreApplication::translate("tokens", "原文件名（不含扩展名）")},
        {QStringLiteral("{folder}"), QCoreApplication::translate("tokens", "所在文件夹的名称")},
        {QStringLiteral("{mtime}"), QCoreApplication::translate("tokens", "修改日期")},
        {QStringLiteral("{mtime:YYYYMMDD_hhmmss}"),
         QCoreApplication::translate("tokens", "修改日期和时间")},
        {QStringLiteral("{taken}"),
         QCoreApplication::translate("tokens", "拍摄日期（没有时用修改日期）")},
        {QStringLiteral("{taken:YYYYMMDD_hhmmss}"),
         QCoreApplication::translate("tokens", "拍摄日期和时间")},
        {QStringLiteral("{camera}"), QCoreApplication::translate("tokens", "相机型号")},
        {QStringLiteral("{width}"), QCoreApplication::translate("tokens", "图片宽度")},
        {QStringLiteral("{height}"), QCoreApplication::translate("tokens", "图片高度")},
        {QStringLiteral("{artist}"), QCoreApplication::translate("tokens", "艺术家")},
        {QStringLiteral("{album}"), QCoreApplication::translate("tokens", "专辑")},
        {QStringLiteral("{title}"), QCoreApplication::translate("tokens", "标题")},
        {QStringLiteral("{track}"), QCoreApplication::translate("tokens", "音轨号（两位）")},
        {QStringLiteral("{year}"), QCoreApplication::translate("tokens", "年份")},
    };
}

QString ChooseToken(const QPoint& screenPos, kit::SHostWnd* owner) {
    const std::vector<TokenChoice> choices = TokenChoices();
    kit::SMenu menu;
    menu.LoadMenu(QStringLiteral("SMENU:token_menu"));
    for (size_t i = 0; i < choices.size(); ++i) {
        menu.AppendMenu(kFirstTokenId + static_cast<int>(i),
                        choices[i].token + QStringLiteral("  ") + choices[i].meaning);
    }
    // Ids run from 24001 to 24014; e.g. picking the third item returns 24002, which gives index 2
    // and "{mtime}". Any id outside that range, from a dismissal or anything else, gives an empty
    // text.
    const int chosen = menu.TrackPopupMenu(screenPos, owner) - kFirstTokenId;
    if (chosen < 0 || chosen >= static_cast<int>(choices.size())) {
        return QString();
    }
    return choices[static_cast<size_t>(chosen)].token;
}

}  // namespace qm
