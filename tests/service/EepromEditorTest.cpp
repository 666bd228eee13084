// The EEPROM editor of both programs against a simulated radio: the grid
// in both layouts and every base, the cells it refuses, single locations
// and the whole EEPROM read and written, and what reaches the program's
// image.
#include "service/Ee_edit.h"

#include "EditorWindow.h"
#include "ModalScript.h"
#include "RadioSimulator.h"
#include "ScriptedDialogs.h"
#include "link/Win32port.h"
#include "platform/WindowMessages.h"
#include "radio/Radio.h"
#include "radio/Radio_rw.h"
#include "radio/Transfer.h"
#include "ui_Ee_edit.h"
#include "ui_Transferprogress.h"

#include <QAbstractItemModel>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using namespace EeCells;

namespace {

// Each test that loops over kBoth runs once per layout, and calls Start on every pass so nothing
// carries over from the previous deliverable.
constexpr Deliverable kBoth[] = {Deliverable::Telemetry, Deliverable::Pmr};

// Request codes the tests look for in the simulator's log. RequestsOf picks requests out by
// comparing Request::code with these values.
constexpr uint8_t kOpen = 0x01;
constexpr uint8_t kClose = 0x03;
constexpr uint8_t kRead8 = 0x04;
constexpr uint8_t kWrite8 = 0x05;
constexpr uint8_t kReadByte = 0x46;
constexpr uint8_t kWriteByte = 0x47;

// Only labels SCOPED_TRACE output, so a failure shows which deliverable it came from.
const char* Name(Deliverable d)
{
    return d == Deliverable::Pmr ? "ql4100p" : "ql4100";
}

// Sizes the simulator memory, the program's image and the expected grid. 8192 bytes for Pmr and
// 2048 otherwise gives 4096 or 1024 data rows of two bytes each.
int SizeOf(Deliverable d)
{
    return d == Deliverable::Pmr ? 8192 : 2048;
}

// Byte i is the low eight bits of i*7 + seed + i/256. Since 7*256 is a multiple of 256, i*7 alone
// would repeat every 256 bytes, and the i/256 term shifts each page by a different amount. With
// seed 100, address 5 holds 35 + 100 = 135 (0x87). With seed 1, address 300 holds 2100 + 1 + 1 =
// 2102, which truncates to 54. The simulator gets seed 1 and the image seed 100, so bytes from the
// radio can be told apart from the program's image.
std::vector<uint8_t> Pattern(int size, int seed)
{
    std::vector<uint8_t> b(static_cast<size_t>(size));
    for (int i = 0; i < size; ++i)
        b[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 7 + seed + i / 256);
    return b;
}

// Records the editor worker's messages to the window, and any other
// transfer message that should not be there.
class EditorMessages : public QObject {
public:
    // Each EepromEditor message's WParam/LParam pair, in arrival order. The transfer tests expect
    // one (0, bytes so far) pair per block and then a final (1, outcome) pair.
    std::vector<std::pair<qintptr, qintptr>> seen;
    // Counts TransferProgress messages reaching the window. The editor's own transfers are
    // expected to report only through EepromEditor messages, so the tests require this to stay 0.
    int strays = 0;

protected:
    // Only records the two message types and hands every event on to the base QObject filter,
    // which returns false, so the window still handles each message.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == static_cast<QEvent::Type>(WindowMessage::EepromEditor)) {
            auto* m = static_cast<WindowMessageEvent*>(event);
            seen.emplace_back(m->WParam(), m->LParam());
        } else if (event->type() == static_cast<QEvent::Type>(WindowMessage::TransferProgress)) {
            ++strays;
        }
        return QObject::eventFilter(watched, event);
    }
};

class EepromEditor : public ::testing::Test {
protected:
    // Tears the old rig down window first, then detaches the radio from its port before the port
    // and simulator go. The window and radio are never left holding something already destroyed.
    // The radio then gets Pattern seed 1 and the image seed 100, so any read, write or commit
    // shows in which bytes differ.
    void Start(Deliverable d, SimOptions options = {})
    {
        window_.reset();
        if (radio_)
            radio_->AttachPort(nullptr);
        radio_.reset();
        port_.reset();
        sim_.reset();
        d_ = d;
        // The caller's options keep their line rate and silence; only the family is forced to
        // match d, so a test cannot pair one deliverable with the other's simulator.
        options.family = d == Deliverable::Pmr ? SimOptions::Family::Pmr : SimOptions::Family::Telemetry;
        sim_ = std::make_unique<RadioSimulator>(options);
        ASSERT_TRUE(sim_->Start()) << sim_->Error();
        sim_->SetMemory(0, Pattern(SizeOf(d), 1));
        port_ = std::make_unique<Win32Port>(d);
        ASSERT_TRUE(port_->OpenDevice(QString::fromStdString(sim_->SlavePath())));
        radio_ = std::make_unique<TRadio>(d);
        radio_->AttachPort(port_.get());
        bytes_ = Pattern(SizeOf(d), 100);
        // The image works on bytes_ in place. bytes_ is therefore what OK or Write All commits
        // into and what the tests compare, and the vector must keep its buffer while attached.
        image_.Attach(bytes_.data(), SizeOf(d));
        dialogs_.messages.clear();
        // The window gets the image, its size, the radio and the scripted dialogs. Each message
        // box it raises is read back by the tests from dialogs_.messages.
        window_ = std::make_unique<TfrmEEpromEdit>(d, image_, SizeOf(d), *radio_, dialogs_);
        messages_ = std::make_unique<EditorMessages>();
        // Installed on the window so messages posted to it pass through EditorMessages before the
        // window handles them.
        window_->installEventFilter(messages_.get());
    }
    // Same order as Start: window first, then the radio detached from its port, before gtest
    // destroys the fixture's members in reverse declaration order.
    void TearDown() override
    {
        window_.reset();
        if (radio_)
            radio_->AttachPort(nullptr);
    }

    // Shows the editor, which loads the image into its working copy. Then it clears the
    // simulator's log, so later checks count only the requests made by the test's own clicks.
    Ui::TfrmEEpromEdit& Open()
    {
        window_->open();
        EXPECT_TRUE(window_->isVisible());
        sim_->ClearRequests();
        return window_->Form();
    }
    Ui::TfrmEEpromEdit& F() { return window_->Form(); }
    // The one progress window the editor uses for every whole-EEPROM transfer. Its title, gauge
    // and label are checked after each Read All or Write All.
    TransferProgressWindow& Progress() { return window_->ProgressWindow(); }

    // Presses a button that shows the progress window; once the transfer
    // has stopped, the text it shows is kept and its Close pressed.
    QString RunToEnd(QPushButton* button)
    {
        QString shown;
        ModalScript script;
        // The script is tied to the progress window, and Done is expected true afterwards, so a
        // button that never shows the progress window fails the test.
        script.When(Progress(), [this, &shown] {
            // Cancel turning into Close marks that the transfer has stopped, whether it completed,
            // failed or was cancelled. The label is only read after that.
            EXPECT_TRUE(QTest::qWaitFor(
                [this] { return Progress().Form().btnCancel->text() == QStringLiteral("Close"); }, 60000));
            shown = Progress().Form().lblAction->text();
            Progress().Form().btnCancel->click();
        });
        button->click();
        EXPECT_TRUE(script.Done());
        return shown;
    }

    // Presses Cancel once the gauge is past address 400.
    void CancelPartWay(QPushButton* button)
    {
        // A late reply of 2 ms is set only for the cancel, and reset to 0 after it, so later
        // transfers in the same test are not slowed.
        sim_->SetLateMs(2);
        ModalScript script;
        script.When(Progress(), [this] {
            // Waiting for the gauge to reach 400 means the transfer is under way. The button must
            // still read Cancel, showing it has not yet stopped, when it is clicked.
            EXPECT_TRUE(QTest::qWaitFor([this] { return Progress().Form().gaugeProgress->value() >= 400; }, 30000));
            EXPECT_EQ(Progress().Form().btnCancel->text(), QStringLiteral("Cancel"));
            Progress().Form().btnCancel->click();
        });
        button->click();
        EXPECT_TRUE(script.Done());
        sim_->SetLateMs(0);
    }

    // Keeps the log's order, so the first element is the first request of that code.
    std::vector<RadioSimulator::Request> RequestsOf(uint8_t code) const
    {
        std::vector<RadioSimulator::Request> out;
        for (const RadioSimulator::Request& r : sim_->Requests())
            if (r.code == code)
                out.push_back(r);
        return out;
    }
    // Copies the editor's working copy, which holds the bytes before anything is committed to
    // bytes_.
    std::vector<uint8_t> Working() const
    {
        const EEPROM& w = window_->WorkingCopy();
        return std::vector<uint8_t>(w.Data(), w.Data() + w.Size());
    }

    Deliverable d_ = Deliverable::Telemetry;
    std::unique_ptr<RadioSimulator> sim_;
    std::unique_ptr<Win32Port> port_;
    std::unique_ptr<TRadio> radio_;
    std::vector<uint8_t> bytes_;
    EEPROM image_;
    ScriptedDialogs dialogs_;
    std::unique_ptr<TfrmEEpromEdit> window_;
    std::unique_ptr<EditorMessages> messages_;
};

// Presses the editor's OK; true when it closed with OK.
bool OkPressed(TfrmEEpromEdit& window)
{
    // A refused cell keeps the window open, so this is false whenever OK did not close the editor
    // as accepted.
    window.Form().btnOK->click();
    return !window.isVisible() && window.result() == QDialog::Accepted;
}

// ---------------------------------------------------------------- the window

TEST_F(EepromEditor, CreatedEmptyInDecimalBytes)
{
    // Before Open the working copy is all 0xFF rather than the image, and the view starts in
    // decimal bytes.
    for (Deliverable d : kBoth) {
        SCOPED_TRACE(Name(d));
        Start(d);
        EXPECT_EQ(Working(), std::vector<uint8_t>(static_cast<size_t>(SizeOf(d)), 0xFF));
        EXPECT_EQ(window_->Base(), Base::Dec);
        EXPECT_EQ(window_->DataSize(), DataSize::Byte);
        auto& f = F();
        EXPECT_EQ(window_->windowTitle(), QStringLiteral("EEPROM"));
        EXPECT_EQ(f.rgBase->title(), QStringLiteral("Base"));
        EXPECT_EQ(f.rbBaseBin->text(), QStringLiteral("Bin"));
        EXPECT_EQ(f.rbBaseDec->text(), QStringLiteral("Dec"));
        EXPECT_EQ(f.rbBaseHex->text(), QStringLiteral("Hex"));
        EXPECT_EQ(f.rgDataSize->title(), QStringLiteral("Data Size"));
        EXPECT_EQ(f.rbDataSize8->text(), QStringLiteral("8-bit"));
        EXPECT_EQ(f.rbDataSize16->text(), QStringLiteral("16-bit"));
        const std::pair<QPushButton*, const char*> buttons[] = {
            {f.btnReadAddr, "Read"},      {f.btnWriteAddr, "Write"},       {f.btnReadAll, "Read All"},
            {f.btnWriteAll, "Write All"}, {f.btnProgMode, "Prog Mode"},    {f.btnErase, "Erase Buffer"},
            {f.btnReset, "Reset Radio"},  {f.btnOK, "OK"},                 {f.btnCancel, "Cancel"}};
        for (const auto& [button, text] : buttons)
            EXPECT_EQ(button->text(), QString::fromLatin1(text));
        EXPECT_TRUE(f.memoEE->isReadOnly());
        // The progress window's object name differs per deliverable, so each program keeps its own
        // name for it.
        EXPECT_EQ(Progress().objectName(),
                  d == Deliverable::Pmr ? QStringLiteral("TradioRWprogress") : QStringLiteral("TfrmReadWrite"));
        // RowCount counts a header row plus one row per two bytes (2048 bytes give 1025), while
        // the model holds just the 1024 data rows. Window row r is therefore model row r-1.
        EXPECT_EQ(window_->RowCount(), SizeOf(d) / 2 + 1);
        EXPECT_EQ(f.sg_eeprom->model()->rowCount(), SizeOf(d) / 2);
    }
}

TEST_F(EepromEditor, ShowLoadsTheImageIntoBytesAndWords)
{
    for (Deliverable d : kBoth) {
        SCOPED_TRACE(Name(d));
        Start(d);
        auto& f = Open();
        EXPECT_TRUE(f.rbBaseDec->isChecked());
        EXPECT_TRUE(f.rbDataSize8->isChecked());
        // Opening copies the image into the working copy; the image itself is only changed by OK.
        EXPECT_EQ(Working(), bytes_);
        QAbstractItemModel* model = f.sg_eeprom->model();
        const QStringList headers = {"Addr", "Variable (Lo)", "Variable (Hi)", "Data (Lo)", "Data (Hi)"};
        ASSERT_EQ(model->columnCount(), 5);
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(model->headerData(c, Qt::Horizontal).toString(), headers[c]);
        // The byte at address 5 is in data row 3, Data (Hi).
        EXPECT_EQ(window_->Cell(3, kAddrColumn), QStringLiteral("4"));
        // Window row r holds addresses 2(r-1) in Data (Lo) and 2(r-1)+1 in Data (Hi), so row 3
        // holds 4 and 5.
        EXPECT_EQ(window_->Cell(3, kDataHiColumn), QString::number(bytes_[5]));
        // The same cell read straight from the model at model row 2, one less than the window row.
        EXPECT_EQ(model->data(model->index(2, kDataHiColumn)).toString(), QString::number(bytes_[5]));
        // Variable columns start empty; they are notes and hold no EEPROM data.
        EXPECT_EQ(window_->Cell(3, kVariableLoColumn), QString());

        window_->SelectCell(3, kDataHiColumn);
        // In 16-bit the two data columns become one showing low + 256*high. With seed 100, address
        // 4 holds 128 and address 5 holds 135, so row 3 shows 128 + 256*135 = 34688.
        f.rbDataSize16->click();
        ASSERT_EQ(model->columnCount(), 4);
        EXPECT_EQ(model->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Data (16-bit)"));
        EXPECT_EQ(window_->Cell(3, kDataColumn), QString::number(bytes_[4] + 256 * bytes_[5]));
        // The selection stays on its row, on the last column there is.
        EXPECT_EQ(window_->SelectedRow(), 3);
        EXPECT_EQ(window_->SelectedColumn(), kDataColumn);
        // The last data row is size/2 and starts at size-2, the EEPROM's last word.
        const int last = SizeOf(d) / 2;
        EXPECT_EQ(window_->Cell(last, kAddrColumn), QString::number(SizeOf(d) - 2));
        EXPECT_EQ(window_->Cell(last, kDataColumn),
                  QString::number(bytes_[static_cast<size_t>(SizeOf(d) - 2)] +
                                  256 * bytes_[static_cast<size_t>(SizeOf(d) - 1)]));
        // Back in 8-bit the selection stays on kDataColumn, which in this layout is Data (Lo), as
        // the later tests use it.
        f.rbDataSize8->click();
        EXPECT_EQ(window_->SelectedColumn(), kDataColumn);
        // Reject drops the working copy; the image still holds its seed-100 pattern.
        window_->reject();
        EXPECT_EQ(bytes_, Pattern(SizeOf(d), 100));
    }
}

TEST_F(EepromEditor, AValueSurvivesEveryBaseChange)
{
    Start(Deliverable::Telemetry);
    auto& f = Open();
    // Row 3's kDataColumn in 8-bit is address 4; the note goes in the same row's Variable (Lo).
    window_->SetCell(3, kDataColumn, QStringLiteral("255"));
    window_->SetCell(3, kVariableLoColumn, QStringLiteral("my note"));
    window_->SelectCell(3, kDataColumn);
    struct Step {
        QRadioButton* button;
        const char* byteCell;
    };
    // Each base change takes the grid into the working copy and redraws it. So 255 typed in
    // decimal reappears as binary 11111111 and hex FF, and the selection stays on the same cell.
    const Step steps[] = {{f.rbBaseBin, "11111111"}, {f.rbBaseHex, "FF"}, {f.rbBaseDec, "255"}, {f.rbBaseHex, "FF"}};
    for (const Step& s : steps) {
        s.button->click();
        EXPECT_EQ(window_->Cell(3, kDataColumn), QString::fromLatin1(s.byteCell));
        EXPECT_EQ(window_->SelectedRow(), 3);
        EXPECT_EQ(window_->SelectedColumn(), kDataColumn);
    }
    f.rbDataSize16->click();
    // In 16-bit hex, row 3 shows address 5's byte (135, 0x87) above the 0xFF typed at address 4:
    // 87FF, four uppercase digits.
    EXPECT_EQ(window_->Cell(3, kDataColumn), QStringLiteral("%1").arg(0xFF + 256 * bytes_[5], 4, 16, QLatin1Char('0')).toUpper());
    f.rbBaseBin->click();
    // Binary word cells show all 16 digits, built by BinaryText.
    EXPECT_EQ(window_->Cell(3, kDataColumn), BinaryText(0xFF + 256u * bytes_[5], 16));
    EXPECT_EQ(window_->Cell(3, kVariableLoColumn), QStringLiteral("my note"));
    EXPECT_TRUE(dialogs_.messages.isEmpty());
    ASSERT_TRUE(OkPressed(*window_));
    // OK commits the value typed in decimal and carried through four base changes to address 4.
    EXPECT_EQ(bytes_[4], 0xFF);
}

TEST_F(EepromEditor, TheViewStaysFromOneOpeningToTheNext)
{
    // Base and data size outlive a rejected opening, but the uncommitted BEEF does not: the
    // reopened grid reloads row 2, addresses 2 and 3, from the image.
    Start(Deliverable::Pmr);
    auto& f = Open();
    f.rbBaseHex->click();
    f.rbDataSize16->click();
    window_->SetCell(2, kDataColumn, QStringLiteral("BEEF")); // not committed
    window_->reject();
    Open();
    EXPECT_EQ(window_->Base(), Base::Hex);
    EXPECT_EQ(window_->DataSize(), DataSize::Word);
    EXPECT_TRUE(f.rbBaseHex->isChecked());
    EXPECT_TRUE(f.rbDataSize16->isChecked());
    EXPECT_EQ(window_->Cell(2, kDataColumn), CellText(bytes_[2] + 256u * bytes_[3], Base::Hex, DataSize::Word));
    EXPECT_TRUE(window_->StatusLine().isEmpty());
    window_->reject();
}

TEST_F(EepromEditor, TheAddressColumnCannotBeSelected)
{
    Start(Deliverable::Telemetry);
    auto& f = Open();
    QAbstractItemModel* model = f.sg_eeprom->model();
    // The address column reports no flags at all, so it can be neither selected nor edited, while
    // variable cells are editable.
    EXPECT_EQ(model->flags(model->index(2, kAddrColumn)), Qt::NoItemFlags);
    EXPECT_TRUE(model->flags(model->index(2, kVariableLoColumn)) & Qt::ItemIsEditable);
    window_->SelectCell(4, kDataColumn);
    const QRect address = f.sg_eeprom->visualRect(model->index(1, kAddrColumn));
    // A real mouse click on an address cell leaves the selection at row 4's data cell.
    QTest::mouseClick(f.sg_eeprom->viewport(), Qt::LeftButton, {}, address.center());
    EXPECT_EQ(window_->SelectedColumn(), kDataColumn);
    EXPECT_EQ(window_->SelectedRow(), 4);
    window_->reject();
}

TEST_F(EepromEditor, ACellStillBeingTypedInCounts)
{
    Start(Deliverable::Telemetry);
    auto& f = Open();
    // Activated so the key events below reach the grid and open an inline editor.
    window_->activateWindow();
    window_->SelectCell(6, kDataHiColumn); // address 11
    QTest::keyClick(f.sg_eeprom, Qt::Key_4);
    QLineEdit* editor = nullptr;
    // The last visible line edit inside the viewport is the cell editor opened by the 4 key.
    for (QLineEdit* e : f.sg_eeprom->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible())
            editor = e;
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("2"));
    EXPECT_EQ(editor->text(), QStringLiteral("42"));
    // OK must take the text of the editor still open, so the unfinished 42 reaches address 11: row
    // 6, Data (Hi), 2*5+1.
    ASSERT_TRUE(OkPressed(*window_));
    EXPECT_EQ(bytes_[11], 42);
}

// ---------------------------------------------------------------- cells refused

// Each operation that takes the grid, as a cell is refused.
enum class Op { Ok, BaseChange, SizeChange, Read, Write, WriteAll };
const char* OpName(Op op)
{
    // Indexed by Op's value, so the names must stay in the enum's order.
    static const char* names[] = {"OK", "base change", "data size change", "Read", "Write", "Write All"};
    return names[static_cast<int>(op)];
}

TEST_F(EepromEditor, ABadCellKeepsTheWindowAndEverythingTyped)
{
    struct Case {
        Base base;
        const char* text;
        const char* message;
    };
    // Hex text appears in the message with a leading x, so an empty hex cell is refused, while
    // empty decimal or binary cells read as 0 (next test). 300 and -1 parse as integers but fall
    // outside 0..255, and nine binary ones is 511.
    const Case cells[] = {
        {Base::Hex, "ZZ", "'xZZ' is not a valid integer value"},
        {Base::Hex, "", "'x' is not a valid integer value"},
        {Base::Dec, "300", "'300' is not a valid 8-bit value"},
        {Base::Dec, "-1", "'-1' is not a valid 8-bit value"},
        {Base::Dec, "abc", "'abc' is not a valid integer value"},
        {Base::Bin, "111111111", "'111111111' is not a valid 8-bit value"},
        {Base::Bin, "1x1", "'1x1' is not a valid integer value"},
    };
    const Op ops[] = {Op::Ok, Op::BaseChange, Op::SizeChange, Op::Read, Op::Write, Op::WriteAll};
    for (Deliverable d : kBoth) {
        // Started once per deliverable; every case reopens the same window, so bytes_ has to be
        // restored at the end of each pass.
        Start(d);
        for (const Case& c : cells) {
            for (Op op : ops) {
                SCOPED_TRACE(testing::Message() << Name(d) << " '" << c.text << "' " << OpName(op));
                auto& f = Open();
                QRadioButton* baseButton = c.base == Base::Bin   ? f.rbBaseBin
                                           : c.base == Base::Hex ? f.rbBaseHex
                                                                 : f.rbBaseDec;
                baseButton->click();
                // Snapshot taken after the base click but before any typing, so the later check
                // shows the refused operation took none of the typed cells, not even the good one.
                const std::vector<uint8_t> working = Working();
                dialogs_.messages.clear();
                // 0x7E written in the case's own base, at row 2's data cell, address 2.
                const QString good = CellText(0x7E, c.base, DataSize::Byte);
                window_->SetCell(2, kDataColumn, good); // typed before the bad cell
                // Row 10, Data (Hi), is address 19.
                window_->SetCell(10, kDataHiColumn, QString::fromLatin1(c.text));
                window_->SetCell(10, kVariableLoColumn, QStringLiteral("note"));
                // Selection starts elsewhere, so the check below shows the refusal moved it to the
                // bad cell.
                window_->SelectCell(5, kDataColumn);
                switch (op) {
                case Op::Ok: f.btnOK->click(); break;
                // Always picks a base other than the current one, so a base change is really
                // attempted.
                case Op::BaseChange: (c.base == Base::Dec ? f.rbBaseHex : f.rbBaseDec)->click(); break;
                case Op::SizeChange: f.rbDataSize16->click(); break;
                case Op::Read: f.btnReadAddr->click(); break;
                case Op::Write: f.btnWriteAddr->click(); break;
                case Op::WriteAll: f.btnWriteAll->click(); break;
                }
                ASSERT_TRUE(window_->isVisible());
                // Exactly one error box per refusal, captioned with the program's title and
                // offering only OK.
                ASSERT_EQ(dialogs_.messages.size(), 1);
                EXPECT_EQ(dialogs_.messages[0].text, QString::fromLatin1(c.message));
                EXPECT_EQ(dialogs_.messages[0].caption, TfrmEEpromEdit::ProgramTitle(d));
                EXPECT_EQ(dialogs_.messages[0].icon, Dialogs::Icon::Error);
                EXPECT_EQ(dialogs_.messages[0].buttons, Dialogs::Buttons::Ok);
                // The bad cell is selected; every cell keeps what was typed.
                EXPECT_EQ(window_->SelectedRow(), 10);
                EXPECT_EQ(window_->SelectedColumn(), kDataHiColumn);
                EXPECT_EQ(window_->Cell(2, kDataColumn), good);
                EXPECT_EQ(window_->Cell(10, kDataHiColumn), QString::fromLatin1(c.text));
                EXPECT_EQ(window_->Cell(10, kVariableLoColumn), QStringLiteral("note"));
                // The base and data size choices are as they were.
                EXPECT_EQ(window_->Base(), c.base);
                EXPECT_TRUE(baseButton->isChecked());
                EXPECT_EQ(window_->DataSize(), DataSize::Byte);
                EXPECT_TRUE(f.rbDataSize8->isChecked());
                EXPECT_EQ(window_->ColumnCount(), 5);
                // Nothing taken, committed or sent.
                EXPECT_EQ(Working(), working);
                EXPECT_EQ(bytes_, Pattern(SizeOf(d), 100));
                // Open cleared the log, so an empty log means the refusal came before any request
                // was sent.
                EXPECT_TRUE(sim_->Requests().empty());

                // Put right, the edits go in.
                window_->SetCell(10, kDataHiColumn, CellText(0x5A, c.base, DataSize::Byte));
                ASSERT_TRUE(OkPressed(*window_));
                EXPECT_EQ(bytes_[2], 0x7E);
                EXPECT_EQ(bytes_[19], 0x5A);
                const std::vector<uint8_t> fresh = Pattern(SizeOf(d), 100);
                // OK wrote 0x7E and 0x5A into bytes_; restoring the pattern lets the next pass
                // compare against seed 100 again.
                std::copy(fresh.begin(), fresh.end(), bytes_.begin()); // the image keeps its buffer
            }
        }
    }
}

TEST_F(EepromEditor, EmptyCellsAreZeroInBinaryAndDecimal)
{
    Start(Deliverable::Telemetry);
    auto& f = Open();
    // Blank and all-space cells are read as 0, not refused, in both binary and decimal.
    for (QRadioButton* base : {f.rbBaseBin, f.rbBaseDec}) {
        base->click();
        window_->SetCell(4, kDataColumn, QString());
        window_->SetCell(4, kDataHiColumn, QStringLiteral("  "));
        // Switching to the other base takes the grid into the working copy; row 4 covers addresses
        // 6 and 7.
        base == f.rbBaseBin ? f.rbBaseDec->click() : f.rbBaseBin->click();
        EXPECT_EQ(window_->WorkingCopy().GetByte(6), 0);
        EXPECT_EQ(window_->WorkingCopy().GetByte(7), 0);
    }
    EXPECT_TRUE(dialogs_.messages.isEmpty());
    window_->reject();
}

// ---------------------------------------------------------------- single locations

TEST_F(EepromEditor, OnlyADataCellCanBeReadOrWritten)
{
    struct Case {
        DataSize size;
        int row;
        int column;
    };
    // Read and Write need a selected data cell. Variable columns in either layout, including row
    // 700 in 16-bit, and no selection at all (-1, -1) get an information box and send nothing.
    const Case cases[] = {
        {DataSize::Byte, 3, kVariableLoColumn}, {DataSize::Byte, 3, kVariableHiColumn},
        {DataSize::Word, 3, kVariableLoColumn}, {DataSize::Word, 700, kVariableHiColumn},
        {DataSize::Byte, -1, -1}, // nothing selected
    };
    Start(Deliverable::Pmr);
    for (const Case& c : cases) {
        for (bool write : {false, true}) {
            SCOPED_TRACE(testing::Message() << (c.size == DataSize::Byte ? "8-bit" : "16-bit") << " row " << c.row
                                            << " column " << c.column << (write ? " write" : " read"));
            auto& f = Open();
            (c.size == DataSize::Byte ? f.rbDataSize8 : f.rbDataSize16)->click();
            window_->SelectCell(c.row, c.column);
            dialogs_.messages.clear();
            (write ? f.btnWriteAddr : f.btnReadAddr)->click();
            ASSERT_EQ(dialogs_.messages.size(), 1);
            EXPECT_EQ(dialogs_.messages[0].text, write ? QStringLiteral("Please select data location to write")
                                                       : QStringLiteral("Please select data location to read"));
            EXPECT_EQ(dialogs_.messages[0].caption, write ? QStringLiteral("Write EEPROM") : QStringLiteral("Read EEPROM"));
            EXPECT_EQ(dialogs_.messages[0].buttons, Dialogs::Buttons::Ok);
            // No icon, unlike the error boxes raised for bad cells.
            EXPECT_EQ(dialogs_.messages[0].icon, Dialogs::Icon::None);
            EXPECT_TRUE(sim_->Requests().empty());
            EXPECT_TRUE(window_->StatusLine().isEmpty());
            window_->reject();
        }
    }
}

TEST_F(EepromEditor, SingleLocationsReadAndWritten)
{
    struct Case {
        Deliverable d;
        DataSize size;
        int row;
        int column;
        bool write;
        int lineRate;
    };
    // Each shape runs at line rate 0 or 9600. The rows reach address 40 (row 21), the last byte
    // (row 4096, Data (Hi), 8191), and the last word of 2048 bytes (row 1024, address 2046).
    const Case cases[] = {
        {Deliverable::Telemetry, DataSize::Byte, 3, kDataHiColumn, false, 0},
        {Deliverable::Telemetry, DataSize::Byte, 3, kDataColumn, true, 0},
        {Deliverable::Pmr, DataSize::Word, 3, kDataColumn, false, 0},
        {Deliverable::Pmr, DataSize::Word, 3000, kDataColumn, true, 0},
        {Deliverable::Pmr, DataSize::Byte, 4096, kDataHiColumn, false, 9600},
        {Deliverable::Telemetry, DataSize::Word, 1024, kDataColumn, true, 9600},
        {Deliverable::Telemetry, DataSize::Word, 21, kDataColumn, false, 9600},
        {Deliverable::Pmr, DataSize::Byte, 21, kDataColumn, true, 9600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << Name(c.d) << (c.size == DataSize::Byte ? " 8-bit" : " 16-bit") << " row "
                                        << c.row << " column " << c.column << (c.write ? " write" : " read")
                                        << " rate " << c.lineRate);
        SimOptions options;
        options.lineRate = c.lineRate;
        Start(c.d, options);
        auto& f = Open();
        (c.size == DataSize::Byte ? f.rbDataSize8 : f.rbDataSize16)->click();
        // CellAddress gives the cell's first byte; for example, row 3000 in 16-bit is 2*2999 =
        // 5998.
        const int address = CellAddress(c.row, c.column, c.size);
        const bool word = c.size == DataSize::Word;
        const std::vector<uint8_t> radio = sim_->Memory();
        window_->SelectCell(c.row, c.column);
        if (c.write) {
            // 4660 is 0x1234, so a word write puts 0x34 at the address and 0x12 at the next one,
            // as two byte requests, low first.
            window_->SetCell(c.row, c.column, word ? QStringLiteral("4660") : QStringLiteral("77"));
            // The row above is edited too. The grid is taken into the working copy, yet only the
            // selected location is sent to the radio.
            window_->SetCell(c.row - 1, c.column, QStringLiteral("12")); // taken too, not written
            f.btnWriteAddr->click();
            EXPECT_EQ(window_->StatusLine(), QStringLiteral("Writing EEPROM ... OK"));
            // A word write needs two requests before the log is checked, a byte write one.
            ASSERT_TRUE(sim_->WaitForRequests(word ? 2 : 1, 3000));
            const auto writes = RequestsOf(kWriteByte);
            ASSERT_EQ(writes.size(), word ? 2u : 1u);
            EXPECT_EQ(writes[0].address, address);
            std::vector<uint8_t> expected = radio;
            if (word) {
                EXPECT_EQ(writes[1].address, address + 1);
                expected[static_cast<size_t>(address)] = 0x34;
                expected[static_cast<size_t>(address + 1)] = 0x12;
            } else {
                expected[static_cast<size_t>(address)] = 77;
            }
            EXPECT_EQ(sim_->Memory(), expected);
            // The working copy also holds what was written, so a later base change would not
            // revert it.
            EXPECT_EQ(window_->WorkingCopy().GetByte(address), word ? 0x34 : 77);
        } else {
            // The row above keeps its typed 12 after the read, because only the selected cell is
            // replaced with the radio's value.
            window_->SetCell(c.row - 1, c.column, QStringLiteral("12")); // taken first
            f.btnReadAddr->click();
            EXPECT_EQ(window_->StatusLine(), QStringLiteral("Reading EEPROM ... OK"));
            const auto reads = RequestsOf(kReadByte);
            ASSERT_EQ(reads.size(), word ? 2u : 1u);
            EXPECT_EQ(reads[0].address, address);
            // Built from the radio's memory copied before the click: low + 256*high for a word, or
            // the single byte.
            const unsigned value =
                word ? radio[static_cast<size_t>(address)] + 256u * radio[static_cast<size_t>(address + 1)]
                     : radio[static_cast<size_t>(address)];
            EXPECT_EQ(window_->Cell(c.row, c.column), QString::number(value));
            EXPECT_EQ(window_->Cell(c.row - 1, c.column), QStringLiteral("12"));
        }
        EXPECT_EQ(RequestsOf(kOpen).size(), 0u); // outside any session
        EXPECT_TRUE(dialogs_.messages.isEmpty());
        // The memo shows exactly the status line, not a history of lines.
        EXPECT_EQ(window_->Form().memoEE->toPlainText(), window_->StatusLine());
        // Nothing reaches the program's image before OK.
        EXPECT_EQ(bytes_, Pattern(SizeOf(c.d), 100));
        window_->reject();
    }
}

TEST_F(EepromEditor, ASingleReadThatTimesOutChangesNothing)
{
    struct Case {
        Deliverable d;
        DataSize size;
        int repliesBefore; // the radio falls silent after these
    };
    const Case cases[] = {
        {Deliverable::Telemetry, DataSize::Word, 1}, // the high byte's read times out
        {Deliverable::Pmr, DataSize::Word, 1},
        {Deliverable::Pmr, DataSize::Word, 0},
        {Deliverable::Telemetry, DataSize::Byte, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << Name(c.d) << " replies " << c.repliesBefore);
        Start(c.d);
        auto& f = Open();
        (c.size == DataSize::Byte ? f.rbDataSize8 : f.rbDataSize16)->click();
        window_->SelectCell(3, kDataColumn);
        const QString before = window_->Cell(3, kDataColumn);
        // SetFailAfter(n) lets n replies through. With 1 in 16-bit the low byte arrives and the
        // high byte times out, yet neither the cell nor the working copy takes the low byte alone.
        sim_->SetFailAfter(c.repliesBefore);
        f.btnReadAddr->click();
        EXPECT_EQ(window_->StatusLine(), QStringLiteral("Reading EEPROM ... Fail"));
        EXPECT_EQ(window_->Cell(3, kDataColumn), before);
        EXPECT_EQ(Working(), bytes_);
        window_->reject();
    }
}

TEST_F(EepromEditor, ASingleWriteThatTimesOutFails)
{
    SimOptions options;
    options.silent = true;
    Start(Deliverable::Pmr, options);
    auto& f = Open();
    // Row 9, Data (Hi), is address 17. The silent simulator never answers, so the single write
    // reports Fail.
    window_->SelectCell(9, kDataHiColumn);
    f.btnWriteAddr->click();
    EXPECT_EQ(window_->StatusLine(), QStringLiteral("Writing EEPROM ... Fail"));
    window_->reject();
}

// ---------------------------------------------------------------- the whole EEPROM

TEST_F(EepromEditor, ReadAllThenCancelOrOk)
{
    for (Deliverable d : kBoth) {
        for (bool ok : {false, true}) {
            SCOPED_TRACE(testing::Message() << Name(d) << (ok ? " OK" : " Cancel"));
            Start(d);
            auto& f = Open();
            // Row 5's data cell is address 8. The typed 9 is overwritten with the radio's byte
            // there.
            window_->SetCell(5, kDataColumn, QStringLiteral("9")); // lost: the read replaces it
            const QString shown = RunToEnd(f.btnReadAll);
            EXPECT_EQ(shown, QStringLiteral("Complete"));
            EXPECT_EQ(Progress().windowTitle(), QStringLiteral("Reading Radio"));
            EXPECT_EQ(Progress().Form().gaugeProgress->minimum(), 0);
            // The gauge runs from 0 to size-1 and ends full after a complete read.
            EXPECT_EQ(Progress().Form().gaugeProgress->maximum(), SizeOf(d) - 1);
            EXPECT_EQ(Progress().Form().gaugeProgress->value(), SizeOf(d) - 1);
            EXPECT_EQ(window_->StatusLine(), QStringLiteral("Reading EEPROM ...OK"));
            // The working copy now equals the radio's memory, while the image waits for OK.
            EXPECT_EQ(Working(), sim_->Memory());
            EXPECT_EQ(window_->Cell(5, kDataColumn), QString::number(sim_->Memory()[8]));
            EXPECT_EQ(bytes_, Pattern(SizeOf(d), 100)); // not before OK

            // One session: opened (escaped in ql4100p with firmware 3), the
            // blocks, closed.
            ASSERT_TRUE(sim_->WaitForRequests(static_cast<size_t>(SizeOf(d) / 8 + 2), 3000));
            const auto requests = sim_->Requests();
            // For 2048 bytes: the open, 256 eight-byte reads and the close, 258 requests.
            ASSERT_EQ(requests.size(), static_cast<size_t>(SizeOf(d) / 8 + 2));
            EXPECT_EQ(requests.front().code, kOpen);
            EXPECT_EQ(requests.front().payload[0], d == Deliverable::Pmr ? 3 : 0);
            EXPECT_EQ(requests[1].address, 0);
            // Blocks go in address order, the last starting at size-8.
            EXPECT_EQ(requests[requests.size() - 2].address, SizeOf(d) - 8);
            EXPECT_EQ(RequestsOf(kRead8).size(), static_cast<size_t>(SizeOf(d) / 8));
            EXPECT_EQ(requests.back().code, kClose);

            // Message 2032, ending with the full gauge and "complete".
            ASSERT_EQ(messages_->seen.size(), static_cast<size_t>(SizeOf(d) / 8 + 1));
            // One message per block, its LParam the bytes read so far: 8 after the first block and
            // size after the last. Then comes (1, Completed), so 2048 bytes give 257 messages.
            EXPECT_EQ(messages_->seen[0], std::make_pair(qintptr(0), qintptr(8)));
            EXPECT_EQ(messages_->seen[messages_->seen.size() - 2], std::make_pair(qintptr(0), qintptr(SizeOf(d))));
            EXPECT_EQ(messages_->seen.back(), std::make_pair(qintptr(1), qintptr(ImageTransfer::Completed)));
            EXPECT_EQ(messages_->strays, 0);

            // OK commits the completed read; Cancel discards it just as it discards typed edits.
            if (ok) {
                ASSERT_TRUE(OkPressed(*window_));
                EXPECT_EQ(bytes_, sim_->Memory());
            } else {
                f.btnCancel->click();
                EXPECT_EQ(bytes_, Pattern(SizeOf(d), 100));
            }
        }
    }
}

TEST_F(EepromEditor, ReadAllThatFailsOrIsCancelledLeavesTheGrid)
{
    struct Case {
        Deliverable d;
        bool cancel;
        int lineRate;
    };
    const Case cases[] = {
        {Deliverable::Telemetry, false, 0}, {Deliverable::Pmr, false, 0},  {Deliverable::Telemetry, true, 0},
        {Deliverable::Pmr, true, 0},        {Deliverable::Pmr, true, 9600}, {Deliverable::Telemetry, false, 9600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << Name(c.d) << (c.cancel ? " cancelled" : " radio silent") << " rate "
                                        << c.lineRate);
        SimOptions options;
        options.lineRate = c.lineRate;
        Start(c.d, options);
        auto& f = Open();
        const QString before = window_->Cell(2, kDataColumn);
        QString shown;
        if (c.cancel) {
            CancelPartWay(f.btnReadAll);
            // Read after CancelPartWay returns; by then the progress window is hidden.
            shown = Progress().Form().lblAction->text();
            EXPECT_EQ(shown, QStringLiteral("Reading from radio cancelled"));
            EXPECT_FALSE(Progress().isVisible());
        } else {
            // The simulator goes silent after 30 replies, so the read fails part way through.
            sim_->SetFailAfter(30);
            shown = RunToEnd(f.btnReadAll);
            EXPECT_EQ(shown, QStringLiteral("Timeout reading from radio"));
        }
        EXPECT_EQ(window_->StatusLine(), QStringLiteral("Reading EEPROM ...Fail"));
        // The grid keeps its pre-read contents; blocks already received from a failed or cancelled
        // read are not shown.
        EXPECT_EQ(window_->Cell(2, kDataColumn), before);
        // The session is closed either way.
        EXPECT_TRUE(QTest::qWaitFor([this] { return sim_->Requests().back().code == kClose; }, 3000));
        EXPECT_EQ(messages_->seen.back().first, 1);
        // The final message carries the outcome: Cancelled or Failed rather than Completed.
        EXPECT_EQ(messages_->seen.back().second, c.cancel ? ImageTransfer::Cancelled : ImageTransfer::Failed);
        // What the grid shows is what OK commits.
        sim_->SetFailAfter(-1);
        ASSERT_TRUE(OkPressed(*window_));
        EXPECT_EQ(bytes_, Pattern(SizeOf(c.d), 100));
    }
}

TEST_F(EepromEditor, WriteAllCommitsAndLeavesTheRadiosFirst48Bytes)
{
    struct Case {
        Deliverable d;
        int lineRate;
    };
    for (const Case& c : {Case{Deliverable::Telemetry, 0}, Case{Deliverable::Pmr, 0}, Case{Deliverable::Telemetry, 9600}}) {
        SCOPED_TRACE(testing::Message() << Name(c.d) << " rate " << c.lineRate);
        SimOptions options;
        options.lineRate = c.lineRate;
        Start(c.d, options);
        const std::vector<uint8_t> radio = sim_->Memory();
        auto& f = Open();
        // Row 100, Data (Hi), is address 199.
        window_->SetCell(100, kDataHiColumn, QStringLiteral("201"));
        window_->SetCell(21, kDataColumn, QStringLiteral("202")); // address 40, the hardware byte
        const QString shown = RunToEnd(f.btnWriteAll);
        EXPECT_EQ(shown, QStringLiteral("Complete"));
        EXPECT_EQ(Progress().windowTitle(), QStringLiteral("Writing to Radio"));
        EXPECT_EQ(window_->StatusLine(), QStringLiteral("Writing EEPROM...OK"));

        // The program's image has every edit.
        std::vector<uint8_t> expected = Pattern(SizeOf(c.d), 100);
        expected[199] = 201;
        expected[40] = 202;
        EXPECT_EQ(bytes_, expected);
        // The radio has everything from 48 on, and its own 0..47.
        const std::vector<uint8_t> memory = sim_->Memory();
        // The radio's bytes 0..47 are compared with its memory from before the write, not with the
        // image.
        EXPECT_TRUE(std::equal(memory.begin(), memory.begin() + 48, radio.begin()));
        EXPECT_TRUE(std::equal(memory.begin() + 48, memory.end(), expected.begin() + 48));
        ASSERT_TRUE(sim_->WaitForRequests(static_cast<size_t>((SizeOf(c.d) - 48) / 8 + 2), 3000));
        const auto writes = RequestsOf(kWrite8);
        // For 2048 bytes: (2048 - 48) / 8 = 250 block writes, from address 48 to 2040.
        ASSERT_EQ(writes.size(), static_cast<size_t>((SizeOf(c.d) - 48) / 8));
        EXPECT_EQ(writes.front().address, 48);
        EXPECT_EQ(writes.back().address, SizeOf(c.d) - 8);
        EXPECT_EQ(sim_->Requests().front().code, kOpen);
        EXPECT_EQ(sim_->Requests().back().code, kClose);
        EXPECT_EQ(messages_->seen.back(), std::make_pair(qintptr(1), qintptr(ImageTransfer::Completed)));

        // Cancel afterwards keeps what Write All committed.
        f.btnCancel->click();
        EXPECT_EQ(bytes_, expected);
    }
}

TEST_F(EepromEditor, WriteAllCommitsEvenWhenTheRadioDoesNotAnswer)
{
    for (Deliverable d : kBoth) {
        SCOPED_TRACE(Name(d));
        SimOptions options;
        options.silent = true;
        Start(d, options);
        auto& f = Open();
        // Row 30's data cell is address 58.
        window_->SetCell(30, kDataColumn, QStringLiteral("3"));
        EXPECT_EQ(RunToEnd(f.btnWriteAll), QStringLiteral("Timeout writing to radio"));
        EXPECT_EQ(window_->StatusLine(), QStringLiteral("Writing EEPROM...Fail"));
        // The image already holds the edit although the radio never answered, and the later reject
        // does not undo it.
        EXPECT_EQ(bytes_[58], 3);
        EXPECT_EQ(messages_->seen.back(), std::make_pair(qintptr(1), qintptr(ImageTransfer::Failed)));
        window_->reject();
        EXPECT_EQ(bytes_[58], 3);
    }
}

TEST_F(EepromEditor, WriteAllCancelledPartWay)
{
    Start(Deliverable::Pmr);
    auto& f = Open();
    CancelPartWay(f.btnWriteAll);
    EXPECT_EQ(Progress().Form().lblAction->text(), QStringLiteral("Writing to radio cancelled"));
    EXPECT_EQ(window_->StatusLine(), QStringLiteral("Writing EEPROM...Fail"));
    // Cancel waited for the gauge to reach 400. The bounds only check that the write got under way
    // and stopped before all (8192 - 48) / 8 = 1018 blocks.
    const size_t written = RequestsOf(kWrite8).size();
    EXPECT_GT(written, 40u);
    EXPECT_LT(written, static_cast<size_t>((8192 - 48) / 8));
    // The next transfer is not cancelled by the Close of this one.
    EXPECT_EQ(RunToEnd(f.btnWriteAll), QStringLiteral("Complete"));
    window_->reject();
}

// ---------------------------------------------------------------- buffer and radio

TEST_F(EepromEditor, EraseBufferThenCancelOrOk)
{
    // Erase fills the working copy with 0xFF, keeps the variable notes and sends nothing. Only OK
    // commits it.
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        Start(Deliverable::Pmr);
        auto& f = Open();
        window_->SetCell(3, kVariableHiColumn, QStringLiteral("kept"));
        f.btnErase->click();
        EXPECT_EQ(Working(), std::vector<uint8_t>(8192, 0xFF));
        EXPECT_EQ(window_->Cell(3, kDataColumn), QStringLiteral("255"));
        EXPECT_EQ(window_->Cell(3, kVariableHiColumn), QStringLiteral("kept"));
        EXPECT_TRUE(sim_->Requests().empty());
        if (ok) {
            ASSERT_TRUE(OkPressed(*window_));
            EXPECT_EQ(bytes_, std::vector<uint8_t>(8192, 0xFF));
        } else {
            // CloseWithoutOk closes through the Cancel button here; the image keeps its pattern.
            EXPECT_TRUE(CloseWithoutOk(*window_, f.btnCancel, CloseWay::CancelButton));
            EXPECT_EQ(bytes_, Pattern(8192, 100));
        }
    }
}

TEST_F(EepromEditor, EveryCloseButOkDiscardsTheEdits)
{
    Start(Deliverable::Telemetry);
    // Each way in kCloseWays reopens the same window, types an edit and erases. The image must
    // come through every one unchanged.
    for (CloseWay way : kCloseWays) {
        SCOPED_TRACE(CloseWayName(way));
        auto& f = Open();
        window_->SetCell(7, kDataColumn, QStringLiteral("1"));
        f.btnErase->click();
        EXPECT_TRUE(CloseWithoutOk(*window_, f.btnCancel, way));
        EXPECT_EQ(bytes_, Pattern(2048, 100));
    }
}

TEST_F(EepromEditor, ProgModeReportsWhatTheRadioSaid)
{
    struct Case {
        Deliverable d;
        bool silent;
        int firmwareMajor;
    };
    // Pmr runs with firmware major 3 and 2 to show the opening request is escaped only above 2.
    // The silent cases show the timeout report.
    const Case cases[] = {
        {Deliverable::Telemetry, false, 3}, {Deliverable::Pmr, false, 3}, {Deliverable::Pmr, false, 2},
        {Deliverable::Telemetry, true, 3},  {Deliverable::Pmr, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << Name(c.d) << (c.silent ? " silent" : "") << " firmware " << c.firmwareMajor);
        SimOptions options;
        options.silent = c.silent;
        Start(c.d, options);
        // The firmware major is set on the radio object, not the simulator, so the open request's
        // first payload byte depends on the radio's setting.
        radio_->SetFirmwareMajor(c.firmwareMajor);
        auto& f = Open();
        f.btnProgMode->click();
        ASSERT_TRUE(sim_->WaitForRequests(c.silent ? 0 : 1, 3000));
        if (c.silent) {
            EXPECT_EQ(window_->StatusLine(), QStringLiteral("Programming mode... Fail"));
            ASSERT_EQ(dialogs_.messages.size(), 1);
            EXPECT_EQ(dialogs_.messages[0].text, QStringLiteral("Radio Response Timeout."));
            EXPECT_EQ(dialogs_.messages[0].caption, QStringLiteral("Comms Error"));
            EXPECT_EQ(dialogs_.messages[0].icon, Dialogs::Icon::Warning);
        } else {
            EXPECT_EQ(window_->StatusLine(), QStringLiteral("Programming mode... OK"));
            EXPECT_TRUE(dialogs_.messages.isEmpty());
            ASSERT_EQ(sim_->Requests().size(), 1u);
            EXPECT_EQ(sim_->Requests()[0].code, kOpen);
            const bool escaped = c.d == Deliverable::Pmr && c.firmwareMajor > 2;
            EXPECT_EQ(sim_->Requests()[0].payload[0], escaped ? 3 : 0);
        }
        // Reset reports OK even with a silent radio. With an answering radio it logs a close as
        // the second request, after the open from Prog Mode.
        f.btnReset->click();
        EXPECT_EQ(window_->StatusLine(), QStringLiteral("RESET radio... OK"));
        // The memo shows only the latest status, with the earlier Programming mode line gone.
        EXPECT_EQ(f.memoEE->toPlainText(), QStringLiteral("RESET radio... OK"));
        if (!c.silent) {
            ASSERT_TRUE(sim_->WaitForRequests(2, 3000));
            EXPECT_EQ(sim_->Requests()[1].code, kClose);
        }
        window_->reject();
    }
}

} // namespace
