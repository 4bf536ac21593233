/*
 * Turns Qt drag events on registered controls into calls on IDropTarget objects that speak in
 * effect bits and key-state bits. The dispatcher installs itself as an event filter on each
 * registered control. eventFilter maps the pointer to screen coordinates and the offered actions
 * to effect bits, calls the target, then turns the returned effect back into a Qt drop action
 * through Answer. m_current remembers which target took the DragEnter, so that target is the one
 * that later gets DragLeave. QueryDropFiles is a separate helper that targets use to read local
 * paths from the dragged data.
 */
#include "kit/host/drop_target.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QUrl>

#include "kit/controls/window.h"
#include "kit/host/host_wnd.h"

namespace kit {
namespace {

// Builds the mask bit by bit: Copy plus Move offered gives 1 | 2 = 3.
unsigned EffectsOf(Qt::DropActions actions) {
    unsigned effect = DROPEFFECT_NONE;
    if (actions & Qt::CopyAction) {
        effect |= DROPEFFECT_COPY;
    }
    if (actions & Qt::MoveAction) {
        effect |= DROPEFFECT_MOVE;
    }
    if (actions & Qt::LinkAction) {
        effect |= DROPEFFECT_LINK;
    }
    return effect;
}

// When several bits are set, link wins over copy and copy wins over move, so 3 becomes CopyAction.
// An effect of 0 becomes IgnoreAction, which Answer treats as a refusal.
Qt::DropAction ActionOf(unsigned effect) {
    if (effect & DROPEFFECT_LINK) {
        return Qt::LinkAction;
    }
    if (effect & DROPEFFECT_COPY) {
        return Qt::CopyAction;
    }
    if (effect & DROPEFFECT_MOVE) {
        return Qt::MoveAction;
    }
    return Qt::IgnoreAction;
}

// Only the left and right buttons, Shift and Control are reported; other buttons and Alt never
// reach the target.
unsigned KeyStateOf(const QDropEvent* event) {
    unsigned keys = 0;
    if (event->buttons() & Qt::LeftButton) {
        keys |= MK_LBUTTON;
    }
    if (event->buttons() & Qt::RightButton) {
        keys |= MK_RBUTTON;
    }
    if (event->modifiers() & Qt::ShiftModifier) {
        keys |= MK_SHIFT;
    }
    if (event->modifiers() & Qt::ControlModifier) {
        keys |= MK_CONTROL;
    }
    return keys;
}

// Applies the target's answer to the Qt event: an accepted effect becomes the drop action.
void Answer(QDropEvent* event, long result, unsigned effect) {
    Qt::DropAction action = ActionOf(effect);
    // Any result other than S_OK, including S_FALSE, refuses the drop whatever effect came back.
    if (result != S_OK || action == Qt::IgnoreAction) {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

}  // namespace

// Non-file URLs are skipped. On false, *paths is left untouched, and a null paths only tests
// whether any local file is present.
bool QueryDropFiles(const QMimeData* data, QStringList* paths) {
    if (!data || !data->hasUrls()) {
        return false;
    }
    QStringList files;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) {
            files << url.toLocalFile();
        }
    }
    if (files.isEmpty()) {
        return false;
    }
    if (paths) {
        *paths = files;
    }
    return true;
}

SDropTargetDispatcher::SDropTargetDispatcher(SHostWnd* host) : QObject(host), m_host(host) {}

SDropTargetDispatcher::~SDropTargetDispatcher() = default;

bool SDropTargetDispatcher::RegisterDragDrop(SWindow* control,
                                             std::shared_ptr<IDropTarget> target) {
    // The control must sit in this host's top-level window.
    if (!control || !target || control->window() != m_host) {
        return false;
    }
    // The filter and the destroyed hook are added only once per control, so a second registration
    // just swaps the target. The map is keyed by QObject*, so the erase only compares pointers and
    // never dereferences the dying object.
    if (m_targets.find(control) == m_targets.end()) {
        control->installEventFilter(this);
        connect(control, &QObject::destroyed, this,
                [this](QObject* gone) { m_targets.erase(gone); });
    }
    control->setAcceptDrops(true);
    m_targets[control] = std::move(target);
    return true;
}

// Returns false for a control that was never registered.
bool SDropTargetDispatcher::RevokeDragDrop(SWindow* control) {
    auto it = m_targets.find(control);
    if (it == m_targets.end()) {
        return false;
    }
    m_targets.erase(it);
    control->removeEventFilter(this);
    control->setAcceptDrops(false);
    return true;
}

IDropTarget* SDropTargetDispatcher::TargetAt(const QPoint& windowPos) const {
    // Walks from the deepest child under the point up through its parents and stops before the
    // host itself.
    for (QWidget* w = m_host->childAt(windowPos); w && w != m_host; w = w->parentWidget()) {
        auto it = m_targets.find(w);
        if (it != m_targets.end()) {
            return it->second.get();
        }
        // Qt delivers a drag to the nearest widget that accepts drops; one that does without a
        // target of ours (none should) ends the search as Qt would.
        if (w->acceptDrops()) {
            return nullptr;
        }
    }
    return nullptr;
}

bool SDropTargetDispatcher::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::DragLeave &&
        type != QEvent::Drop) {
        return false;
    }
    auto it = m_targets.find(watched);
    if (it == m_targets.end()) {
        return false;
    }
    // A local copy keeps the target alive even if its own callback revokes the registration.
    std::shared_ptr<IDropTarget> target = it->second;
    auto* widget = static_cast<QWidget*>(watched);
    // DragLeave goes to the target that took the enter, not to the watched control's target.
    // Returning true keeps the control's own drag handlers from seeing the event.
    if (type == QEvent::DragLeave) {
        if (m_current) {
            m_current->DragLeave();
            m_current.reset();
        }
        return true;
    }
    auto* drop = static_cast<QDropEvent*>(event);
    // The event position is relative to the widget, but targets expect screen points.
    const QPoint global = widget->mapToGlobal(drop->position().toPoint());
    unsigned effect = EffectsOf(drop->possibleActions());
    long result = S_OK;
    if (type == QEvent::DragEnter) {
        // An enter on a new control while another target still holds the drag closes the old
        // target first.
        if (m_current && m_current != target) {
            m_current->DragLeave();
        }
        m_current = target;
        result = target->DragEnter(drop->mimeData(), KeyStateOf(drop), global, &effect);
    } else if (type == QEvent::DragMove) {
        result = target->DragOver(KeyStateOf(drop), global, &effect);
    } else {
        // m_current is cleared before Drop so that no DragLeave follows a completed drop.
        m_current.reset();
        result = target->Drop(drop->mimeData(), KeyStateOf(drop), global, &effect);
    }
    Answer(drop, result, effect);
    return true;
}

}  // namespace kit
