// The main window's place on the desktop: where it opens (inside the screen, at the size it
// had), what it remembers when it closes, and its keyboard shortcuts.
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <string>

#include "kit/host/screen_fit.h"
#include "services/settings/settings.h"
#include "ui/main_dlg.h"

namespace qm {
namespace {

// The remembered normal geometry, in layout terms (the shadow included), beside "frameState".
const wchar_t* const kGeometryKeys[] = {L"frameLeft", L"frameTop", L"frameWidth", L"frameHeight"};

bool ReadInt(const wchar_t* key, int& out) {
    bool ok = false;
    const int value = QString::fromStdWString(ReadSetting(key)).toInt(&ok);
    if (ok) {
        out = value;
    }
    return ok;
}

QRect RememberedGeometry() {
    int values[4] = {};
    for (int i = 0; i < 4; ++i) {
        if (!ReadInt(kGeometryKeys[i], values[i])) {
            return {};
        }
    }
    // A damaged file gives no geometry rather than a window of a million pixels.
    if (values[2] <= 0 || values[3] <= 0 || values[2] > 100000 || values[3] > 100000) {
        return {};
    }
    return QRect(values[0], values[1], values[2], values[3]);
}

}  // namespace

void CMainDlg::PlaceOnScreen() {
    kit::SPlacementRequest request;
    for (QScreen* screen : QGuiApplication::screens()) {
        request.screens << screen->availableGeometry();
    }
    request.pointer = QCursor::pos();
    const int inset = FrameInset();
    const QMargins cut(inset, inset, inset, inset);
    request.size = size();
    request.minimum = minimumSize();
    const QRect remembered = RememberedGeometry();
    if (!remembered.isEmpty()) {
        request.remembered = remembered.marginsRemoved(cut);
    }
    setGeometry(kit::PlaceOnScreen(request));
}

void CMainDlg::RememberPlacement() {
    const QRect r = NormalLayoutGeometry();
    if (r.isEmpty()) {
        return;
    }
    const int values[4] = {r.x(), r.y(), r.width(), r.height()};
    for (int i = 0; i < 4; ++i) {
        WriteSetting(kGeometryKeys[i], std::to_wstring(values[i]));
    }
}

void CMainDlg::InstallShortcuts() {
    struct Binding {
        QKeySequence keys;
        void (CMainDlg::*action)();
    };
    const Binding bindings[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_O), &CMainDlg::AddFiles},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O), &CMainDlg::AddFolder},
        {QKeySequence(Qt::CTRL | Qt::Key_Delete), &CMainDlg::ClearList},
        {QKeySequence(Qt::CTRL | Qt::Key_Return), &CMainDlg::OnRenameClicked},
        {QKeySequence(Qt::CTRL | Qt::Key_Enter), &CMainDlg::OnRenameClicked},
        {QKeySequence(Qt::Key_F5), &CMainDlg::RefreshList},
    };
    for (const Binding& binding : bindings) {
        auto* shortcut = new QShortcut(binding.keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, binding.action);
    }
}

}  // namespace qm
