/*
 * Asks whether a new channel is normal or group. OK accepts and Cancel rejects; each programmatic
 * show resets the pick to Normal Channel with focus on it, and GroupChosen reads the choice after
 * exec returns.
 */
#include "Sel_ch.h"

#include "ui_Sel_ch.h"

#include <QShowEvent>

namespace pmr {

TfrmChannelSelect::TfrmChannelSelect(QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TfrmChannelSelect>())
{
    ui_->setupUi(this);
    adjustSize();
    connect(ui_->OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui_->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmChannelSelect::~TfrmChannelSelect() = default;

void TfrmChannelSelect::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous()) {
        ui_->rbNormalChannel->setChecked(true);
        ui_->rbNormalChannel->setFocus(Qt::OtherFocusReason);
    }
}

bool TfrmChannelSelect::GroupChosen() const
{
    return ui_->rbGroupChannel->isChecked();
}

} // namespace pmr
