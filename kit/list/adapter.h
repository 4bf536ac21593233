#pragma once

#include <QSize>
#include <QString>
#include <vector>

namespace kit {

class SItemPanel;
struct SXmlNode;

/// Told by an adapter when its data changed; the list view is one.
class ILvDataSetObserver {
public:
    virtual ~ILvDataSetObserver() = default;
    /// Every row may have changed: draw them all again from the adapter.
    virtual void OnChanged() = 0;
    /// The data is gone for good.
    virtual void OnInvalidated() = 0;
    /// The adapter is being destroyed: forget it.
    virtual void OnAdapterDestroyed() = 0;
};

/// The data source of a list view. The view asks only for the rows it shows, and binds a
/// row window to a position whenever that row window is to show the position: row windows are
/// recycled, so a binding must set every field, every time.
class ILvAdapter {
public:
    virtual ~ILvAdapter() = default;

    virtual void RegisterDataSetObserver(ILvDataSetObserver* observer) = 0;
    virtual void UnregisterDataSetObserver(ILvDataSetObserver* observer) = 0;
    /// The number of rows.
    virtual int GetCount() = 0;
    /// Fills `row` for `position` (0 <= position < GetCount()). A fresh row window has no
    /// children yet: build them with row->InitFromXml(itemTemplate).
    virtual void BindRowView(int position, SItemPanel* row, const SXmlNode& itemTemplate) = 0;
    virtual int GetItemViewType(int position) = 0;
    virtual int GetViewTypeCount() = 0;
    /// The size a bound row wants; the view uses the template's fixed row height.
    virtual QSize GetViewDesiredSize(int position, SItemPanel* row, int widthHint) = 0;
    virtual bool IsEmpty() = 0;
    virtual quintptr GetItemData(int position) = 0;
    virtual QString GetItemDesc(int position) = 0;
    /// Called once with the view's item template when the adapter is attached.
    virtual void InitByTemplate(const SXmlNode& itemTemplate) = 0;
};

/// An adapter with the observer chain and the usual defaults: one view type, the row's own
/// desired size, no item data, no description. A data source derives from it and implements
/// GetCount and BindRowView; it calls NotifyDataSetChanged after its data changed.
///
/// The view does not own its adapter. An adapter that dies first detaches itself from every
/// view that shows it.
class SAdapterBase : public ILvAdapter {
public:
    SAdapterBase() = default;
    ~SAdapterBase() override;
    SAdapterBase(const SAdapterBase&) = delete;
    SAdapterBase& operator=(const SAdapterBase&) = delete;

    void RegisterDataSetObserver(ILvDataSetObserver* observer) override;
    void UnregisterDataSetObserver(ILvDataSetObserver* observer) override;
    /// Tells every observer that all rows changed.
    void NotifyDataSetChanged();
    void NotifyDataSetInvalidated();

    int GetItemViewType(int position) override;
    int GetViewTypeCount() override;
    QSize GetViewDesiredSize(int position, SItemPanel* row, int widthHint) override;
    bool IsEmpty() override;
    quintptr GetItemData(int position) override;
    QString GetItemDesc(int position) override;
    void InitByTemplate(const SXmlNode& itemTemplate) override;

private:
    std::vector<ILvDataSetObserver*> m_observers;
};

}  // namespace kit
