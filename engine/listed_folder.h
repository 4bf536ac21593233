#pragma once

#include <string>

#include "platform/folder_listing.h"

namespace qm {

// A folder as a walk has just read it, for a conflict check to use instead of reading it again.
struct ListedFolder {
    std::string path;  // file-name bytes, as the entries' folder: with its separator
    FolderListing listing;
};

}  // namespace qm
