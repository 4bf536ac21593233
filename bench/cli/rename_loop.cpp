// The baseline of the command-line benchmark: the least a program can do to rename the files of
// one folder whose names hold a text to another text. It reads the folder, then renames each
// file with renameat2(RENAME_NOREPLACE), one after another.
//   qm_rename_loop FOLDER FROM TO
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char* argv[]) {
    if (argc != 4)
        return 2;
    const std::string from = argv[2];
    const std::string to = argv[3];
    DIR* folder = opendir(argv[1]);
    if (folder == nullptr)
        return 2;
    std::vector<std::string> names;
    while (const dirent* item = readdir(folder)) {
        const std::string name = item->d_name;
        if (name.find(from) != std::string::npos)
            names.push_back(name);
    }
    const int fd = dirfd(folder);
    int failed = 0;
    for (const std::string& name : names) {
        std::string target = name;
        target.replace(target.find(from), from.size(), to);
        if (syscall(SYS_renameat2, fd, name.c_str(), fd, target.c_str(), RENAME_NOREPLACE) != 0)
            ++failed;
    }
    closedir(folder);
    return failed == 0 ? 0 : 1;
}
