#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/adapter_file_list.h"
#include "platform/file_name_text.h"
#include "tests/engine/test_host.h"
#include "tests/platform/temp_folder.h"

namespace qm::test {

// A list with its test host over a temporary folder of real files.
class RunFixture : public ::testing::Test {
protected:
    // Creates files (name bytes relative to the temporary folder, each holding its own name as
    // content) and adds them in one add action.
    void addFiles(const std::vector<std::string>& names) {
        std::vector<std::wstring> paths;
        for (const std::string& name : names)
            paths.push_back(FileNameToWide(m_temp.file(name, name)));
        m_host.addFiles(paths);
    }

    // Changes the rules as the panel would, which refreshes the preview.
    template <typename Change>
    void setRules(Change change) {
        change(m_host.rules());
        m_host.onRulesChanged();
    }

    // Runs the rename button and waits for the summary.
    void runAndWait() {
        m_host.onRenameClicked();
        ASSERT_TRUE(m_host.waitForRunEnd());
    }

    std::string bytesAt(const std::string& relative) const { return m_temp.at(relative); }

    TempFolder m_temp;
    CAdapterFileList m_list;  // declared before the host, which must go first
    TestHost m_host{m_list};
};

}  // namespace qm::test
