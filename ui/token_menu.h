#pragma once

#include <QPoint>
#include <QString>
#include <vector>

namespace kit {
class SHostWnd;
}

namespace qm {

/// One token of the template's texts and what it stands for, in the interface's language.
struct TokenChoice {
    QString token;
    QString meaning;
};

/// The tokens the "插入标记" menu offers, in its order.
std::vector<TokenChoice> TokenChoices();

/// Shows the token menu (the program's menu look, "SMENU:token_menu") with its top-left corner
/// at a screen point and returns the token chosen, or an empty text when it is dismissed.
QString ChooseToken(const QPoint& screenPos, kit::SHostWnd* owner);

}  // namespace qm
