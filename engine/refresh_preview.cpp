#include "engine/refresh_preview.h"

#include "engine/file_facts.h"
#include "engine/template_tokens.h"

namespace qm {

void RefreshPreview(CAdapterFileList& list, const RuleSet& rules) {
    list.applyRules(rules);
}

void SettleAddedEntries(CAdapterFileList& list, const RuleSet& rules) {
    if (list.hasFileFacts())
        list.fileFacts().forget(list.data(), static_cast<size_t>(list.settledCount()),
                                static_cast<size_t>(list.count()));
    list.RemoveDuplicates();
    RefreshPreview(list, rules);
}

void RefreshPreviewWhenRead(CAdapterFileList& list, const RuleSet& rules) {
    if (TemplateUsesFacts(rules) == 0)
        return;
    // The last preview started the read of whatever it lacked; a preview after the read finds
    // all it needs unless a read was cancelled meanwhile, whose rest it reads now.
    do {
        list.fileFacts().wait();
        RefreshPreview(list, rules);
    } while (list.fileFacts().reading());
}

}  // namespace qm
