/*
 * Maps the Dialogs requests onto Qt's modal dialogs. Each method builds a QMessageBox, QFileDialog
 * or QPrintDialog on the stack, runs it with exec, and turns its result back into an Answer, a
 * file path or a bool. The open and save dialogs share QtFilter, which rewrites the programs'
 * pipe-separated filter into Qt's ";;" form, and Suffix, which reduces the default extension to
 * the bare suffix Qt expects.
 */
#include "Dialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QStringList>

Dialogs::Answer QtDialogs::ShowMessage(QWidget* parent, const QString& text, const QString& caption,
                                       Buttons buttons, Icon icon, DefaultButton defaultButton)
{
    QMessageBox box(parent);
    box.setWindowTitle(caption);
    box.setText(text);
    switch (icon) {
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    case Icon::Error: box.setIcon(QMessageBox::Critical); break;
    }
    switch (buttons) {
    case Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case Buttons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    // The decline button is Cancel when the box has one and No otherwise: OkCancel and YesNoCancel
    // get Cancel, and YesNo gets No. Ok alone has neither, so box.button returns null and the
    // usual default stays.
    if (defaultButton == DefaultButton::Cancel) {
        const QMessageBox::StandardButton decline =
            (box.standardButtons() & QMessageBox::Cancel) ? QMessageBox::Cancel : QMessageBox::No;
        if (box.button(decline))
            box.setDefaultButton(decline);
    }
    // Any result other than Ok, Yes or No, such as closing the box with Escape, is reported as
    // Cancel.
    switch (box.exec()) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::Cancel;
    }
}

QString QtDialogs::QtFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Parts are taken in description and pattern pairs, and a trailing description without a
    // pattern is skipped. "Programming Files (*.mem)|*.mem" gives one pair; its description
    // already has "(", so it is kept as it is.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        // Qt separates patterns inside the parentheses with spaces, so "*.a;*.b" becomes "*.a
        // *.b".
        const QString patterns = parts[i + 1].trimmed().replace(QLatin1Char(';'), QLatin1Char(' '));
        out << (description.contains(QLatin1Char('('))
                    ? description
                    : QStringLiteral("%1 (%2)").arg(description, patterns));
    }
    return out.join(QStringLiteral(";;"));
}

namespace {
QString Suffix(const QString& defaultExtension)
{
    QString s = defaultExtension;
    // Every leading '*' and '.' is stripped, so "*.mem" becomes "mem". An empty extension stays
    // empty, and then no suffix is added.
    while (s.startsWith(QLatin1Char('*')) || s.startsWith(QLatin1Char('.')))
        s.remove(0, 1);
    return s;
}
} // namespace

QString QtDialogs::OpenFile(QWidget* parent, const FileRequest& request)
{
    QFileDialog dialog(parent, request.title, QString(), QtFilter(request.filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // With mustExist off, the open dialog also accepts a name that does not exist yet.
    dialog.setFileMode(request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setDefaultSuffix(Suffix(request.defaultExtension));
    if (!request.initialPath.isEmpty())
        dialog.selectFile(request.initialPath);
    // Cancelling, or accepting with nothing selected, gives the empty string that callers read as
    // a cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QString QtDialogs::SaveFile(QWidget* parent, const FileRequest& request)
{
    QFileDialog dialog(parent, request.title, QString(), QtFilter(request.filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Qt's option is the inverse of confirmOverwrite.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    dialog.setDefaultSuffix(Suffix(request.defaultExtension));
    if (!request.initialPath.isEmpty())
        dialog.selectFile(request.initialPath);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

bool QtDialogs::ChoosePrinter(QWidget* parent, QPrinter& printer)
{
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}
