#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <map>
#include <memory>

class QMimeData;

namespace kit {

class SHostWnd;
class SWindow;

/// Drop effects, as a target reports them.
constexpr unsigned DROPEFFECT_NONE = 0;
constexpr unsigned DROPEFFECT_COPY = 1;
constexpr unsigned DROPEFFECT_MOVE = 2;
constexpr unsigned DROPEFFECT_LINK = 4;
/// Results of a target's calls: S_OK, or S_FALSE for a drop that carried nothing usable.
constexpr long S_OK = 0;
constexpr long S_FALSE = 1;
/// Bits of the key state handed to a target.
constexpr unsigned MK_LBUTTON = 0x1;
constexpr unsigned MK_RBUTTON = 0x2;
constexpr unsigned MK_SHIFT = 0x4;
constexpr unsigned MK_CONTROL = 0x8;

/// The receiving end of drags over one control. `effect` holds the effects the source offers
/// on entry and the effect the target accepts on return; DROPEFFECT_NONE refuses the drop.
/// Points are in screen coordinates.
class IDropTarget {
public:
    virtual ~IDropTarget() = default;
    virtual long DragEnter(const QMimeData* data, unsigned keyState, const QPoint& pt,
                           unsigned* effect) = 0;
    virtual long DragOver(unsigned keyState, const QPoint& pt, unsigned* effect) = 0;
    virtual long DragLeave() = 0;
    virtual long Drop(const QMimeData* data, unsigned keyState, const QPoint& pt,
                      unsigned* effect) = 0;
};

/// The dragged data's list of local files and folders, in order. False when the data holds
/// no file list (text, or only remote addresses).
bool QueryDropFiles(const QMimeData* data, QStringList* paths);

/// The drop dispatcher of a host window: it receives the drags over the window's controls and
/// passes each to the target registered for the control under the pointer (or for the
/// nearest registered control that contains it). Over any other place no drop is possible.
/// It holds its targets for as long as their controls live.
class SDropTargetDispatcher : public QObject {
    Q_OBJECT

public:
    explicit SDropTargetDispatcher(SHostWnd* host);
    ~SDropTargetDispatcher() override;

    /// Registers a target for a control of this window; a second registration replaces the
    /// first. Returns false for a control of another window.
    bool RegisterDragDrop(SWindow* control, std::shared_ptr<IDropTarget> target);
    bool RevokeDragDrop(SWindow* control);
    /// The target that a drag at this point of the window would reach, or nullptr.
    IDropTarget* TargetAt(const QPoint& windowPos) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SHostWnd* m_host;
    std::map<QObject*, std::shared_ptr<IDropTarget>> m_targets;
    // The target of the drag in progress: it gets the DragLeave.
    std::shared_ptr<IDropTarget> m_current;
};

}  // namespace kit
