// The virtualised list: only the rows in view are bound, rows are recycled as the view
// scrolls, a data-set notification binds every row in view again, and the scroll range tells
// whether the bar shows.
#include <gtest/gtest.h>

#include <QTest>
#include <QWheelEvent>
#include <memory>

#include "kit/controls/tabctrl.h"
#include "kit/list/item_panel.h"
#include "kit/list/listview.h"
#include "tests/kit/recording_host.h"

namespace kit {
namespace {

// Binds rows as the program does and counts the bindings.
class CountingAdapter : public SAdapterBase {
public:
    explicit CountingAdapter(int count) : m_count(count) {}
    int GetCount() override { return m_count; }
    void BindRowView(int position, SItemPanel* row, const SXmlNode& tmpl) override {
        if (row->GetChildrenCount() == 0) {
            row->InitFromXml(tmpl);
        }
        EXPECT_GE(position, 0);
        EXPECT_LT(position, m_count);
        ++binds;
        row->FindChildByName(QStringLiteral("oldfilename"))
            ->SetWindowText(QStringLiteral("%1 row %2").arg(m_label).arg(position));
        SWindow* remove = row->FindChildByName(QStringLiteral("btn_remove"));
        remove->SetUserData(static_cast<quintptr>(position));
        remove->SubscribeEvent(EventCmd, this, &CountingAdapter::OnRemove);
    }
    bool OnRemove(SEvent& e) {
        removed.push_back(static_cast<int>(e.sender->GetUserData()));
        return true;
    }
    void SetCount(int count) { m_count = count; }
    void SetLabel(const QString& label) { m_label = label; }

    int binds = 0;
    std::vector<int> removed;

private:
    int m_count;
    QString m_label = QStringLiteral("v1");
};

class ListView : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_main.Open());
        m_main.FindChildByName2<STabCtrl>(QStringLiteral("tab_main"))->SetCurSel(1);
        m_list = m_main.FindChildByName2<SListView>(QStringLiteral("lv_test1"));
        ASSERT_NE(m_list, nullptr);
        ASSERT_EQ(m_list->GetItemHeight(), 41);
        ASSERT_EQ(m_list->height(), 450);
    }
    QString RowText(int position) const {
        SItemPanel* row = m_list->GetItemPanel(position);
        return row ? row->FindChildByName(QStringLiteral("oldfilename"))->GetWindowText()
                   : QString();
    }

    // 450 px of view show rows 0..10 (the eleventh partly).
    static constexpr int kRowsInView = 11;
    test::RecordingHost m_main{QStringLiteral("LAYOUT:XML_MAINWND")};
    SListView* m_list = nullptr;
};

TEST_F(ListView, AMillionRowsBindOnlyWhatShows) {
    CountingAdapter adapter(1'000'000);
    m_list->SetAdapter(&adapter);
    EXPECT_EQ(adapter.binds, kRowsInView);
    EXPECT_EQ(m_list->GetPanelCount(), kRowsInView);
    EXPECT_EQ(RowText(0), QStringLiteral("v1 row 0"));
    EXPECT_EQ(m_list->GetItemPanel(11), nullptr);

    // Far down: only the rows now in view are bound, in the row windows already made.
    m_list->SetScrollPos(true, 41 * 500'000);
    EXPECT_EQ(adapter.binds, 2 * kRowsInView);
    EXPECT_EQ(m_list->GetPanelCount(), kRowsInView);
    EXPECT_EQ(RowText(500'000), QStringLiteral("v1 row 500000"));
    // One row further: one row window is recycled for the one new row.
    m_list->SetScrollPos(true, 41 * 500'001);
    EXPECT_EQ(adapter.binds, 2 * kRowsInView + 1);
    EXPECT_EQ(RowText(500'011), QStringLiteral("v1 row 500011"));
    // A few pixels leave the same rows in view; the last row comes in partly.
    m_list->SetScrollPos(true, 41 * 500'001 + 5);
    EXPECT_EQ(adapter.binds, 2 * kRowsInView + 2);
    EXPECT_EQ(m_list->GetItemPanel(500'001)->geometry().top(), -5);

    // The end clamps: the last row's bottom meets the view's bottom.
    m_list->SetScrollPos(true, INT_MAX);
    EXPECT_EQ(m_list->GetScrollPos(true), 41 * 1'000'000 - 450);
    EXPECT_EQ(m_list->GetItemPanel(999'999)->geometry().bottom(), 449);
}

TEST_F(ListView, NotificationRebindsEveryRowInView) {
    CountingAdapter adapter(100);
    m_list->SetAdapter(&adapter);
    m_list->SetScrollPos(true, 41 * 50);
    const int before = adapter.binds;
    adapter.SetLabel(QStringLiteral("v2"));
    adapter.NotifyDataSetChanged();
    EXPECT_EQ(adapter.binds - before, kRowsInView);
    EXPECT_EQ(RowText(50), QStringLiteral("v2 row 50"));
    EXPECT_EQ(RowText(60), QStringLiteral("v2 row 60"));

    // Fewer rows than fit: the view goes back to the top and hides the spare row windows.
    adapter.SetCount(3);
    adapter.NotifyDataSetChanged();
    EXPECT_EQ(m_list->GetScrollPos(true), 0);
    EXPECT_EQ(RowText(2), QStringLiteral("v2 row 2"));
    EXPECT_EQ(m_list->GetItemPanel(3), nullptr);
    adapter.SetCount(0);
    adapter.NotifyDataSetChanged();
    EXPECT_EQ(m_list->GetItemPanel(0), nullptr);
}

TEST_F(ListView, ScrollRangeTellsWhetherTheBarShows) {
    struct Case {
        int rows;
        int max;
        bool bar;
    };
    // 10 rows are 410 px, 11 are 451 px: more than the 450 px view.
    const Case cases[] = {{0, 0, false}, {10, 409, false}, {11, 450, true}, {200, 8199, true}};
    CountingAdapter adapter(0);
    m_list->SetAdapter(&adapter);
    for (const Case& c : cases) {
        adapter.SetCount(c.rows);
        adapter.NotifyDataSetChanged();
        int minPos = -1;
        int maxPos = -1;
        EXPECT_TRUE(m_list->GetScrollRange(true, &minPos, &maxPos));
        EXPECT_EQ(minPos, 0);
        EXPECT_EQ(maxPos, c.max) << c.rows;
        EXPECT_EQ(m_list->HasScrollBar(), c.bar) << c.rows;
        EXPECT_EQ(maxPos >= m_list->GetClientRect().height(), c.bar) << c.rows;
        // With the bar, rows are 16 px narrower; their -2 padding puts their content 2 px out.
        const int rowWidth = c.bar ? 684 : 700;
        if (c.rows > 0) {
            EXPECT_EQ(m_list->GetItemPanel(0)->width(), rowWidth) << c.rows;
        }
    }
}

TEST_F(ListView, HeaderColumnsLineUpWithRowsEitherWay) {
    CountingAdapter adapter(3);
    m_list->SetAdapter(&adapter);
    SWindow* header = m_main.FindChildByName(QStringLiteral("header_lv"));
    auto edges = [&](SWindow* box) {
        std::vector<int> xs;
        for (SWindow* cell : box->ChildWindows()) {
            xs.push_back(cell->mapTo(m_list->parentWidget(), QPoint(0, 0)).x());
        }
        return xs;
    };
    auto rowBox = [&] { return m_list->GetItemPanel(0)->ChildWindows().front(); };
    EXPECT_EQ(edges(header), edges(rowBox()));

    // With the bar, the header ends 1 px early and pads 13 px, as the main window fits it.
    adapter.SetCount(300);
    adapter.NotifyDataSetChanged();
    header->SetAttribute(QStringLiteral("pos"), QStringLiteral("0,[0,-1,[40"));
    header->SetAttribute(QStringLiteral("padding"), QStringLiteral("0,0,13,0"));
    EXPECT_EQ(edges(header), edges(rowBox()));
}

TEST_F(ListView, RecycledRowsKeepOneSubscriptionAndTheirPosition) {
    CountingAdapter adapter(1000);
    m_list->SetAdapter(&adapter);
    for (int i = 0; i < 5; ++i) {
        m_list->SetScrollPos(true, 41 * 100 * i);
        adapter.NotifyDataSetChanged();
    }
    m_list->SetScrollPos(true, 41 * 300);
    SWindow* remove = m_list->GetItemPanel(302)->FindChildByName(QStringLiteral("btn_remove"));
    QTest::mouseClick(remove, Qt::LeftButton, {}, remove->rect().center());
    ASSERT_EQ(adapter.removed, std::vector<int>{302});
    EXPECT_EQ(m_main.CountEvents(EventCmd, QStringLiteral("btn_remove")), 0);
    // Rows are not children of the window for lookups from outside.
    EXPECT_EQ(m_main.FindChildByName(QStringLiteral("btn_remove")), nullptr);
}

TEST_F(ListView, WheelAndSelection) {
    CountingAdapter adapter(100);
    m_list->SetAdapter(&adapter);
    const QPointF at(100, 100);
    QWheelEvent wheel(at, m_list->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(m_list, &wheel);
    EXPECT_EQ(m_list->GetScrollPos(true), 3 * 41);
    SItemPanel* row = m_list->GetItemPanel(5);
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(300, 20));
    EXPECT_EQ(m_list->GetSel(), 5);
    // The selected row shows the selection colour.
    EXPECT_EQ(row->grab().toImage().pixelColor(QPoint(100, 3)), QColor(0xce, 0xef, 0xff));
}

TEST_F(ListView, AdapterMayDieFirst) {
    {
        CountingAdapter adapter(50);
        m_list->SetAdapter(&adapter);
    }
    EXPECT_EQ(m_list->GetAdapter(), nullptr);
    EXPECT_EQ(m_list->GetItemPanel(0), nullptr);
    m_list->SetScrollPos(true, 100);  // nothing to bind, nothing to crash
    auto adapter = std::make_unique<CountingAdapter>(5);
    m_list->SetAdapter(adapter.get());
    EXPECT_EQ(RowText(4), QStringLiteral("v1 row 4"));
}

}  // namespace
}  // namespace kit
