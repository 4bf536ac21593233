#pragma once

namespace qm {

/// False in a build for distribution packages (the CMake option QM_VENDOR_SERVICES=OFF): no
/// start-up request is sent, the updater is never started, a crash is logged locally but not
/// uploaded, and the window hides what leads to an update.
bool VendorServicesEnabled();

}  // namespace qm
