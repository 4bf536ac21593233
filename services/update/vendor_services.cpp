/*
 * Reports whether vendor services are on; a build that leaves QM_VENDOR_SERVICES undefined gets
 * them on.
 */
#include "services/update/vendor_services.h"

#ifndef QM_VENDOR_SERVICES
#define QM_VENDOR_SERVICES 1
#endif

namespace qm {

bool VendorServicesEnabled() {
    return QM_VENDOR_SERVICES != 0;
}

}  // namespace qm
