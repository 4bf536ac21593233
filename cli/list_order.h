#pragma once

#include <string>

#include "engine/adapter_file_list.h"
#include "engine/rule_steps.h"
#include "engine/scan_folder.h"

namespace qm::cli {

// How folders are scanned for an order: as listed on disk for "none", naturally otherwise.
ScanOrder ScanOrderOf(const std::string& order);

// Puts the settled list in the order --sort asks for, so that the numbering follows it:
// "name" sorts the whole list by file name (the folder breaking ties), "path" by folder and
// then name, both in natural order as the list's columns sort, "mtime" and "size" by the
// files' modified time and size, "taken" by the date a photo was taken (else its modified time)
// (CAdapterFileList::SortEntries), reverse (--reverse) turning it round; "natural" and "none" keep
// the order the files were added in (each folder's files as its scan delivers them, see
// ScanOrderOf). Refreshes the preview with rules afterwards.
void ApplyListOrder(CAdapterFileList& list, const std::string& order, bool reverse,
                    const RuleSteps& rules);

}  // namespace qm::cli
