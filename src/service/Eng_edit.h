#pragma once

#include "platform/Deliverable.h"
#include "radio/ImageSnapshot.h"
#include "service/EngineeringFields.h"

#include <QDialog>
#include <memory>

class Dialogs;
class HelpPanel;
class ImageBlocks;
class QCheckBox;
class QShowEvent;
class TRadio;

namespace Ui {
class TfrmEngineering;
}

// "Engineering Setup": timing, test switches, auxiliary lines and the bits
// of the hardware byte, for the technician. One window lives for the whole
// run of either program; every show loads the image again and nothing is
// written before OK. OK stores every field and sends the hardware byte to
// the radio at once, but only when it was changed here: the image
// transfers never write the radio's bytes below 48, and a technician who
// changed only a timing value must not overwrite the radio's factory
// hardware byte with a file's.
class TfrmEngineering : public QDialog {
    Q_OBJECT
public:
    // image: the program's configuration image (2048 bytes in ql4100,
    // 8192 in ql4100p).
    TfrmEngineering(Deliverable deliverable, ImageBlocks& image, TRadio& radio, Dialogs& dialogs,
                    QWidget* parent = nullptr);
    ~TfrmEngineering() override;

    Ui::TfrmEngineering& Form() { return *ui_; }
    QString HelpLine() const;
    // The check box of a Radio Type bit (0..7).
    QCheckBox* RadioTypeBit(int bit) const;

    // The controls as OK would store them; the IF offset as the image
    // holds it when its box does not hold a valid one.
    EngineeringSettings Controls() const;

public slots:
    void FormShow();
    void OKBtnClick();
    // The enabling rules: power save, the auxiliary lines (ql4100p) and the
    // audio IC (ql4100).
    void ApplyEnabling();

    // ql4100 puts the image it copied at show back on any close but OK.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void LoadControls(const EngineeringSettings& s);
    void UpdateValueLabels();

    const Deliverable deliverable_;
    ImageBlocks& image_;
    TRadio& radio_;
    Dialogs& dialogs_;
    std::unique_ptr<Ui::TfrmEngineering> ui_;
    HelpPanel* help_ = nullptr;
    ImageSnapshot snapshot_; // ql4100: the whole image, put back by any close but OK
    EngineeringSettings loaded_;
};
