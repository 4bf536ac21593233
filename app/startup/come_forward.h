#pragma once

namespace qm {

/// What a second start asks of this instance: the main window, when it exists and has not
/// been destroyed, is minimised, shown normal (so a maximised window comes back in its normal
/// size) and brought to the front. Without a main window nothing happens.
void BringMainWindowForward();

}  // namespace qm
