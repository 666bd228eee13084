/*
 * Implements the scripted test dialogs: each call first records what was asked, in a public list
 * or counter, then takes the next answer from its own queue, so message, file and printer answers
 * are used in order and independently of one another. When a queue is empty it falls back: Yes or
 * Ok for messages, an empty path for file dialogs, and false for the printer dialog.
 */
#include "ScriptedDialogs.h"

#include <QPrinter>

Dialogs::Answer ScriptedDialogs::ShowMessage(QWidget*, const QString& text, const QString& caption,
                                             Buttons buttons, Icon icon, DefaultButton defaultButton)
{
    messages.append(Shown{text, caption, buttons, icon, defaultButton});
    if (!answers_.empty()) {
        const Answer a = answers_.front();
        answers_.pop_front();
        return a;
    }
    // With no scripted answer, YesNo and YesNoCancel boxes get Yes and every other kind gets Ok,
    // for example OkCancel answers Ok.
    return (buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel) ? Answer::Yes : Answer::Ok;
}

QString ScriptedDialogs::OpenFile(QWidget*, const FileRequest& request)
{
    fileDialogs.append(FileShown{false, request});
    // OpenFile and SaveFile draw from the one files_ queue, so a path queued for a save is taken
    // by an open that comes first.
    if (files_.empty())
        return QString();
    const QString f = files_.front();
    files_.pop_front();
    return f;
}

QString ScriptedDialogs::SaveFile(QWidget*, const FileRequest& request)
{
    fileDialogs.append(FileShown{true, request});
    if (files_.empty())
        return QString();
    const QString f = files_.front();
    files_.pop_front();
    return f;
}

bool ScriptedDialogs::ChoosePrinter(QWidget* parent, QPrinter& printer)
{
    (void)parent;
    ++printDialogs;
    if (printers_.empty())
        return false;
    // PDF output with a file name makes anything printed through this printer go to that file.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printers_.front());
    printers_.pop_front();
    return true;
}
