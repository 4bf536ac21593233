// A full redraw of the file list after a data-set notification: every row in view is bound
// again and the list is painted. The list is virtualised, so 100,000 rows should cost what
// 1,000 cost; the ratio shows it.
#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include "bench/common/alternated_rounds.h"
#include "bench/kit/bench_support.h"
#include "kit/controls/tabctrl.h"
#include "kit/host/host_wnd.h"
#include "kit/list/item_panel.h"
#include "kit/list/listview.h"

namespace kit::bench {
namespace {

// Fills rows as the main window does: two names, the folder, the state and its icon.
class FileRows : public SAdapterBase {
public:
    explicit FileRows(int count) : m_count(count) {}
    int GetCount() override { return m_count; }
    void BindRowView(int position, SItemPanel* row, const SXmlNode& tmpl) override {
        // A row panel is built from the template only on its first bind; a reused panel keeps its
        // children.
        if (row->GetChildrenCount() == 0) {
            row->InitFromXml(tmpl);
        }
        // The number shifts with the round, so each round changes the text of every row: position
        // 5 in round 2 shows 7.
        const QString number = QString::number(position + m_round);
        // Each field gets the same text as both its window text and its tooltip.
        auto set = [row](const char* name, const QString& text) {
            SWindow* w = row->FindChildByName(QString::fromLatin1(name));
            w->SetWindowText(text);
            w->SetToolTipText(text);
        };
        set("oldfilename", QStringLiteral("IMG_2023_") + number + QStringLiteral(".jpg"));
        set("newfilename", QStringLiteral("旅行_") + number + QStringLiteral(".jpg"));
        set("filepath", QStringLiteral("/home/user/图片/2023年 旅行照片"));
        SWindow* icon = row->FindChildByName(QStringLiteral("rename_img"));
        // One value in three shows the failed state: (position + round) = 6 gives the false skin
        // and the "file exists" text.
        const bool done = (position + m_round) % 3 != 0;
        icon->SetAttribute(QStringLiteral("skin"), done ? QStringLiteral("_skin.img_rename_true")
                                                        : QStringLiteral("_skin.img_rename_false"));
        icon->SetAttribute(QStringLiteral("show"), QStringLiteral("1"));
        row->FindChildByName(QStringLiteral("renamestate"))
            ->SetWindowText(done ? QStringLiteral("重命名成功") : QStringLiteral("文件已存在"));
    }
    // Called before each notification, so the rebind always has new text to set.
    void NextRound() { ++m_round; }

private:
    int m_count;
    int m_round = 0;
};

struct Figures {
    double redrawMs;
    double notifyMs;
    double scrollMs;
};

// Each call builds a new main window, so one measure's windows and rows never carry over to the
// next.
Figures Measure(int rows, int rounds) {
    SHostWnd main(QStringLiteral("LAYOUT:XML_MAINWND"));
    main.Create();
    main.show();
    QCoreApplication::processEvents();
    // Tab 1 is selected before the list is found and measured.
    main.FindChildByName2<STabCtrl>(QStringLiteral("tab_main"))->SetCurSel(1);
    auto* list = main.FindChildByName2<SListView>(QStringLiteral("lv_test1"));
    FileRows adapter(rows);
    list->SetAdapter(&adapter);
    // The list is scrolled half-way down at 41 units a row, for example to 20,500 for 1,000 rows.
    list->SetScrollPos(true, 41 * (rows / 2));
    // Painting goes into an image the size of the list, not to the screen.
    QImage canvas(list->size(), QImage::Format_ARGB32_Premultiplied);
    auto paint = [&] {
        QPainter painter(&canvas);
        list->render(&painter);
    };
    Figures f{};
    f.redrawMs = MsPerRound(rounds, [&] {
        adapter.NextRound();
        adapter.NotifyDataSetChanged();
        paint();
    });
    f.notifyMs = MsPerRound(rounds, [&] {
        adapter.NextRound();
        adapter.NotifyDataSetChanged();
    });
    // The scroll position cycles through 50 values of 450 units each, from 450 up to 22,050, then
    // back to 0 when page reaches 50.
    int page = 0;
    f.scrollMs = MsPerRound(rounds, [&] {
        list->SetScrollPos(true, 450 * (++page % 50));
        paint();
    });
    // Detaches the adapter, which lives on this stack frame, before it is destroyed on return.
    list->SetAdapter(nullptr);
    return f;
}

}  // namespace

void RunListBench(const Options& options) {
    const int rounds = options.quick ? 3 : 200;
    const int baseRows = options.quick ? 100 : 1000;
    const int manyRows = options.quick ? 1000 : 100000;
    // Alternated rounds of the two sizes, the larger twice a round for the A/A figure; each
    // measure's redraw is its value, its notification and scroll are noted beside it.
    qm::bench::AlternatedRounds measures;
    // Only the redraw time is the round's value; the notify and scroll times are noted under names
    // such as "many_notify".
    const auto measure = [&](const std::string& name, int rows) {
        const Figures f = Measure(rows, rounds);
        measures.note(name + "_notify", f.notifyMs);
        measures.note(name + "_scroll", f.scrollMs);
        return f.redrawMs;
    };
    measures.add("base", [&] { return measure("base", baseRows); });
    measures.add("many", [&] { return measure("many", manyRows); });
    measures.add("many_again", [&] { return measure("many_again", manyRows); });
    // A quick run has a single round.
    measures.run(options.quick ? 1 : qm::bench::kLeastRounds);
    const std::string b = std::to_string(baseRows);
    const std::string m = std::to_string(manyRows);
    PrintValue("list_redraw_after_notify_" + b + "_rows", measures.median("base"), "ms");
    PrintValue("list_redraw_after_notify_" + m + "_rows", measures.median("many"), "ms");
    qm::bench::PrintComparison(measures, "list_redraw_after_notify_" + m + "_vs_" + b, "many",
                               "many_again", "base");
    PrintValue("list_notify_rebind_" + m + "_rows", measures.median("many_notify"), "ms");
    PrintValue("list_scroll_page_and_paint_" + m + "_rows", measures.median("many_scroll"), "ms");
    // This comparison uses the noted scroll figures of the three measures, not their redraw
    // values.
    qm::bench::PrintComparison(measures, "list_scroll_page_and_paint_" + m + "_vs_" + b,
                               "many_scroll", "many_again_scroll", "base_scroll");
}

}  // namespace kit::bench
