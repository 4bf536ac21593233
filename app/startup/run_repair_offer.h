#pragma once

namespace qm {

/// At start, before the main window: when a run (or an undo) was cut short — its journal lacks
/// the finished mark — asks "上次重命名未完成，是否恢复原名？". 确定 undoes the part that was
/// done; 取消 keeps it and marks the run finished. Either way the run's own leftovers (files
/// aside under a cycle's temporary name, placeholders, second links) are cleaned up. A run
/// another process holds (it is going on now) is not offered. A journal that cannot be used is
/// told about once — a damaged one with the temporary files it names — and set aside. Returns
/// at once when every run ended.
void OfferRunRepairAtStart();

}  // namespace qm
