#include "engine/scan_folder.h"

#include <set>
#include <utility>

#include "platform/file_name_text.h"
#include "platform/folder_listing.h"

namespace qm {

namespace {

class FolderScan {
public:
    explicit FolderScan(CAdapterFileList& list) : m_list(list) {}

    bool run(const std::wstring& folder) {
        std::string path;
        if (!WideToFileName(folder, path) || path.empty())
            return false;
        // "/top/" and "/top" are the same folder; the root keeps its one separator.
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        std::wstring widePath = FileNameToWide(path);
        scan(path, widePath);
        return m_found;
    }

private:
    // path and widePath hold the folder (bytes and wide text) and serve as work areas for the
    // paths below it; both are back as they were when this returns.
    void scan(std::string& path, std::wstring& widePath) {
        FolderListing listing;
        if (!listing.read(path))
            return;
        const FolderIdentity& id = listing.identity();
        if (!m_visited.emplace(id.device, id.inode).second)
            return;  // reached again through a link: walked already
        const size_t pathLength = path.size();
        const size_t wideLength = widePath.size();
        const bool addSeparator = path.back() != '/';
        for (int i = 0; i < listing.size(); ++i) {
            const std::string_view name = listing.name(i);
            path.resize(pathLength);
            if (addSeparator)
                path.push_back('/');
            path.append(name);
            const FolderItemKind kind = listing.kind(i);
            const bool isFolder =
                kind == FolderItemKind::Folder ||
                ((kind == FolderItemKind::Link || kind == FolderItemKind::Unknown) &&
                 IsFolder(path));
            widePath.resize(wideLength);
            if (addSeparator)
                widePath.push_back(L'/');
            AppendFileNameAsWide(name, widePath);
            if (isFolder) {
                scan(path, widePath);
            } else {
                m_list.AddEntry(widePath);
                m_found = true;
            }
        }
        path.resize(pathLength);
        widePath.resize(wideLength);
    }

    CAdapterFileList& m_list;
    std::set<std::pair<dev_t, ino_t>> m_visited;
    bool m_found = false;
};

}  // namespace

bool ScanFolder(CAdapterFileList& list, const std::wstring& folder) {
    return FolderScan(list).run(folder);
}

}  // namespace qm
