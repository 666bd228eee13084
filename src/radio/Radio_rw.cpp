/*
 * Runs image transfers behind a modal progress window. RunModalTransfer arms the window's cancel
 * event, starts the ImageTransfer worker, keeps the window modal until it closes and then joins
 * the worker. TransferImageOperation sets the caption, range and action text, and HandleMessage
 * feeds the worker's progress and outcome messages into the window. The window's cancel path sets
 * the shared event, which the worker checks before each block.
 */
#include "Radio_rw.h"

#include "platform/Event.h"
#include "platform/WindowMessages.h"
#include "radio/Programmer.h"
#include "ui_Transferprogress.h"

#include <QCoreApplication>

#include <algorithm>

// Cancel goes through reject, so the button, Escape and the close box all set the cancel event the
// same way.
TransferProgressWindow::TransferProgressWindow(const QString& restCaption, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TransferProgressForm>())
{
    ui_->setupUi(this);
    setWindowTitle(restCaption);
    setModal(true);
    connect(ui_->btnCancel, &QPushButton::clicked, this, &TransferProgressWindow::btnCancelClick);
}

TransferProgressWindow::~TransferProgressWindow() = default;

void TransferProgressWindow::SetRange(int minimum, int maximum)
{
    ui_->gaugeProgress->setRange(minimum, maximum);
}

// Example: with a range of 0-8191, the last block posts 8192 and the gauge shows 8191.
void TransferProgressWindow::SetPosition(int position)
{
    // The last block reports the address after the range; the gauge shows
    // it as full.
    ui_->gaugeProgress->setValue(std::clamp(position, ui_->gaugeProgress->minimum(), ui_->gaugeProgress->maximum()));
}

void TransferProgressWindow::SetRunning()
{
    ui_->btnCancel->setText(QStringLiteral("Cancel"));
}

void TransferProgressWindow::SetStopped()
{
    // Shown once the worker has ended with a failure. Pressing it still goes through reject and
    // sets the cancel event, which the next RunModalTransfer clears.
    ui_->btnCancel->setText(QStringLiteral("Close"));
}

void TransferProgressWindow::SetAction(const QString& text)
{
    ui_->lblAction->setText(text);
}

void TransferProgressWindow::btnCancelClick()
{
    reject();
}

// cancel_ stays null until SetCancelEvent is called. The window closes whether or not the worker
// has stopped yet.
void TransferProgressWindow::reject()
{
    // Escape and the window's close box cancel too: the worker must not run
    // on unseen.
    if (cancel_ != nullptr)
        cancel_->Set();
    QDialog::reject();
}

TfrmReadWrite::TfrmReadWrite(QWidget* parent)
    : TransferProgressWindow(QStringLiteral("Reading / writing to radio"), parent)
{
    setObjectName(QStringLiteral("TfrmReadWrite"));
    Form().lblAction->setWordWrap(true);
}

void TfrmReadWrite::showEvent(QShowEvent* event)
{
    // Each show starts the gauge at its minimum.
    SetPosition(0);
    TransferProgressWindow::showEvent(event);
}

bool RunModalTransfer(ImageTransfer& transfer, TransferProgressWindow& window, Event& cancel, ImageBlocks& image,
                      bool write, int first, int last, QObject* notify)
{
    // Cleared before Start because the worker checks the event before every block, and a stale set
    // would stop it before the first block.
    cancel.Reset();
    window.SetCancelEvent(&cancel);
    transfer.Start(image, write, first, last, notify);
    // exec runs the event loop, so the worker's posted messages reach notify while this waits.
    window.exec();
    const bool success = transfer.Wait();
    QCoreApplication::sendPostedEvents(notify, transfer.Message());
    return success;
}

// The telemetry transfer opens its own session; for PMR the caller has already opened it.
TransferImageOperation::TransferImageOperation(Deliverable deliverable, TRadio& radio, Event& cancel,
                                               TransferProgressWindow& window, QObject* mainWindow)
    : deliverable_(deliverable),
      cancel_(cancel),
      window_(window),
      mainWindow_(mainWindow),
      transfer_(radio, cancel, deliverable == Deliverable::Telemetry)
{
}

bool TransferImageOperation::Run(ImageBlocks& image, bool write, int first, int last)
{
    writing_ = write;
    QString caption = write ? QStringLiteral("Writing to Radio") : QStringLiteral("Reading from Radio");
    // Example: last 8191 gives (8191 + 1) / 1024 = 8, which makes the caption "Reading from Radio
    // (8kB)".
    if (deliverable_ == Deliverable::Pmr)
        caption += QStringLiteral(" (%1kB)").arg((last + 1) / 1024);
    window_.setWindowTitle(caption);
    window_.SetRange(first, last);
    window_.SetRunning();
    window_.SetAction(write ? QStringLiteral("Writing to radio...") : QStringLiteral("Reading from radio..."));
    if (deliverable_ == Deliverable::Pmr)
        window_.SetPosition(0);

    return RunModalTransfer(transfer_, window_, cancel_, image, write, first, last, mainWindow_);
}

bool TransferImageOperation::HandleMessage(const WindowMessageEvent& message)
{
    // A wParam of 0 is a progress report carrying the next address, and the transfer goes on.
    if (message.WParam() == 0) {
        window_.SetPosition(static_cast<int>(message.LParam()));
        return false;
    }
    // On failure the window stays open, showing the error and a Close button for the user.
    window_.SetStopped();
    if (message.LParam() == ImageTransfer::Failed) {
        window_.SetAction(QString::fromUtf8(writing_ ? ProgrammerText::kWriteFailed : ProgrammerText::kReadFailed));
        return false;
    }
    // Completed or Cancelled: the window is accepted and the transfer is reported as ended.
    window_.accept();
    return true;
}
