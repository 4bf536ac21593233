// The end of a run as RunController plays it for every host (the window and the command line
// give it only their parts), and the busy rule an undo holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/adapter_file_list.h"
#include "engine/journaled_run.h"
#include "engine/refresh_preview.h"
#include "engine/report_pump.h"
#include "engine/run_controller.h"
#include "platform/file_name_text.h"
#include "tests/platform/temp_folder.h"

namespace qm {
namespace {

// A host that notes each step of the end with what holds at that moment: whether the run
// still holds the list, and the status of the run's journal.
class RecordingHost : public IFileListHost, public RunEndHost {
public:
    RecordingHost(CAdapterFileList& list, RunJournalWriter& journal)
        : m_list(list), m_journal(journal) {
        m_list.setHost(this);
        run.setRunJournal(&journal);
    }
    ~RecordingHost() override {
        m_pump.drain([this] { return !run.busy(); });
        m_list.setHost(nullptr);
    }

    bool busy() const override { return run.busy(); }
    void ShowBusyNotice() override {}
    void SendRenameSliceDone(int renamed, int failed) override { m_pump.send(renamed, failed); }

    void showRunSummary() override {
        note("summary of " + std::to_string(run.tally().renamedTotal()));
    }
    RuleSet rulesAfterRun() const override {
        note("rules");
        return rules;
    }
    void clearAfterRun(AfterRunClearing clearing) override {
        note(clearing == AfterRunClearing::DeselectHead ? "clear head" : "clear other");
    }
    void refreshAfterRun() override { note("refresh"); }

    bool waitForRunEnd() {
        return m_pump.pumpUntil([this] { return !run.busy(); },
                                std::chrono::steady_clock::now() + std::chrono::seconds(60));
    }

private:
    CAdapterFileList& m_list;
    RunJournalWriter& m_journal;

public:
    RuleSet rules;
    RunController run{m_list, *this};
    mutable std::vector<std::string> steps;

private:
    void note(const std::string& step) const {
        const std::vector<JournalInfo> journals = m_journal.store().list();
        const bool finished =
            journals.size() == 1 && journals[0].header.status == JournalStatus::Finished;
        steps.push_back(step + (run.busy() ? ", busy" : ", free") +
                        (finished ? ", journal finished" : ", journal running"));
    }

    ReportPump m_pump{[this](int renamed, int failed) { run.onSliceDone(renamed, failed); }};
};

class RunEnd : public ::testing::Test {
protected:
    void SetUp() override {
        m_list.setWorkerCount(3);
        for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"})
            m_list.AddEntry(FileNameToWide(m_temp.file(std::string("files/") + name)));
        m_host.rules.operation = RenameOperation::InsertAtHead;
        m_host.rules.topText = L"x";
        m_host.rules.replaceMode = false;
        SettleAddedEntries(m_list, m_host.rules);
    }

    test::TempFolder m_temp;
    CAdapterFileList m_list;
    RunJournalWriter m_journal{m_temp.path() + "/journal"};
    RecordingHost m_host{m_list, m_journal};
};

TEST_F(RunEnd, TheLastReportEndsTheRunOnceInItsOrder) {
    ASSERT_EQ(m_host.run.onRenamePressed(), RenamePress::Start);
    m_host.run.start(true);
    ASSERT_TRUE(m_host.waitForRunEnd());
    // The summary shows while the run still holds the list, its journal already marked; the
    // rules are read and cleared, and the preview refreshed, once the list is free.
    const std::vector<std::string> expected{
        "summary of 4, busy, journal finished",
        "rules, free, journal finished",
        "clear head, free, journal finished",
        "refresh, free, journal finished",
    };
    EXPECT_EQ(m_host.steps, expected);
    EXPECT_EQ(test::ReadContent(m_temp.at("files/xa.txt")), "x");
}

TEST_F(RunEnd, AnUndoHoldsTheBusyRuleOfARun) {
    ASSERT_TRUE(m_host.run.holdBusy());
    EXPECT_TRUE(m_host.busy());
    EXPECT_FALSE(m_host.run.holdBusy()) << "one holder at a time";
    EXPECT_EQ(m_host.run.onRenamePressed(), RenamePress::BusyNotice);
    m_host.run.releaseBusy();
    ASSERT_EQ(m_host.run.onRenamePressed(), RenamePress::Start);
    m_host.run.start(true);
    EXPECT_FALSE(m_host.run.holdBusy()) << "a run under way keeps an undo out";
    ASSERT_TRUE(m_host.waitForRunEnd());
    EXPECT_TRUE(m_host.run.holdBusy());
    m_host.run.releaseBusy();
}

}  // namespace
}  // namespace qm
