#pragma once

#include "ui/Dialogs.h"

#include <QList>
#include <QString>
#include <deque>

// Dialogs for tests: records every request (a message box with the button
// Enter would press) and answers from a script.
// A message box without a scripted answer gets its first button (OK or Yes);
// a file dialog without a scripted answer is cancelled.
class ScriptedDialogs : public Dialogs {
public:
    struct Shown {
        QString text;
        QString caption;
        Buttons buttons;
        Icon icon;
        DefaultButton defaultButton;
    };
    struct FileShown {
        bool save;
        FileRequest request;
    };

    QString OpenFile(QWidget* parent, const FileRequest& request) override;
    QString SaveFile(QWidget* parent, const FileRequest& request) override;
    // Without a scripted printer the dialog is cancelled; with one, the
    // printer prints to that PDF file.
    bool ChoosePrinter(QWidget* parent, QPrinter& printer) override;
    void ChoosePdfPrinter(const QString& path) { printers_.push_back(path); }
    int printDialogs = 0;

    void AnswerNext(Answer answer) { answers_.push_back(answer); }
    void ChooseFile(const QString& path) { files_.push_back(path); }

    QList<Shown> messages;
    QList<FileShown> fileDialogs;

protected:
    Answer ShowMessage(QWidget* parent, const QString& text, const QString& caption, Buttons buttons, Icon icon,
                       DefaultButton defaultButton) override;

private:
    std::deque<Answer> answers_;
    std::deque<QString> files_;
    std::deque<QString> printers_;
};
