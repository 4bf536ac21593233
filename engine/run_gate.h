#pragma once

// A gate at the start of every rename worker, so that a test can hold a run at a point it
// knows (every worker started, no file renamed yet) and let it go when it is ready, instead of
// hoping that a run of many files lasts long enough. Unarmed, the gate is no gate at all.
namespace qm {

/// Called by each rename worker before it touches any entry. Returns at once unless the gate
/// is armed and closed; then it waits until OpenRunGate. In builds with QM_ENV_OVERRIDES, the
/// environment variable QM_RUN_GATE may name a FIFO: the process's first run then waits until
/// someone opens the FIFO for writing and writes a byte or closes it.
void WaitAtRunGate();

/// Called by a rename worker after each rename. In builds with QM_ENV_OVERRIDES, when
/// QM_RUN_GATE_AFTER=N is set beside QM_RUN_GATE (a test's, to kill a child at a chosen rename),
/// the worker that makes the process's N-th rename then waits at the FIFO, and the gate before
/// the first rename is not kept. A no-op otherwise.
void AfterRunRename();

/// Closes the gate in this process: every worker that reaches it from now on waits.
void ArmRunGate();

/// Opens the gate: waiting workers go on, and later ones pass until it is armed again.
void OpenRunGate();

/// How many workers wait at the gate now. A test waits for the number it expects with
/// WaitForRunGateWaiters.
int RunGateWaiters();

/// Waits until at least count workers wait at the gate; false when timeoutMs passes first.
bool WaitForRunGateWaiters(int count, int timeoutMs);

}  // namespace qm
