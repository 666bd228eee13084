#pragma once

#include <QObject>
#include <QPointer>

class QAction;
class QKeySequence;
class QMenu;
class QMenuBar;
class QWidget;

// Access keys as on Windows. Qt registers the "&" letter of every menu title
// and of every button caption as one shortcut of the window, so where a menu
// title and a button share a letter (the "&File" menu and "Read &from File")
// Alt+letter is ambiguous and only moves the focus. Here Alt+letter opens
// the menu whose title has that letter; a button's access key still works
// where no menu title has its letter. Captions keep their "&".
//
// Give a window with a menu bar one of these; it covers the buttons the
// window has now and gets later.
class MenuAccessKeys : public QObject {
    Q_OBJECT
public:
    MenuAccessKeys(QWidget* window, QMenuBar* menuBar);
    ~MenuAccessKeys() override;

    // The visible, enabled menu of the bar whose title has key as its access
    // key, or null.
    QMenu* MenuFor(const QKeySequence& key) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Open(QMenu* menu);

    QPointer<QWidget> window_;
    QPointer<QMenuBar> menuBar_;
};
