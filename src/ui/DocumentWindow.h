#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class Dialogs;
class QAction;
class QMainWindow;
class QMenu;

// What a desktop user expects of a window that holds a document, added to
// a main window beside its own commands and texts: a "Recent Files" list
// (the last 8) in the File menu, a .mem file dropped on the window, Ctrl+O
// and Ctrl+S on Read from File and Write to File, a question before a close
// would lose changes that went neither to a file nor to a radio, and the
// window centred on its screen when it first shows.
class DocumentWindow : public QObject {
    Q_OBJECT
public:
    static constexpr int kRecentCount = 8;
    static constexpr const char* kCloseQuestion = "The configuration has changes that are not saved.\nClose anyway?";

    struct Hooks {
        // The Read from File sequence without its file dialog.
        std::function<void(const QString&)> open;
        // The configuration as it stands.
        std::function<QByteArray()> image;
    };

    // recentKey: the settings key of the list ("\Zyn\Ql4100P\Recent").
    // The Recent Files menu goes into fileMenu before insertBefore.
    DocumentWindow(QMainWindow* window, Dialogs& dialogs, QMenu* fileMenu, QAction* insertBefore,
                   QAction* openAction, QAction* saveAction, QString recentKey, Hooks hooks);

    QStringList RecentFiles() const { return recent_; }
    QMenu* RecentMenu() const { return recentMenu_; }
    // A file read or written: first in the list.
    void AddRecent(const QString& path);
    // The configuration as it now stands is in a file or a radio.
    void MarkSaved();
    bool HasUnsavedChanges() const;
    // For the window's close: true when it may close (the user was asked
    // when changes would be lost).
    bool ConfirmClose();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadRecent();
    void SaveRecent() const;
    void RebuildMenu();

    QMainWindow* window_;
    Dialogs& dialogs_;
    QMenu* recentMenu_ = nullptr;
    QString recentKey_;
    Hooks hooks_;
    QStringList recent_;
    QByteArray saved_;
    bool centred_ = false;
};
