/*
 * A dialog that offers a list of channel numbers. SetChannels fills the combo box, storing each
 * number both as the item text and as its data, and Channel reads back the data of the current
 * item. OK and Cancel end the dialog with accept and reject.
 */
#include "Sel_ch.h"

#include "ui_Sel_ch.h"

TfrmChannelSelect::TfrmChannelSelect(QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TfrmChannelSelect>())
{
    ui_->setupUi(this);
    ui_->btnNormalChannel->hide();
    ui_->btnGroupChannel->hide();
    // The two buttons are hidden before adjustSize, so the window shrinks to fit the controls
    // still shown.
    adjustSize();
    connect(ui_->OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui_->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmChannelSelect::~TfrmChannelSelect() = default;

void TfrmChannelSelect::SetChannels(const QList<int>& channels)
{
    QComboBox* list = ui_->cmbChannelSelect;
    list->clear();
    for (int channel : channels)
        list->addItem(QString::number(channel), channel);
    // With no channels the index is -1, so no item is chosen, and Channel's toInt of the empty
    // data gives 0.
    list->setCurrentIndex(channels.isEmpty() ? -1 : 0);
}

int TfrmChannelSelect::Channel() const
{
    return ui_->cmbChannelSelect->currentData().toInt();
}
