#include "AccessKeys.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QShortcutEvent>
#include <QStyle>

MenuAccessKeys::MenuAccessKeys(QWidget* window, QMenuBar* menuBar)
    : QObject(window), window_(window), menuBar_(menuBar)
{
    // Which of the same-letter shortcuts Qt hands the key to changes from
    // press to press, and buttons come and go; watching the shortcut events
    // of the whole application catches the ones meant for this window's
    // buttons whichever way.
    qApp->installEventFilter(this);
}

MenuAccessKeys::~MenuAccessKeys()
{
    qApp->removeEventFilter(this);
}

QMenu* MenuAccessKeys::MenuFor(const QKeySequence& key) const
{
    if (!menuBar_ || !menuBar_->isVisible() || key.isEmpty())
        return nullptr;
    for (QAction* title : menuBar_->actions()) {
        QMenu* menu = title->menu();
        if (menu && title->isVisible() && title->isEnabled() && QKeySequence::mnemonic(title->text()) == key)
            return menu;
    }
    return nullptr;
}

bool MenuAccessKeys::eventFilter(QObject* watched, QEvent* event)
{
    // The receiver first: every event of the application passes here, those
    // posted from other threads included, and only a button's are of
    // interest.
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (!button || !window_ || button->window() != window_)
        return false;
    if (event->type() != QEvent::Shortcut)
        return false;
    QMenu* menu = MenuFor(static_cast<QShortcutEvent*>(event)->key());
    if (!menu)
        return false; // no menu title has the letter: the button takes it
    Open(menu);
    return true;
}

void MenuAccessKeys::Open(QMenu* menu)
{
    // As the menu bar does for its own access key: the menu drops down with
    // its first item selected (a disabled one only where the style allows).
    menuBar_->setActiveAction(menu->menuAction());
    const bool disabledToo = menu->style()->styleHint(QStyle::SH_Menu_AllowActiveAndDisabled, nullptr, menu);
    for (QAction* item : menu->actions()) {
        if (item->isVisible() && !item->isSeparator() && (item->isEnabled() || disabledToo)) {
            menu->setActiveAction(item);
            break;
        }
    }
}
