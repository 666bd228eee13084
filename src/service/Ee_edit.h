#pragma once

#include "platform/Deliverable.h"
#include "platform/Event.h"
#include "service/EepromGrid.h"
#include "telemetry/Eeprom.h"

#include <QDialog>
#include <functional>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class Dialogs;
class ImageBlocks;
class ImageTransfer;
class QButtonGroup;
class QShowEvent;
class TRadio;
class TransferProgressWindow;

namespace Ui {
class TfrmEEpromEdit;
}

// "EEPROM": the whole configuration image as raw bytes or 16-bit words, for
// the technician. The window works on a private copy of the image, loaded
// from the program's image at every show; only OK and Write All put it back.
// Single locations are read and written in the radio directly, the whole
// EEPROM block by block behind the window's own progress window, the
// worker reporting with message 2032. One window lives for the whole run,
// so the chosen base and data size stay from one opening to the next.
//
// A cell that cannot be taken (no number in the base, or a value too big
// for the data size) is never stored cut or as 0: the operation that found
// it shows why, selects it and does nothing else; the window keeps every
// cell as typed, and a refused base or data size change is undone.
class TfrmEEpromEdit : public QDialog {
    Q_OBJECT
public:
    // image: the program's configuration image of imageSize bytes (2048 in
    // ql4100, 8192 in ql4100p).
    TfrmEEpromEdit(Deliverable deliverable, ImageBlocks& image, int imageSize, TRadio& radio, Dialogs& dialogs,
                   QWidget* parent = nullptr);
    ~TfrmEEpromEdit() override;

    Ui::TfrmEEpromEdit& Form() { return *ui_; }
    TransferProgressWindow& ProgressWindow() { return *progress_; }
    Event& CancelEvent() { return cancel_; }

    EeCells::Base Base() const { return base_; }
    EeCells::DataSize DataSize() const { return dataSize_; }
    // The working copy the grid is taken into and filled from.
    const EEPROM& WorkingCopy() const { return working_; }
    QString StatusLine() const { return status_; }

    // The grid's cells as laid out now: row 0 the headers, column 0 the
    // addresses, data row r the bytes at 2(r-1) and after.
    int RowCount() const { return grid_.RowCount(); }
    int ColumnCount() const { return grid_.ColumnCount(); }
    QString Cell(int row, int column) const { return grid_.Cell(row, column); }
    // A cell as the technician types it.
    void SetCell(int row, int column, const QString& text);
    // The selected cell; row and column -1 when none is.
    void SelectCell(int row, int column);
    int SelectedRow() const;
    int SelectedColumn() const;

    // The text of the conversion message's caption: the program's title.
    static QString ProgramTitle(Deliverable deliverable);

public slots:
    void FormShow();
    void rgBaseClick();
    void rgDataSizeClick();
    void btnReadAddrClick();
    void btnWriteAddrClick();
    void btnReadAllClick();
    void btnWriteAllClick();
    void btnEraseClick();
    void btnProgModeClick();
    void btnResetClick();
    void btnOKClick();

protected:
    void showEvent(QShowEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    // A base or size change of the grid's view.
    void ChangeView(const std::function<void()>& change);
    class GridModel;

    // Takes every cell into the working copy; false, after naming and
    // selecting the cell that cannot be taken, when nothing was taken.
    bool TakeGrid();
    void LayoutGrid();
    void FillGrid();
    void ShowViewState();
    void ClearStatus();
    void AppendStatus(const QString& text);
    // The address of the selected data cell, or false after the message
    // that asks for one.
    bool SelectedAddress(int& address, const QString& text, const QString& caption);
    // Read All or Write All behind the progress window; true when every
    // block went through.
    bool RunTransfer(bool write, int first);
    void CommitToImage();

    const Deliverable deliverable_;
    ImageBlocks& image_;
    const int imageSize_;
    TRadio& radio_;
    Dialogs& dialogs_;
    std::unique_ptr<Ui::TfrmEEpromEdit> ui_;
    QButtonGroup* baseGroup_ = nullptr;
    QButtonGroup* sizeGroup_ = nullptr;

    std::vector<uint8_t> bytes_;
    EEPROM working_;
    EepromGrid grid_;
    GridModel* model_ = nullptr;
    EeCells::Base base_ = EeCells::Base::Dec;
    EeCells::DataSize dataSize_ = EeCells::DataSize::Byte;
    QString status_;

    Event cancel_;
    std::unique_ptr<TransferProgressWindow> progress_;
    std::unique_ptr<ImageTransfer> transfer_;
    bool writing_ = false;
};
