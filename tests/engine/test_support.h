#pragma once

#include <string>
#include <vector>

#include "engine/adapter_file_list.h"
#include "engine/list_interfaces.h"

namespace qm::test {

// A host whose busy flag the test sets; it counts busy notices and accepts no reports.
class FlagHost : public IFileListHost {
public:
    bool busy() const override { return busyFlag; }
    void ShowBusyNotice() override { ++busyNotices; }
    void SendRenameSliceDone(int, int) override { ++unexpectedReports; }

    bool busyFlag = false;
    int busyNotices = 0;
    int unexpectedReports = 0;
};

class CountingObserver : public IDataSetObserver {
public:
    void onChanged() override { ++changes; }
    int changes = 0;
};

class RecordingListener : public IListItemClickListener {
public:
    bool OnItemClick(int) override { return false; }
    bool OnItemRemoved(int index) override {
        removed.push_back(index);
        return true;
    }
    std::vector<int> removed;
};

// The name a row shows for a name and an extension: the extension "." shows nothing.
inline std::wstring Shown(const std::wstring& name, const std::wstring& ext) {
    return ext == L"." ? name : name + ext;
}

inline std::vector<std::wstring> ShownNewNames(const CAdapterFileList& list) {
    std::vector<std::wstring> names;
    for (int i = 0; i < list.count(); ++i)
        names.push_back(Shown(list.textsOf(i).newName, list.textsOf(i).newExt));
    return names;
}

inline std::vector<std::wstring> FullPaths(const CAdapterFileList& list) {
    std::vector<std::wstring> paths;
    for (int i = 0; i < list.count(); ++i)
        paths.push_back(list.textsOf(i).fullPath);
    return paths;
}

}  // namespace qm::test
