#pragma once

#include "pmr/SelcallFields.h"
#include "radio/ImageSnapshot.h"

#include <QDialog>
#include <memory>

class Dialogs;
class HelpPanel;
class PmrImage;
class QTableWidgetItem;

namespace Ui {
class TfrmSelcallIdents;
}

namespace pmr {

// "Selcall Idents": the radio's own ident, the command-call prefix and the
// selcall memories (40, or 100 in the extended layout) with their idents,
// alpha tags and command flags. Opened from "Selcall Options", which hands
// in the predictive tone count (the length of an ident) and whether paging
// is on. The whole image is copied at every show: OK stores every field
// after checking them all; any other close puts the copy back.
class TfrmSelcallIdents : public QDialog {
    Q_OBJECT
public:
    TfrmSelcallIdents(Dialogs& dialogs, PmrImage& image, QWidget* parent = nullptr);
    ~TfrmSelcallIdents() override;

    Ui::TfrmSelcallIdents& Form() { return *ui_; }
    QString HelpLine() const;

    void Prepare(int tones, bool page);
    int Tones() const { return tones_; }
    // The memories as the grid holds them.
    SelcallIdents Controls() const;

public slots:
    void FormShow();
    void OKBtnClick();
    // Toggles memory k's command flag and shows its ident at its new length.
    void ToggleCommand(int k);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class SelcallCellDelegate;
    enum Column { kMemory, kIdent, kTag, kCommand };

    void FormCreate();
    void SetHelpLines();
    bool Extended() const;
    bool RadioIdentShort();
    bool MemoryIdentShort(int k);
    void GridLeft();
    void Refuse(const char* text, QWidget* field, const QString& caption = QStringLiteral("Number of tones"));

    Dialogs& dialogs_;
    PmrImage& image_;
    std::unique_ptr<Ui::TfrmSelcallIdents> ui_;
    HelpPanel* help_ = nullptr;
    ImageSnapshot snapshot_;
    int tones_ = 4;
    bool page_ = false;
    // The stored idents, so a memory made a command memory shows its own
    // digits past the tone count again.
    std::vector<QString> storedIdents_;
    std::vector<QString> storedTags_;
    std::vector<bool> commands_;
};

} // namespace pmr
