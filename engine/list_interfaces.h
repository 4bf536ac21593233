#pragma once

namespace qm {

// The window that owns the file list. The list asks it whether a rename run is in progress,
// lets it show the busy notice, and hands it the rename workers' reports.
class IFileListHost {
public:
    virtual ~IFileListHost() = default;

    // True while a rename run is in progress (the main window's busy flag). Read on the main
    // thread only.
    virtual bool busy() const = 0;

    // Tells the user that the list cannot change while a run is in progress.
    virtual void ShowBusyNotice() = 0;

    // One rename worker's report: how many files of its slice it renamed and how many failed.
    // Called on the worker's own thread. The host must handle the report on its main thread and
    // return only after that handling has finished (a synchronous send), so reports arrive one
    // at a time and the worker's writes to its entries are visible to the main thread. When it
    // is called on the main thread itself (a worker that could not get a thread of its own
    // runs there), the host handles the report directly.
    virtual void SendRenameSliceDone(int renamed, int failed) = 0;
};

// Told about clicks on rows and about removed rows (the main window).
class IListItemClickListener {
public:
    virtual ~IListItemClickListener() = default;

    // A row was clicked; returns whether the click was handled.
    virtual bool OnItemClick(int index) = 0;

    // A row was removed: index is the removed row's position, or -1 when the list has just
    // become empty. Returns true.
    virtual bool OnItemRemoved(int index) = 0;
};

// A view of the list's data (the list view). Told that the whole data set changed, after which
// it redraws every row it shows. Called on the main thread.
class IDataSetObserver {
public:
    virtual ~IDataSetObserver() = default;
    virtual void onChanged() = 0;
};

}  // namespace qm
