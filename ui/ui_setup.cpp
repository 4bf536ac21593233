/*
 * Registers the compiled-in resources, adds them to app as a provider and then loads the named-id
 * table; a provider failure stops before the table.
 */
#include "ui/ui_setup.h"

#include "kit/core/application.h"
#include "ui/res/ui_resources.h"

namespace qm {

bool InitUiKit(kit::SApplication& app, QString* error) {
    InitUiResources();
    if (!app.AddResProvider(QString::fromLatin1(kUiResourceRoot), QString::fromLatin1(kUiDefKey),
                            error)) {
        return false;
    }
    app.InitXmlNamedID(kNamedIds, kNamedIdCount, true);
    return true;
}

}  // namespace qm
