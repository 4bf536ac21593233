/*
 * Holds an adapter's observer list and the default answers of ILvAdapter. Every notification walks
 * a copy of the list, so an observer may unregister itself from inside its callback without
 * breaking the loop.
 */
#include "kit/list/adapter.h"

#include <algorithm>

#include "kit/list/item_panel.h"

namespace kit {

SAdapterBase::~SAdapterBase() {
    // Observers unregister themselves in OnAdapterDestroyed; work on a copy.
    std::vector<ILvDataSetObserver*> observers = m_observers;
    // Clearing before the calls means that an observer calling UnregisterDataSetObserver from
    // OnAdapterDestroyed finds nothing to erase.
    m_observers.clear();
    for (ILvDataSetObserver* observer : observers) {
        observer->OnAdapterDestroyed();
    }
}

void SAdapterBase::RegisterDataSetObserver(ILvDataSetObserver* observer) {
    // Null and already registered observers are ignored, so each observer is told once per event.
    if (observer &&
        std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end()) {
        m_observers.push_back(observer);
    }
}

void SAdapterBase::UnregisterDataSetObserver(ILvDataSetObserver* observer) {
    std::erase(m_observers, observer);
}

void SAdapterBase::NotifyDataSetChanged() {
    std::vector<ILvDataSetObserver*> observers = m_observers;
    for (ILvDataSetObserver* observer : observers) {
        observer->OnChanged();
    }
}

void SAdapterBase::NotifyDataSetInvalidated() {
    std::vector<ILvDataSetObserver*> observers = m_observers;
    for (ILvDataSetObserver* observer : observers) {
        observer->OnInvalidated();
    }
}

int SAdapterBase::GetItemViewType(int) {
    return 0;
}

int SAdapterBase::GetViewTypeCount() {
    return 1;
}

QSize SAdapterBase::GetViewDesiredSize(int, SItemPanel* row, int widthHint) {
    // Without a row the result is an invalid QSize.
    return row ? row->GetDesiredSize(widthHint) : QSize();
}

bool SAdapterBase::IsEmpty() {
    return GetCount() == 0;
}

quintptr SAdapterBase::GetItemData(int) {
    return 0;
}

QString SAdapterBase::GetItemDesc(int) {
    return QString();
}

void SAdapterBase::InitByTemplate(const SXmlNode&) {}

}  // namespace kit
