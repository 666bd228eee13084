/*
 * Edits a route table held in table_. The caller fills it with SetTable and reads it back with
 * GetTable. On each non-spontaneous show, the check boxes and then the source lists are loaded
 * from the table. Toggling a check box rewrites its row and reloads the lists. OK writes every row
 * from the controls before accepting.
 */
#include "Io_route.h"

#include "ui_Io_route.h"

#include <QShowEvent>

TfrmInputRoute::TfrmInputRoute(QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TfrmInputRoute>())
{
    ui_->setupUi(this);
    FormCreate();
    connect(ui_->btnOk, &QPushButton::clicked, this, &TfrmInputRoute::btnOkClick);
    connect(ui_->btnCancel, &QPushButton::clicked, this, &TfrmInputRoute::btnCancelClick);
}

TfrmInputRoute::~TfrmInputRoute() = default;

void TfrmInputRoute::FormCreate()
{
    // Row n of remap_ and source_ belongs to logical input n+1.
    remap_ = {ui_->chkInput1, ui_->chkInput2, ui_->chkInput3, ui_->chkInput4,
              ui_->chkInput5, ui_->chkInput6, ui_->chkInput7, ui_->chkInput8};
    source_ = {ui_->cbInput1, ui_->cbInput2, ui_->cbInput3, ui_->cbInput4,
               ui_->cbInput5, ui_->cbInput6, ui_->cbInput7, ui_->cbInput8};
    const QStringList items = InputRoute::SourceItems();
    for (int n = 0; n < InputRoute::kEntries; ++n) {
        source_[n]->clear();
        source_[n]->addItems(items);
        source_[n]->setCurrentIndex(0);
        connect(remap_[n], &QCheckBox::toggled, this, [this, n] { chkInput1Click(n); });
    }
    // Until SetTable is called, every row is not remapped.
    table_.fill(InputRoute::kNotRemapped);
}

void TfrmInputRoute::SetTable(const RouteTable& table)
{
    table_ = table;
}

RouteTable TfrmInputRoute::GetTable() const
{
    return table_;
}

void TfrmInputRoute::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Shows raised by the window system, such as restoring from minimised, do not reload, so picks
    // in progress stay.
    if (!event->spontaneous())
        FormShow();
}

void TfrmInputRoute::FormShow()
{
    LoadCheckBoxes();
    LoadLists();
}

void TfrmInputRoute::LoadCheckBoxes()
{
    // While this is set, the toggled signals reach chkInput1Click but return at once.
    loadingBoxes_ = true;
    for (int n = 0; n < InputRoute::kEntries; ++n)
        remap_[n]->setChecked(InputRoute::IsRemapped(table_[n]));
    loadingBoxes_ = false;
}

void TfrmInputRoute::LoadLists()
{
    for (int n = 0; n < InputRoute::kEntries; ++n) {
        const bool remapped = InputRoute::IsRemapped(table_[n]);
        source_[n]->setEnabled(remapped);
        // A row that is not remapped shows the logical input's own input.
        source_[n]->setCurrentIndex(remapped ? InputRoute::ItemOfValue(table_[n]) : n);
    }
}

void TfrmInputRoute::chkInput1Click(int n)
{
    // Indices outside 0..kEntries-1 are ignored.
    if (loadingBoxes_ || n < 0 || n >= InputRoute::kEntries)
        return;
    // The lists are reloaded from the table below; sources already picked
    // in other remapped rows go into it first so they are not lost.
    for (int m = 0; m < InputRoute::kEntries; ++m)
        if (m != n && remap_[m]->isChecked() && InputRoute::IsRemapped(table_[m]))
            table_[m] = InputRoute::ValueOfItem(source_[m]->currentIndex());
    // A newly checked row starts from its own input. An unchecked row goes back to not remapped.
    table_[n] = remap_[n]->isChecked() ? InputRoute::OwnInputValue(n) : InputRoute::kNotRemapped;
    LoadLists();
}

void TfrmInputRoute::btnOkClick()
{
    // An unchecked row is stored as not remapped whatever its list shows.
    for (int n = 0; n < InputRoute::kEntries; ++n)
        table_[n] = remap_[n]->isChecked() ? InputRoute::ValueOfItem(source_[n]->currentIndex())
                                           : InputRoute::kNotRemapped;
    accept();
}

void TfrmInputRoute::btnCancelClick()
{
    reject();
}
