/*
 * Shows a configuration image as an editable table of bytes or words and moves it between the
 * program's image, a local byte buffer and the radio. GridModel presents an EepromGrid to the
 * table view. TakeGrid parses the typed cells into working_, and FillGrid writes working_ back out
 * as text. working_ is built over bytes_.data(); FormShow, Erase and CommitToImage use bytes_
 * directly, while the grid always goes through working_. Any operation that needs the typed values
 * (OK, Write All, single read or write, a change of view) calls TakeGrid first and stops if a cell
 * is refused. Whole-image transfers report progress through custom events that customEvent turns
 * into progress-window updates.
 */
#include "Ee_edit.h"

#include "platform/WindowMessages.h"
#include "radio/Radio.h"
#include "radio/Radio_rw.h"
#include "radio/Radiorw.h"
#include "radio/Transfer.h"
#include "ui/Dialogs.h"
#include "ui_Ee_edit.h"

#include <QAbstractItemDelegate>
#include <QAbstractTableModel>
#include <QButtonGroup>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPalette>
#include <QShowEvent>

using namespace EeCells;

// The grid's cells as the table view shows and edits them: view row r is
// grid row r + 1 (the header row is the view's header), view column c grid
// column c. The address column is drawn like a header and cannot be
// selected or edited.
class TfrmEEpromEdit::GridModel : public QAbstractTableModel {
public:
    GridModel(EepromGrid& grid, QObject* parent) : QAbstractTableModel(parent), grid_(grid) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        // Grid row 0 holds the headers, so the view has one row fewer. For example, a 2048-byte
        // image has 1025 grid rows and 1024 view rows.
        return parent.isValid() ? 0 : grid_.RowCount() - 1;
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : grid_.ColumnCount();
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return QVariant();
        const bool address = index.column() == kAddrColumn;
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            // View row r is grid row r + 1; every method that maps a model index to the grid adds
            // or subtracts this one.
            return grid_.Cell(index.row() + 1, index.column());
        case Qt::BackgroundRole:
            // The palette's button colours make the address column look like part of the header.
            return address ? QVariant(QPalette().button()) : QVariant();
        case Qt::ForegroundRole:
            return address ? QVariant(QPalette().buttonText()) : QVariant();
        default:
            return QVariant();
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return QVariant();
        if (orientation == Qt::Horizontal)
            return grid_.Cell(0, section);
        // The vertical header numbers rows as grid rows, starting from 1 rather than 0.
        return section + 1;
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        // With no flags, the address column can be neither selected nor edited, so the current
        // index is always a Variable or Data cell.
        if (!index.isValid() || index.column() == kAddrColumn)
            return Qt::NoItemFlags;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (!index.isValid() || role != Qt::EditRole || index.column() == kAddrColumn)
            return false;
        // The text is stored exactly as typed; it is parsed only later, when TakeGrid runs.
        grid_.SetCell(index.row() + 1, index.column(), value.toString());
        emit dataChanged(index, index);
        return true;
    }

    void Relayout()
    {
        // A full reset is needed because Layout can change the column count (5 for bytes, 4 for
        // words) and rewrites every data cell.
        beginResetModel();
        endResetModel();
    }
    void Refilled()
    {
        // Fill keeps the row and column counts, so a change signal over the whole range is enough,
        // and the current index survives.
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }

private:
    EepromGrid& grid_;
};

TfrmEEpromEdit::TfrmEEpromEdit(Deliverable deliverable, ImageBlocks& image, int imageSize, TRadio& radio,
                               Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), deliverable_(deliverable), image_(image), imageSize_(imageSize), radio_(radio),
      dialogs_(dialogs), ui_(std::make_unique<Ui::TfrmEEpromEdit>()),
      bytes_(static_cast<size_t>(imageSize), 0xFF), working_(bytes_.data(), imageSize), grid_(imageSize)
{
    // The buffer starts as 0xFF bytes; the grid shows those until FormShow loads the image.
    ui_->setupUi(this);
    setObjectName(QStringLiteral("TfrmEEpromEdit"));

    model_ = new GridModel(grid_, this);
    ui_->sg_eeprom->setModel(model_);
    ui_->sg_eeprom->verticalHeader()->setDefaultSectionSize(ui_->sg_eeprom->fontMetrics().height() + 6);
    ui_->sg_eeprom->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    ui_->sg_eeprom->horizontalHeader()->setStretchLastSection(true);

    baseGroup_ = new QButtonGroup(this);
    // Each button's id is its enum value, so rgBaseClick and rgDataSizeClick can cast checkedId()
    // straight back to the enum.
    baseGroup_->addButton(ui_->rbBaseBin, static_cast<int>(EeCells::Base::Bin));
    baseGroup_->addButton(ui_->rbBaseDec, static_cast<int>(EeCells::Base::Dec));
    baseGroup_->addButton(ui_->rbBaseHex, static_cast<int>(EeCells::Base::Hex));
    sizeGroup_ = new QButtonGroup(this);
    sizeGroup_->addButton(ui_->rbDataSize8, static_cast<int>(DataSize::Byte));
    sizeGroup_->addButton(ui_->rbDataSize16, static_cast<int>(DataSize::Word));
    connect(baseGroup_, &QButtonGroup::idClicked, this, &TfrmEEpromEdit::rgBaseClick);
    connect(sizeGroup_, &QButtonGroup::idClicked, this, &TfrmEEpromEdit::rgDataSizeClick);

    connect(ui_->btnReadAddr, &QPushButton::clicked, this, &TfrmEEpromEdit::btnReadAddrClick);
    connect(ui_->btnWriteAddr, &QPushButton::clicked, this, &TfrmEEpromEdit::btnWriteAddrClick);
    connect(ui_->btnReadAll, &QPushButton::clicked, this, &TfrmEEpromEdit::btnReadAllClick);
    connect(ui_->btnWriteAll, &QPushButton::clicked, this, &TfrmEEpromEdit::btnWriteAllClick);
    connect(ui_->btnErase, &QPushButton::clicked, this, &TfrmEEpromEdit::btnEraseClick);
    connect(ui_->btnProgMode, &QPushButton::clicked, this, &TfrmEEpromEdit::btnProgModeClick);
    connect(ui_->btnReset, &QPushButton::clicked, this, &TfrmEEpromEdit::btnResetClick);
    connect(ui_->btnOK, &QPushButton::clicked, this, &TfrmEEpromEdit::btnOKClick);
    // Cancel closes without calling CommitToImage, so the program's image keeps whatever it held
    // before.
    connect(ui_->btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The kind of progress window depends on the deliverable; RunTransfer and customEvent use only
    // the shared TransferProgressWindow interface.
    if (deliverable_ == Deliverable::Pmr)
        progress_ = std::make_unique<TradioRWprogress>(this);
    else
        progress_ = std::make_unique<TfrmReadWrite>(this);

    // Layout empties the data cells, so FillGrid must follow it here and in every other caller.
    LayoutGrid();
    FillGrid();
    ShowViewState();
}

TfrmEEpromEdit::~TfrmEEpromEdit() = default;

QString TfrmEEpromEdit::ProgramTitle(Deliverable deliverable)
{
    // Used as the caption of the message that TakeGrid shows when it refuses a cell.
    return deliverable == Deliverable::Pmr ? QStringLiteral("QL4100/4120/4300/4320 PMR Dealer Software")
                                           : QStringLiteral("QL4100 Telemetry");
}

// ---------------------------------------------------------------- grid

void TfrmEEpromEdit::SetCell(int row, int column, const QString& text)
{
    // Going through the model updates the view and takes the same path as typing. Row 0 maps to an
    // invalid index, so setData refuses it and the headers never change.
    model_->setData(model_->index(row - 1, column), text, Qt::EditRole);
}

void TfrmEEpromEdit::SelectCell(int row, int column)
{
    const QModelIndex index = model_->index(row - 1, column);
    ui_->sg_eeprom->setCurrentIndex(index);
    ui_->sg_eeprom->scrollTo(index);
}

int TfrmEEpromEdit::SelectedRow() const
{
    const QModelIndex index = ui_->sg_eeprom->currentIndex();
    // Converts back to grid rows; -1 means there is no current index.
    return index.isValid() ? index.row() + 1 : -1;
}

int TfrmEEpromEdit::SelectedColumn() const
{
    const QModelIndex index = ui_->sg_eeprom->currentIndex();
    return index.isValid() ? index.column() : -1;
}

void TfrmEEpromEdit::LayoutGrid()
{
    // Layout rewrites the headers and empties the data cells for the new size; Relayout then
    // resets the view to match.
    grid_.Layout(dataSize_);
    model_->Relayout();
    // Wide enough for the headers, the addresses and a value in binary.
    const QFontMetrics metrics = ui_->sg_eeprom->fontMetrics();
    constexpr int kPadding = 20;
    for (int column = 0; column < grid_.ColumnCount(); ++column) {
        // Every column is at least as wide as its header text.
        int width = metrics.horizontalAdvance(grid_.Cell(0, column));
        if (column == kAddrColumn)
            width = std::max(width, metrics.horizontalAdvance(QString::number(imageSize_)));
        else if (column >= kDataColumn)
            width = std::max(width, metrics.horizontalAdvance(CellText(0, EeCells::Base::Bin, dataSize_)));
        ui_->sg_eeprom->setColumnWidth(column, width + kPadding);
    }
}

void TfrmEEpromEdit::FillGrid()
{
    grid_.Fill(working_, base_);
    model_->Refilled();
}

void TfrmEEpromEdit::ShowViewState()
{
    // Puts the radio buttons back to the stored choice; ChangeView needs this when it refuses a
    // change the user has already clicked.
    baseGroup_->button(static_cast<int>(base_))->setChecked(true);
    sizeGroup_->button(static_cast<int>(dataSize_))->setChecked(true);
}

bool TfrmEEpromEdit::TakeGrid()
{
    // A cell still open for typing counts with what it holds.
    QAbstractItemDelegate* delegate = ui_->sg_eeprom->itemDelegate();
    // Open cell editors are direct children of the viewport. Committing pushes an editor's text
    // through setData into the grid, so text still being typed is parsed too.
    for (QWidget* editor : ui_->sg_eeprom->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!editor->isVisible())
            continue;
        emit delegate->commitData(editor);
        emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    // Take stores all cells or none. On refusal, working_ is unchanged and the grid keeps every
    // text as typed.
    const std::optional<EepromGrid::Refusal> refusal = grid_.Take(working_, base_);
    if (!refusal)
        return true;
    SelectCell(refusal->row, refusal->column);
    dialogs_.Message(this, refusal->message, ProgramTitle(deliverable_), Dialogs::Buttons::Ok,
                     Dialogs::Icon::Error);
    ui_->sg_eeprom->setFocus();
    return false;
}

void TfrmEEpromEdit::CommitToImage()
{
    // Writes the entire buffer back at offset 0; this and the OK path are the only places the
    // program's image is changed.
    image_.WriteBlock(0, bytes_.data(), imageSize_);
}

// ---------------------------------------------------------------- status box

void TfrmEEpromEdit::ClearStatus()
{
    status_.clear();
    ui_->memoEE->clear();
}

void TfrmEEpromEdit::AppendStatus(const QString& text)
{
    // status_ mirrors the memo so that StatusLine can return it without reading the widget.
    status_ += text;
    ui_->memoEE->setPlainText(status_);
    // Shown before a radio request holds the window up.
    ui_->memoEE->viewport()->repaint();
}

// ---------------------------------------------------------------- show

void TfrmEEpromEdit::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Events from the window system, such as restoring the window from minimized, are spontaneous
    // and do not reload. Only a show made by the program discards edits and reads the image again.
    if (!event->spontaneous())
        FormShow();
}

void TfrmEEpromEdit::FormShow()
{
    // The base and data size are kept from the last opening. Layout empties the data cells but
    // leaves the Variable notes, and then the image is read into bytes_ before FillGrid shows it.
    ClearStatus();
    LayoutGrid();
    image_.ReadBlock(0, bytes_.data(), imageSize_);
    FillGrid();
    ShowViewState();
}

void TfrmEEpromEdit::rgBaseClick()
{
    const auto wanted = static_cast<EeCells::Base>(baseGroup_->checkedId());
    // Clicking the button that is already selected changes nothing and skips the take.
    if (wanted != base_)
        ChangeView([this, wanted] { base_ = wanted; });
}

void TfrmEEpromEdit::rgDataSizeClick()
{
    const auto wanted = static_cast<EeCells::DataSize>(sizeGroup_->checkedId());
    if (wanted != dataSize_)
        ChangeView([this, wanted] { dataSize_ = wanted; });
}

void TfrmEEpromEdit::ChangeView(const std::function<void()>& change)
{
    // The cells typed so far must be taken first; a refused one keeps the
    // view (and the choice shown) as it was.
    if (!TakeGrid()) {
        ShowViewState();
        return;
    }
    // The selection is saved before the change, because Layout and the model reset clear it.
    const int row = SelectedRow();
    const int column = SelectedColumn();
    // The cells were parsed with the old base and size above; only after that can the new setting
    // be applied and the cells rewritten in the new format.
    change();
    LayoutGrid();
    FillGrid();
    if (row > 0)
        SelectCell(row, std::min(column, grid_.ColumnCount() - 1));
}

// ---------------------------------------------------------------- single locations

bool TfrmEEpromEdit::SelectedAddress(int& address, const QString& text, const QString& caption)
{
    // CellAddress gives -1 for address and Variable columns. For example, byte mode, row 3, column
    // 4 gives address 2·2+1 = 5.
    address = CellAddress(SelectedRow(), SelectedColumn(), dataSize_);
    if (address >= 0)
        return true;
    dialogs_.Message(this, text, caption, Dialogs::Buttons::Ok, Dialogs::Icon::None);
    return false;
}

void TfrmEEpromEdit::btnReadAddrClick()
{
    // FillGrid below rewrites every cell from working_, so cells typed elsewhere would be lost
    // unless they were taken first.
    if (!TakeGrid())
        return;
    int address = 0;
    if (!SelectedAddress(address, QStringLiteral("Please select data location to read"),
                         QStringLiteral("Read EEPROM")))
        return;
    ClearStatus();
    AppendStatus(QStringLiteral("Reading EEPROM ..."));
    int low = 0;
    int high = 0;
    bool ok = radio_.ReadByte(address, low);
    if (dataSize_ == EeCells::DataSize::Word)
        ok = ok && radio_.ReadByte(address + 1, high);
    if (ok) {
        if (dataSize_ == EeCells::DataSize::Byte)
            working_.SetByte(address, low);
        else
            working_.SetWord(address, static_cast<unsigned>(low + 256 * high));
    }
    AppendStatus(ok ? QStringLiteral(" OK") : QStringLiteral(" Fail"));
    FillGrid();
}

void TfrmEEpromEdit::btnWriteAddrClick()
{
    // The take puts the typed value of the selected cell into working_ before it is sent.
    if (!TakeGrid())
        return;
    int address = 0;
    if (!SelectedAddress(address, QStringLiteral("Please select data location to write"),
                         QStringLiteral("Write EEPROM")))
        return;
    ClearStatus();
    AppendStatus(QStringLiteral("Writing EEPROM ..."));
    bool ok = false;
    if (dataSize_ == EeCells::DataSize::Byte) {
        ok = radio_.WriteByte(address, working_.GetByte(address));
    } else {
        const unsigned word = working_.GetWord(address);
        // Low byte at the address, high byte after it: 0x1234 sends 0x34 and then 0x12. The high
        // byte is not sent if the low write failed.
        ok = radio_.WriteByte(address, static_cast<int>(word & 0xFF)) &&
             radio_.WriteByte(address + 1, static_cast<int>(word >> 8));
    }
    AppendStatus(ok ? QStringLiteral(" OK") : QStringLiteral(" Fail"));
}

// ---------------------------------------------------------------- whole EEPROM

bool TfrmEEpromEdit::RunTransfer(bool write, int first)
{
    // Remembered so that customEvent can word its result message for reading or writing.
    writing_ = write;
    progress_->setWindowTitle(write ? QStringLiteral("Writing to Radio") : QStringLiteral("Reading Radio"));
    progress_->SetRange(0, imageSize_ - 1);
    progress_->SetRunning();
    progress_->SetAction(write ? QStringLiteral("Writing to radio...") : QStringLiteral("Reading from radio..."));
    progress_->SetPosition(0);
    // A new transfer is made for each run. It posts events of type EepromEditor, the only type
    // that customEvent handles itself.
    transfer_ = std::make_unique<ImageTransfer>(radio_, cancel_, true, WindowMessage::EepromEditor);
    return RunModalTransfer(*transfer_, *progress_, cancel_, working_, write, first, imageSize_ - 1, this);
}

void TfrmEEpromEdit::btnReadAllClick()
{
    ClearStatus();
    AppendStatus(QStringLiteral("Reading EEPROM ..."));
    // Read All does not take the grid first. On success, any cells typed since the last take are
    // replaced by the values read; on failure, the grid is not refilled.
    if (RunTransfer(false, 0)) {
        FillGrid();
        AppendStatus(QStringLiteral("OK"));
    } else {
        AppendStatus(QStringLiteral("Fail"));
    }
}

void TfrmEEpromEdit::btnWriteAllClick()
{
    ClearStatus();
    // Status is cleared first, so a refused cell leaves the status box empty.
    if (!TakeGrid())
        return;
    // The program's image gets the edited copy before the transfer starts, whether or not the
    // transfer then succeeds.
    CommitToImage();
    AppendStatus(QStringLiteral("Writing EEPROM..."));
    // Like every image write, this leaves the radio's factory calibration,
    // hardware byte and radio type (0..47) alone; the single-location Write
    // is the way to change those.
    constexpr int kFirstWritten = 48;
    AppendStatus(RunTransfer(true, kFirstWritten) ? QStringLiteral("OK") : QStringLiteral("Fail"));
}

void TfrmEEpromEdit::customEvent(QEvent* event)
{
    // All other custom events go to QDialog.
    if (static_cast<int>(event->type()) != WindowMessage::EepromEditor) {
        QDialog::customEvent(event);
        return;
    }
    const auto* message = static_cast<WindowMessageEvent*>(event);
    // WParam 0 is a progress report whose LParam is the position. Any other WParam ends the run,
    // and LParam then carries the outcome.
    if (message->WParam() == 0) {
        progress_->SetPosition(static_cast<int>(message->LParam()));
        return;
    }
    // The window stays up, stopped, until the technician closes it.
    progress_->SetStopped();
    switch (message->LParam()) {
    case ImageTransfer::Completed:
        progress_->SetAction(QStringLiteral("Complete"));
        break;
    case ImageTransfer::Failed:
        progress_->SetAction(writing_ ? QStringLiteral("Timeout writing to radio")
                                      : QStringLiteral("Timeout reading from radio"));
        break;
    // Any outcome other than Completed or Failed is reported as a cancellation.
    default:
        progress_->SetAction(writing_ ? QStringLiteral("Writing to radio cancelled")
                                      : QStringLiteral("Reading from radio cancelled"));
        break;
    }
}

// ---------------------------------------------------------------- buffer and radio

void TfrmEEpromEdit::btnEraseClick()
{
    // Only the local buffer and grid are erased; the radio, the program's image and the Variable
    // notes are untouched until a write or OK.
    std::fill(bytes_.begin(), bytes_.end(), 0xFF);
    FillGrid();
}

void TfrmEEpromEdit::btnProgModeClick()
{
    ClearStatus();
    AppendStatus(QStringLiteral("Programming mode..."));
    const bool ok = radio_.OpenSession(radio_.EscapeWanted());
    // A failed session opening gets a warning box as well as the Fail status.
    if (!ok)
        dialogs_.Message(this, QStringLiteral("Radio Response Timeout."), QStringLiteral("Comms Error"),
                         Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
    AppendStatus(ok ? QStringLiteral(" OK") : QStringLiteral(" Fail"));
}

void TfrmEEpromEdit::btnResetClick()
{
    ClearStatus();
    AppendStatus(QStringLiteral("RESET radio..."));
    // CloseSession's result is not checked, so the status always ends with OK.
    radio_.CloseSession();
    AppendStatus(QStringLiteral(" OK"));
}

void TfrmEEpromEdit::btnOKClick()
{
    // A refused cell keeps the dialog open with that cell selected, and nothing is written to the
    // image.
    if (!TakeGrid())
        return;
    CommitToImage();
    accept();
}
