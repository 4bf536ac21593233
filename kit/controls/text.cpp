#include "kit/controls/text.h"

namespace kit {

const SAttrTable<SStatic>& SStatic::AttrTable() {
    static const SAttrTable<SStatic> table{};
    return table;
}

SStatic::SStatic(QWidget* parent) : SWindow(parent) {}

}  // namespace kit
