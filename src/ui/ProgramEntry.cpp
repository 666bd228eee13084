/*
 * Starts one of the programs under a single-instance guard and keeps this copy's application title
 * in a function-local static that ApplicationTitle() returns. RunProgram sets the title before it
 * searches or listens, so the name a copy hides behind or answers to is in place first.
 */
#include "ProgramEntry.h"

#include "platform/SingleInstance.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QWidget>

namespace {
QString& TitleOfThisCopy()
{
    static QString title;
    return title;
}
} // namespace

QString ApplicationTitle()
{
    return TitleOfThisCopy();
}

int RunProgram(Dialogs& dialogs, const ProgramTitles& titles,
               const std::function<std::unique_ptr<QWidget>()>& createMainWindow, bool runEventLoop)
{
    SingleInstance instance;
    if (!instance.TryAcquire()) {
        dialogs.Message(nullptr, QStringLiteral("The program is already running"), titles.messageCaption,
                        Dialogs::Buttons::Ok, Dialogs::Icon::None);
        TitleOfThisCopy() = titles.renamedTitle;
        SingleInstance::RequestBringForward(titles.title);
        return 0;
    }

    TitleOfThisCopy() = titles.title;
    std::unique_ptr<QWidget> mainWindow = createMainWindow();
    QWidget* window = mainWindow.get();
    // The listener raises the window through a raw pointer; it serves only while mainWindow lives,
    // which is until RunProgram returns.
    instance.Listen(ApplicationTitle(), [window] {
        window->showNormal();
        window->raise();
        window->activateWindow();
    });
    mainWindow->show();
    if (!runEventLoop)
        return 0;
    return QApplication::exec();
}
