#pragma once

namespace qm {

/// At start, before the main window: when a run (or an undo) was cut short — its journal lacks
/// the finished mark — asks "上次重命名未完成，是否恢复原名？", naming the newest such run (its
/// time, folders and files). 恢复原名 undoes the part that was done, with a notice that counts
/// the files ("已完成 %1 / %2") and can stop between files (the run is then offered again at
/// the next start); 保留新名称 keeps it and marks the run finished; 以后再说 (or the close box)
/// changes nothing until the next start. Either repair cleans up the run's own leftovers (files
/// aside under a cycle's temporary name, placeholders, second links). A run another process
/// holds (it is going on now) is not offered. A journal that cannot be used is told about once
/// — a damaged one with the temporary files it names — and set aside. Returns at once when
/// every run ended.
void OfferRunRepairAtStart();

}  // namespace qm
