#include "services/settings/app_info.h"

namespace qm {

AppInfoRecord& AppInfo() {
    // Never destroyed: the crash-capture thread may read it while the process ends.
    static AppInfoRecord* record = new AppInfoRecord;
    return *record;
}

}  // namespace qm
