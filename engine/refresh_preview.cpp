#include "engine/refresh_preview.h"

#include "engine/file_facts.h"
#include "engine/template_tokens.h"

namespace qm {

namespace {

void forgetAdded(CAdapterFileList& list) {
    if (list.hasFileFacts())
        list.fileFacts().forget(list.data(), static_cast<size_t>(list.settledCount()),
                                static_cast<size_t>(list.count()));
    list.RemoveDuplicates();
}

template <typename Rules>
void refreshWhenRead(CAdapterFileList& list, const Rules& rules) {
    if (TemplateUsesFacts(rules) == 0)
        return;
    // The last preview started the read of whatever it lacked; a preview after the read finds
    // all it needs unless a read was cancelled meanwhile, whose rest it reads now.
    do {
        list.fileFacts().wait();
        RefreshPreview(list, rules);
    } while (list.fileFacts().reading());
}

}  // namespace

void RefreshPreview(CAdapterFileList& list, const RuleSet& rules) {
    list.applyRules(rules);
}

void RefreshPreview(CAdapterFileList& list, const RuleSteps& rules) {
    list.applyRules(rules);
}

void SettleAddedEntries(CAdapterFileList& list, const RuleSet& rules) {
    forgetAdded(list);
    RefreshPreview(list, rules);
}

void SettleAddedEntries(CAdapterFileList& list, const RuleSteps& rules) {
    forgetAdded(list);
    RefreshPreview(list, rules);
}

void RefreshPreviewWhenRead(CAdapterFileList& list, const RuleSet& rules) {
    refreshWhenRead(list, rules);
}

void RefreshPreviewWhenRead(CAdapterFileList& list, const RuleSteps& rules) {
    refreshWhenRead(list, rules);
}

uint8_t TemplateUsesFacts(const RuleSteps& rules) {
    uint8_t parts = TemplateUsesFacts(rules.panel);
    for (const RuleSet& step : rules.steps)
        parts |= TemplateUsesFacts(step);
    return parts;
}

}  // namespace qm
