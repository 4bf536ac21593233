#include "engine/refresh_preview.h"

namespace qm {

void RefreshPreview(CAdapterFileList& list, const RuleSet& rules) {
    list.applyRules(rules);
}

void SettleAddedEntries(CAdapterFileList& list, const RuleSet& rules) {
    list.RemoveDuplicates();
    RefreshPreview(list, rules);
}

}  // namespace qm
