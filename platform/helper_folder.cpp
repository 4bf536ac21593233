#include "platform/helper_folder.h"

#include <sys/stat.h>

#include "platform/user_folders.h"

#ifndef QM_HELPER_FOLDER_FROM_EXECUTABLE
#define QM_HELPER_FOLDER_FROM_EXECUTABLE "../lib/quillmark"
#endif

namespace qm {

const char* const kHelperFolderFromExecutable = QM_HELPER_FOLDER_FROM_EXECUTABLE;

std::string HelperFolderFor(const std::string& executableFolder) {
    if (executableFolder.empty()) {
        return {};
    }
    const std::string installed = executableFolder + kHelperFolderFromExecutable + "/";
    struct stat info {};
    if (stat(installed.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        return installed;
    }
    return executableFolder;
}

std::string HelperFolder() {
    return HelperFolderFor(ExecutableFolder());
}

}  // namespace qm
