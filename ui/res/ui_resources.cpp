/*
 * Registers the compiled-in resource set and, in InitUiKit, then gives the kit the named id table
 * and the resource provider, in that order.
 */
#include "ui/res/ui_resources.h"

#include <QtCore/qglobal.h>

// Q_INIT_RESOURCE must be used outside any namespace.
static void InitQmUiResources() {
    Q_INIT_RESOURCE(qm_ui_resources);
}

namespace qm {

void InitUiResources() {
    InitQmUiResources();
}

bool InitUiKit(kit::SApplication& app, QString* error) {
    InitUiResources();
    app.InitXmlNamedID(kNamedIds, kNamedIdCount, true);
    return app.AddResProvider(QString::fromLatin1(kUiResourceRoot), QString::fromLatin1(kUiDefKey),
                              error);
}

}  // namespace qm
