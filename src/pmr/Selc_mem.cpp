/*
 * Edits the radio ident, the command-call prefix and the selcall memory grid, and writes them into
 * the image on OK. Prepare must run before exec to set the tone count and page flag. Each
 * programmatic show then snapshots the whole image, loads SelcallIdents and rebuilds one grid row
 * per memory, keeping the stored idents, tags and command flags in parallel vectors.
 * SelcallCellDelegate supplies validated editors for the ident and tag columns, while the command
 * column toggles on a click or key. Leaving the ident field or the grid warns about short idents,
 * OK checks every field, and done keeps or restores the snapshot.
 */
#include "Selc_mem.h"

#include "pmr/ChannelRules.h"
#include "pmr/Eeprom.h"
#include "ui/Dialogs.h"
#include "ui/HelpPanel.h"
#include "ui/KeyFilter.h"
#include "ui/LeaveWatch.h"
#include "ui_Selc_mem.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTimer>

namespace pmr {

namespace {

const char* const kRadioIdentShort = "The Radio Ident is not long enough.\rPlease ensure it has the same number of "
                                     "tones\ras the number of predictive tones.";
const char* const kMemoryIdentShort = "The Memory Ident is not long enough.\rPlease ensure it has the same number of "
                                      "tones\ras the number of predictive tones.";
// Neither can be typed: a stored prefix or tag always reads as one the radio
// takes. They guard text put in some other way.
const char* const kPrefixInvalid = "The Command Call Prefix must be two tone digits.";
const char* const kTagInvalid = "An Alpha Tag holds only letters, digits, spaces and + - * .";

// Upper-cased ASCII letters; none when a character fails the test.
std::optional<QString> Upper(const QString& text, bool (*allowed)(QChar))
{
    QString out = text.toUpper();
    for (QChar c : out)
        if (c.unicode() > 127 || !allowed(c))
            return std::nullopt;
    return out;
}

// Only ASCII 0 to 9 pass; other Unicode digits fail.
bool IsDecimal(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

// The ident and tag cells: an ident takes 0..9, A, B, C and F up to its
// length; a tag what the radio shows, or "0" to clear the memory's tag.
class SelcallCellDelegate : public QStyledItemDelegate {
public:
    // The delegate is parented to the window, so Qt deletes it with the dialog. Through the friend
    // declaration, window_ gives it access to the private per-row vectors.
    explicit SelcallCellDelegate(TfrmSelcallIdents& window) : QStyledItemDelegate(&window), window_(window) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        const int k = index.row();
        auto* editor = new QLineEdit(parent);
        if (index.column() == TfrmSelcallIdents::kIdent) {
            // A command memory takes up to 8 characters and any other memory takes the tone count,
            // so with 5 tones a normal memory's ident stops at 5.
            editor->setMaxLength(window_.commands_[static_cast<size_t>(k)] ? 8 : window_.tones_);
            editor->setValidator(new RuleValidator([](const QString& t) { return Upper(t, IsIdentCharacter); },
                                                   editor));
        } else if (index.column() == TfrmSelcallIdents::kTag) {
            const ChLayout layout = window_.Extended() ? ChLayout::Extended : ChLayout::Short;
            // The tag already stored for this row is captured by value and accepted unchanged,
            // even if AcceptName would refuse it. Any other text must pass AcceptName for the
            // current layout.
            const QString stored = window_.storedTags_[static_cast<size_t>(k)];
            editor->setMaxLength(SelcallMemory::TagLength(window_.Extended()));
            editor->setValidator(new RuleValidator(
                [layout, stored](const QString& t) -> std::optional<QString> {
                    if (t == stored)
                        return t;
                    return ChannelRules::AcceptName(t, layout);
                },
                editor));
        } else {
            // The memory and command columns get no editor, and their items are not editable
            // either.
            delete editor;
            return nullptr;
        }
        return editor;
    }

private:
    TfrmSelcallIdents& window_;
};

TfrmSelcallIdents::TfrmSelcallIdents(Dialogs& dialogs, PmrImage& image, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), image_(image), ui_(std::make_unique<Ui::TfrmSelcallIdents>())
{
    ui_->setupUi(this);
    help_ = new HelpPanel(ui_->HelpText, this);
    FormCreate();
}

TfrmSelcallIdents::~TfrmSelcallIdents()
{
    // The children go after the form: no focus change may reach it then.
    disconnect(qApp, nullptr, this, nullptr);
}

void TfrmSelcallIdents::FormCreate()
{
    auto* digits = new KeyFilter(KeyFilter::Digits(), KeyFilter::Case::AsTyped, false, this);
    for (QLineEdit* field : {ui_->txtRadioIdent, ui_->txtTlmPrefix}) {
        field->installEventFilter(digits);
        // Stored digits may be A..F; typed and pasted ones are decimal.
        field->setValidator(new RuleValidator(
            [field](const QString& t) -> std::optional<QString> {
                if (t == field->property("shown").toString())
                    return t;
                return Upper(t, IsDecimal);
            },
            field));
    }
    QTableWidget* grid = ui_->listSelcallMemories;
    grid->setItemDelegate(new SelcallCellDelegate(*this));
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The dialog filters the grid's key presses so that typing in the Command column toggles the
    // flag; see eventFilter.
    grid->installEventFilter(this);
    // A press on a Command cell toggles it directly, while presses elsewhere only move the current
    // cell.
    connect(grid, &QTableWidget::cellPressed, this, [this](int row, int column) {
        if (column == kCommand)
            ToggleCommand(row);
    });

    auto* leave = new LeaveWatch(this);
    // On leaving the ident field, a short ident is refused and focus is put back. This is skipped
    // when focus went to Cancel or the dialog is already hidden, so Cancel still closes without a
    // warning.
    leave->Watch(ui_->txtRadioIdent, [this] {
        if (QApplication::focusWidget() != ui_->CancelBtn && isVisible() && RadioIdentShort())
            Refuse(kRadioIdentShort, ui_->txtRadioIdent);
    });
    // Watches focus across the whole application. The grid counts as left only when focus moves
    // from it, or from a child editor, to another widget inside this dialog other than Cancel.
    // GridLeft then runs through a zero timer, after the focus change has completed.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        QTableWidget* g = ui_->listSelcallMemories;
        const bool wasIn = old && (old == g || g->isAncestorOf(old));
        const bool isIn = now && (now == g || g->isAncestorOf(now));
        if (wasIn && now && !isIn && isAncestorOf(now) && now != ui_->CancelBtn)
            QTimer::singleShot(0, this, &TfrmSelcallIdents::GridLeft);
    });
    connect(ui_->OKBtn, &QPushButton::clicked, this, &TfrmSelcallIdents::OKBtnClick);
    connect(ui_->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    SetHelpLines();
}

void TfrmSelcallIdents::SetHelpLines()
{
    const std::pair<QList<QWidget*>, const char*> lines[] = {
        {{ui_->OKBtn}, "The OK button exits the screen and saves any changes."},
        {{ui_->CancelBtn}, "The Cancel button exits the screen and discards any changes."},
        {{ui_->txtRadioIdent, ui_->lblRadioIdent}, "This is the Ident of the radio"},
        {{ui_->txtTlmPrefix, ui_->lblTlmPrefix},
         "Specify the two digit prefix (fleet ID) to Command Calls. To enable a memory location to hold a Command "
         "Call, toggle the 'Command?' flag."},
        {{ui_->chkOwnIdMod}, "Allow the user to change the Ident of the radio"},
        {{ui_->chkCallMemEdit}, "Allow the user to edit the Selcall memories"},
        {{ui_->listSelcallMemories},
         "If Digital Selcall is used (selectable per channel), the leftmost four digits are used for ID.\n\nOn older "
         "radios with 5 digits for names the rightmost 5 letters of the name will be shown."},
        {{ui_->chkRightAlignDigitalSelcallIDs},
         "Normally Digital Selcall uses the left-most 4 digits from the selcall ident table.  Select this option to "
         "use the right-most 4 digits."},
    };
    for (const auto& [controls, line] : lines)
        help_->SetLines(controls, QString::fromUtf8(line));
    help_->ClearOthers(this);
}

QString TfrmSelcallIdents::HelpLine() const
{
    return help_->Text();
}

bool TfrmSelcallIdents::Extended() const
{
    return image_.V3Features();
}

void TfrmSelcallIdents::Prepare(int tones, bool page)
{
    // Kept for the next show; FormShow applies the length to the ident field again.
    tones_ = tones;
    page_ = page;
    ui_->txtRadioIdent->setMaxLength(tones);
}

void TfrmSelcallIdents::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TfrmSelcallIdents::FormShow()
{
    const bool extended = Extended();
    // The snapshot spans the whole image, from 0 to kImageSize - 1, so done can undo anything
    // Store writes.
    snapshot_.Take(image_.Buffer(), {{0, EEbuffer::kImageSize - 1}});
    const SelcallIdents s = SelcallIdents::Load(image_.Buffer(), extended, tones_);
    ui_->txtRadioIdent->setMaxLength(tones_);
    for (auto [field, text] : {std::pair{ui_->txtRadioIdent, s.radioIdent}, std::pair{ui_->txtTlmPrefix, s.prefix}}) {
        // Each field's "shown" property holds the loaded text, which its validator accepts
        // unchanged even when it holds non-decimal digits.
        field->setProperty("shown", text);
        field->setText(text);
    }
    ui_->chkOwnIdMod->setChecked(s.ownIdModify);
    ui_->chkCallMemEdit->setChecked(s.callMemEdit);
    ui_->chkRightAlignDigitalSelcallIDs->setChecked(s.rightAlignIds);

    const int count = SelcallMemory::Count(extended);
    QTableWidget* grid = ui_->listSelcallMemories;
    // Repainting is suspended while the rows are rebuilt and turned back on once all items are in
    // place.
    grid->setUpdatesEnabled(false);
    grid->clearContents();
    grid->setRowCount(count);
    // The three vectors are rebuilt with one entry per row, and index k matches grid row k.
    // ToggleCommand, Controls and the delegate all rely on that.
    storedIdents_.clear();
    storedTags_.clear();
    commands_.clear();
    for (int k = 0; k < count; ++k) {
        const SelcallMemoryRecord& m = s.memories[static_cast<size_t>(k)];
        // The ident is read from the record itself, giving ToggleCommand the digits that lie
        // beyond the grid's ident.
        storedIdents_.push_back(SelcallMemoryRecord::Load(image_.Buffer(), extended, k).ident);
        storedTags_.push_back(m.tag);
        commands_.push_back(m.command);
        auto* label = new QTableWidgetItem(SelcallMemory::Label(k + 1, count, page_));
        // Without ItemIsEditable the label and command cells never open an editor, so the flag
        // changes only through ToggleCommand.
        label->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        grid->setItem(k, kMemory, label);
        grid->setItem(k, kIdent, new QTableWidgetItem(m.ident));
        grid->setItem(k, kTag, new QTableWidgetItem(m.tag));
        auto* command = new QTableWidgetItem(m.command ? QStringLiteral("Yes") : QStringLiteral("No"));
        command->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        grid->setItem(k, kCommand, command);
    }
    grid->setUpdatesEnabled(true);
    grid->setCurrentCell(0, kIdent);
}

void TfrmSelcallIdents::ToggleCommand(int k)
{
    // Out-of-range rows, such as -1 when no cell is current, are ignored.
    if (k < 0 || k >= static_cast<int>(commands_.size()))
        return;
    const size_t i = static_cast<size_t>(k);
    commands_[i] = !commands_[i];
    QTableWidget* grid = ui_->listSelcallMemories;
    grid->item(k, kCommand)->setText(commands_[i] ? QStringLiteral("Yes") : QStringLiteral("No"));
    const QString ident = grid->item(k, kIdent)->text();
    // With 4 tones, stored ident "12345678" and grid text "1234", turning the flag on shows
    // "12345678" and turning it off shows "1234". When the grid text is already as long as the
    // stored ident, mid adds nothing.
    grid->item(k, kIdent)->setText(commands_[i] ? ident + storedIdents_[i].mid(ident.size()) : ident.left(tones_));
}

bool TfrmSelcallIdents::eventFilter(QObject* watched, QEvent* event)
{
    QTableWidget* grid = ui_->listSelcallMemories;
    // Only key presses on the grid while the current cell is in the Command column are handled
    // here; everything else goes to the base filter.
    if (watched == grid && event->type() == QEvent::KeyPress && grid->currentColumn() == kCommand) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Any key that types toggles the flag; moving about still works.
        if (!key->text().isEmpty() && key->text().at(0).isPrint()) {
            ToggleCommand(grid->currentRow());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TfrmSelcallIdents::RadioIdentShort()
{
    return ui_->txtRadioIdent->text().size() < tones_;
}

bool TfrmSelcallIdents::MemoryIdentShort(int k)
{
    const QTableWidgetItem* item = ui_->listSelcallMemories->item(k, kIdent);
    // A row with no ident item counts as short.
    return !item || item->text().size() < tones_;
}

void TfrmSelcallIdents::GridLeft()
{
    QTableWidget* grid = ui_->listSelcallMemories;
    // By the time the zero timer fires, the dialog may be closed, another modal box may be up, or
    // the current cell may be a tag. In each of these cases nothing is checked.
    if (!isVisible() || QApplication::activeModalWidget() != this || grid->currentColumn() != kIdent)
        return;
    if (MemoryIdentShort(grid->currentRow()))
        Refuse(kMemoryIdentShort, grid);
}

void TfrmSelcallIdents::Refuse(const char* text, QWidget* field, const QString& caption)
{
    // Shows the warning, then returns focus to the field at fault. The caption defaults to "Number
    // of tones".
    dialogs_.Message(this, QString::fromLatin1(text), caption, Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
    field->setFocus(Qt::OtherFocusReason);
}

SelcallIdents TfrmSelcallIdents::Controls() const
{
    SelcallIdents s;
    s.radioIdent = ui_->txtRadioIdent->text();
    s.prefix = ui_->txtTlmPrefix->text();
    s.ownIdModify = ui_->chkOwnIdMod->isChecked();
    s.callMemEdit = ui_->chkCallMemEdit->isChecked();
    s.rightAlignIds = ui_->chkRightAlignDigitalSelcallIDs->isChecked();
    const QTableWidget* grid = ui_->listSelcallMemories;
    // Every row must hold ident and tag items, as FormShow creates them, and commands_ must hold
    // one entry per row.
    for (int k = 0; k < grid->rowCount(); ++k) {
        SelcallMemoryRecord m;
        m.ident = grid->item(k, kIdent)->text();
        m.tag = grid->item(k, kTag)->text();
        m.command = commands_[static_cast<size_t>(k)];
        s.memories.push_back(m);
    }
    return s;
}

void TfrmSelcallIdents::OKBtnClick()
{
    // A cell still being typed in counts.
    QTableWidget* grid = ui_->listSelcallMemories;
    // indexWidget returns the current cell's open editor, if there is one. Emitting commitData
    // writes its text into the item before Controls reads the grid.
    if (QWidget* editor = grid->indexWidget(grid->currentIndex()))
        emit grid->itemDelegate()->commitData(editor);

    const SelcallIdents s = Controls();
    // Check reports one refusal at a time. Its field picks the message and, for a memory, the grid
    // cell to return to. Returning keeps the dialog open and leaves the image unwritten.
    if (const auto refusal = s.Check(Extended(), tones_)) {
        using Field = SelcallIdents::Refusal::Field;
        switch (refusal->field) {
        case Field::RadioIdent:
            Refuse(kRadioIdentShort, ui_->txtRadioIdent);
            break;
        case Field::Prefix:
            Refuse(kPrefixInvalid, ui_->txtTlmPrefix, QStringLiteral("Selcall Idents"));
            break;
        case Field::MemoryIdent:
            grid->setCurrentCell(refusal->memory, kIdent);
            Refuse(kMemoryIdentShort, grid);
            break;
        case Field::MemoryTag:
            grid->setCurrentCell(refusal->memory, kTag);
            Refuse(kTagInvalid, grid, QStringLiteral("Selcall Idents"));
            break;
        }
        return;
    }
    // A one-digit prefix gets its second digit, an empty one two.
    ui_->txtTlmPrefix->setText(s.prefix.leftJustified(2, QLatin1Char('0')));
    s.Store(image_.Buffer(), Extended());
    accept();
}

void TfrmSelcallIdents::done(int result)
{
    // Every close reaches done, whether through OK's accept, Cancel's reject or Escape, so the
    // edits are kept only on acceptance and the copy goes back otherwise.
    snapshot_.Settle(image_.Buffer(), result == QDialog::Accepted);
    QDialog::done(result);
}

} // namespace pmr
