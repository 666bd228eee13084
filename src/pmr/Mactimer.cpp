/*
 * Edits four group-channel timers held in the radio image. FormShow copies the whole image into
 * snapshot_, loads the timer settings and sets the four scroll bars, whose moves update the labels
 * beside them. OKBtnClick stores the bar values back into the image and accepts; done, reached by
 * every way of closing, lets the snapshot keep the image when accepted and restore it otherwise.
 */
#include "Mactimer.h"

#include "pmr/OptionsFields.h"
#include "ui_Mactimer.h"

#include <QShowEvent>

namespace pmr {

TfrmMacTimers::TfrmMacTimers(PmrImage& image, QWidget* parent)
    : QDialog(parent), image_(image), ui_(std::make_unique<Ui::TfrmMacTimers>())
{
    ui_->setupUi(this);
    for (QScrollBar* bar : {ui_->hsbMacIgnoreTime, ui_->hsbMacHoldTime, ui_->hsbMacResetRssi, ui_->hsbRssiLet})
        connect(bar, &QScrollBar::valueChanged, this, &TfrmMacTimers::UpdateLabels);
    connect(ui_->OKBtn, &QPushButton::clicked, this, &TfrmMacTimers::OKBtnClick);
    connect(ui_->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmMacTimers::~TfrmMacTimers() = default;

void TfrmMacTimers::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TfrmMacTimers::FormShow()
{
    // The snapshot covers every byte of the image, from address 0 to the last.
    snapshot_.Take(image_.Buffer(), {{0, EEbuffer::kImageSize - 1}});
    const MacTimers s = MacTimers::Load(image_.Buffer());
    ui_->hsbMacIgnoreTime->setValue(s.ignoreSeconds);
    ui_->hsbMacHoldTime->setValue(s.holdSeconds);
    ui_->hsbMacResetRssi->setValue(s.resetRssiSeconds);
    ui_->hsbRssiLet->setValue(s.linkEstablishTens);
    UpdateLabels();
}

void TfrmMacTimers::UpdateLabels()
{
    ui_->lblMacIgnoreTime->setText(QStringLiteral("%1s").arg(ui_->hsbMacIgnoreTime->value()));
    ui_->lblMacHoldTime->setText(QStringLiteral("%1s").arg(ui_->hsbMacHoldTime->value()));
    ui_->lblMacResetRssi->setText(QStringLiteral("%1s").arg(ui_->hsbMacResetRssi->value()));
    // This bar counts tens of milliseconds: a value of 25 shows as 250ms.
    ui_->lblRssiLet->setText(QStringLiteral("%1ms").arg(ui_->hsbRssiLet->value() * 10));
}

void TfrmMacTimers::OKBtnClick()
{
    MacTimers s;
    s.ignoreSeconds = ui_->hsbMacIgnoreTime->value();
    s.holdSeconds = ui_->hsbMacHoldTime->value();
    s.resetRssiSeconds = ui_->hsbMacResetRssi->value();
    s.linkEstablishTens = ui_->hsbRssiLet->value();
    s.Store(image_.Buffer());
    accept();
}

// OK stores before accept(), so done sees Accepted and the stored values stay; Cancel, Esc and the
// close box all arrive here with another result.
void TfrmMacTimers::done(int result)
{
    snapshot_.Settle(image_.Buffer(), result == QDialog::Accepted);
    QDialog::done(result);
}

} // namespace pmr
