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

}  // namespace qm
