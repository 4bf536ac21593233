#pragma once

#include <QString>
#include <vector>

#include "kit/list/adapter.h"

namespace render {

/// One row of the sample file list the renderer shows.
struct SampleRow {
    QString oldName;
    QString oldExt;
    QString newName;
    QString newExt;
    QString folder;
    QString state;  ///< empty: pending
};

/// Fills the list page's rows the way the main window does: names with their extensions,
/// the folder, and the state column with its icon.
class SampleAdapter : public kit::SAdapterBase {
public:
    explicit SampleAdapter(std::vector<SampleRow> rows) : m_rows(std::move(rows)) {}
    int GetCount() override { return static_cast<int>(m_rows.size()); }
    void BindRowView(int position, kit::SItemPanel* row, const kit::SXmlNode& tmpl) override;
    void SetBusy(bool busy) { m_busy = busy; }

private:
    std::vector<SampleRow> m_rows;
    bool m_busy = false;
};

/// A handful of rows in every state, or `count` rows for a list that scrolls.
std::vector<SampleRow> SampleRows(int count = 0);

}  // namespace render
