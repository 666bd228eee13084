/*
 * Adds document-window behaviour to a QMainWindow as a child QObject that filters the window's
 * events. The constructor sets the Open and Save shortcuts, inserts the Recent Files submenu,
 * loads the list from settings and takes a snapshot of the image. recent_ is read by LoadRecent,
 * stored by SaveRecent and shown by RebuildMenu, and AddRecent runs the last two after each
 * change. Unsaved changes are found by comparing hooks_.image() with saved_, which MarkSaved
 * refreshes. The filter accepts a dropped .mem file, opens it through hooks_.open, and centres the
 * window the first time it shows.
 */
#include "DocumentWindow.h"

#include "platform/Settings.h"
#include "ui/Dialogs.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QUrl>

namespace {

// The one local .mem file a drag carries, if it carries exactly that.
QString DroppedMemFile(const QMimeData* data)
{
    // A drag with no URLs or with several is refused, so only a single file qualifies.
    if (!data || !data->hasUrls() || data->urls().size() != 1)
        return {};
    const QUrl url = data->urls().first();
    if (!url.isLocalFile())
        return {};
    const QString path = url.toLocalFile();
    // The extension check ignores case, so "A.MEM" is accepted.
    return path.endsWith(QLatin1String(".mem"), Qt::CaseInsensitive) ? path : QString();
}

} // namespace

DocumentWindow::DocumentWindow(QMainWindow* window, Dialogs& dialogs, QMenu* fileMenu, QAction* insertBefore,
                               QAction* openAction, QAction* saveAction, QString recentKey, Hooks hooks)
    : QObject(window), window_(window), dialogs_(dialogs), recentKey_(std::move(recentKey)), hooks_(std::move(hooks))
{
    openAction->setShortcut(QKeySequence::Open);
    saveAction->setShortcut(QKeySequence::Save);
    recentMenu_ = new QMenu(QStringLiteral("Rec&ent Files"), window);
    recentMenu_->setObjectName(QStringLiteral("mnuRecentFiles"));
    fileMenu->insertMenu(insertBefore, recentMenu_);
    window->setAcceptDrops(true);
    window->installEventFilter(this);
    LoadRecent();
    RebuildMenu();
    // The snapshot taken here makes a new window count as unchanged. Without an image hook saved_
    // stays empty and HasUnsavedChanges is always false.
    if (hooks_.image)
        saved_ = hooks_.image();
}

void DocumentWindow::LoadRecent()
{
    recent_.clear();
    Settings key(recentKey_);
    // When the key cannot be opened, the list stays empty.
    if (!key.Open(false))
        return;
    // Empty or unreadable entries among File1 to File8 are skipped, so the list has no gaps.
    for (int i = 1; i <= kRecentCount; ++i) {
        QString path;
        if (key.ReadString(QStringLiteral("File%1").arg(i), path) && !path.isEmpty())
            recent_ << path;
    }
}

void DocumentWindow::SaveRecent() const
{
    Settings key(recentKey_);
    if (!key.Open(true))
        return;
    // All eight slots are written, with empty strings past the end, so entries left from a longer
    // list are overwritten.
    for (int i = 1; i <= kRecentCount; ++i)
        key.WriteString(QStringLiteral("File%1").arg(i), i <= recent_.size() ? recent_[i - 1] : QString());
}

void DocumentWindow::RebuildMenu()
{
    recentMenu_->clear();
    for (int i = 0; i < recent_.size(); ++i) {
        const QString path = recent_[i];
        // "&1 name" so the list has keys; the whole path as its tip.
        QAction* a = recentMenu_->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(path).fileName()));
        a->setToolTip(path);
        a->setStatusTip(path);
        // The path is captured by value, so each action keeps its own file; clear() removes the
        // old actions on each rebuild.
        connect(a, &QAction::triggered, this, [this, path] {
            if (hooks_.open)
                hooks_.open(path);
        });
    }
    recentMenu_->setEnabled(!recent_.isEmpty());
}

void DocumentWindow::AddRecent(const QString& path)
{
    // The path is made absolute so the same file reached by a relative path is not listed twice.
    // removeAll followed by prepend moves an existing entry to the front.
    const QString full = QFileInfo(path).absoluteFilePath();
    recent_.removeAll(full);
    recent_.prepend(full);
    while (recent_.size() > kRecentCount)
        recent_.removeLast();
    SaveRecent();
    RebuildMenu();
}

void DocumentWindow::MarkSaved()
{
    if (hooks_.image)
        saved_ = hooks_.image();
}

bool DocumentWindow::HasUnsavedChanges() const
{
    return hooks_.image && hooks_.image() != saved_;
}

bool DocumentWindow::ConfirmClose()
{
    if (!HasUnsavedChanges())
        return true;
    // Only Ok lets the window close. Cancel is the default, so pressing Enter keeps the window
    // open.
    return dialogs_.Message(window_, QString::fromLatin1(kCloseQuestion), window_->windowTitle(),
                            Dialogs::Buttons::OkCancel, Dialogs::Icon::Warning, Dialogs::DefaultButton::Cancel)
        == Dialogs::Answer::Ok;
}

bool DocumentWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_) {
        switch (event->type()) {
        case QEvent::DragEnter: {
            auto* e = static_cast<QDragEnterEvent*>(event);
            // Accepting DragEnter is what lets the Drop arrive. Other drags get the default
            // handling.
            if (!DroppedMemFile(e->mimeData()).isEmpty()) {
                e->acceptProposedAction();
                return true;
            }
            break;
        }
        case QEvent::Drop: {
            auto* e = static_cast<QDropEvent*>(event);
            const QString path = DroppedMemFile(e->mimeData());
            // Without an open hook the drop is left for the default handling.
            if (!path.isEmpty() && hooks_.open) {
                e->acceptProposedAction();
                hooks_.open(path);
                return true;
            }
            break;
        }
        case QEvent::Show:
            // centred_ is set on the first Show only, so a later show keeps the window where the
            // user put it.
            if (!centred_) {
                centred_ = true;
                // A window not yet on a screen is centred on the primary one.
                if (QScreen* screen = window_->screen() ? window_->screen() : QGuiApplication::primaryScreen()) {
                    QRect frame = window_->frameGeometry();
                    frame.moveCenter(screen->availableGeometry().center());
                    window_->move(frame.topLeft());
                }
            }
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
