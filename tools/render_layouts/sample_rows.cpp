/*
 * Supplies fixed rows for rendering the list page. SampleRows builds five hand-written rows and
 * pads them with generated ones up to a count. SampleAdapter::BindRowView fills each row panel
 * from them: old and new names, folder, state icon and state text. The busy flag chooses the text
 * shown for rows that have no state.
 */
#include "tools/render_layouts/sample_rows.h"

#include "kit/list/item_panel.h"
#include "ui/i18n/translated_text.h"

namespace render {

// State texts as the program's list shows them, in the interface's language.
static QString StateText(const QString& source) {
    // State texts go through the "state" context, so the list shows them in the interface
    // language.
    return qm::TranslatedText("state", source);
}

void SampleAdapter::BindRowView(int position, kit::SItemPanel* row, const kit::SXmlNode& tmpl) {
    // A panel that already has children is reused as it is; only an empty one is built from the
    // template.
    if (row->GetChildrenCount() == 0) {
        row->InitFromXml(tmpl);
    }
    // The position maps straight to an index in m_rows.
    const SampleRow& r = m_rows[static_cast<size_t>(position)];
    // The extension "." stands for none: README with "." shows as README, while other rows show
    // base plus extension, such as 旅行_001.jpg.
    auto name = [](const QString& base, const QString& ext) {
        return ext == QLatin1String(".") ? base : base + ext;
    };
    // Names and folder also become tooltips; the state text does not.
    auto set = [row](const char* control, const QString& text, bool tip) {
        if (kit::SWindow* w = row->FindChildByName(QString::fromLatin1(control))) {
            w->SetWindowText(text);
            if (tip) {
                w->SetToolTipText(text);
            }
        }
    };
    set("oldfilename", name(r.oldName, r.oldExt), true);
    set("newfilename", name(r.newName, r.newExt), true);
    set("filepath", r.folder, true);
    kit::SWindow* icon = row->FindChildByName(QStringLiteral("rename_img"));
    // Only the exact text 重命名成功 selects the true skin. Any other non-empty state, such as the
    // file-exists row, gets the false skin.
    if (!r.state.isEmpty()) {
        icon->SetAttribute(QStringLiteral("skin"), r.state == QStringLiteral("重命名成功")
                                                       ? QStringLiteral("_skin.img_rename_true")
                                                       : QStringLiteral("_skin.img_rename_false"));
        icon->SetAttribute(QStringLiteral("show"), QStringLiteral("1"));
        set("renamestate", StateText(r.state), false);
    } else {
        // Rows without a state hide the icon and show the busy or pending text; the leading space
        // is part of the source text.
        icon->SetAttribute(QStringLiteral("show"), QStringLiteral("0"));
        set("renamestate",
            StateText(m_busy ? QStringLiteral(" 更名中") : QStringLiteral(" 待操作")), false);
    }
}

std::vector<SampleRow> SampleRows(int count) {
    const QString folder = QStringLiteral("/home/user/图片/2023年 旅行照片");
    std::vector<SampleRow> rows = {
        {QStringLiteral("IMG_20230701_101502"), QStringLiteral(".jpg"), QStringLiteral("旅行_001"),
         QStringLiteral(".jpg"), folder, QStringLiteral("重命名成功")},
        {QStringLiteral("IMG_20230701_101533"), QStringLiteral(".jpg"), QStringLiteral("旅行_002"),
         QStringLiteral(".jpg"), folder, QStringLiteral("重命名成功")},
        {QStringLiteral("会议纪要（最终版）"), QStringLiteral(".docx"), QStringLiteral("旅行_003"),
         QStringLiteral(".docx"), QStringLiteral("/home/user/文档"), QStringLiteral("文件已存在")},
        {QStringLiteral("README"), QStringLiteral("."), QStringLiteral("旅行_004"),
         QStringLiteral("."), QStringLiteral("/home/user/项目"), QString()},
        {QStringLiteral("一个非常非常长的文件名会被省略号截断显示"), QStringLiteral(".txt"),
         QStringLiteral("旅行_005"), QStringLiteral(".txt"), folder, QString()},
    };
    // Generation starts after the five fixed rows, so a count of five or less still yields all
    // five. With 200, i runs from 5 to 199, producing DSC_4005 to DSC_4199 renamed 旅行_006 to
    // 旅行_200, zero-padded to three digits.
    for (int i = static_cast<int>(rows.size()); i < count; ++i) {
        rows.push_back({QStringLiteral("DSC_%1").arg(4000 + i), QStringLiteral(".png"),
                        QStringLiteral("旅行_%1").arg(i + 1, 3, 10, QLatin1Char('0')),
                        QStringLiteral(".png"), folder, QString()});
    }
    return rows;
}

}  // namespace render
