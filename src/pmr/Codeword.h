#pragma once

#include <QDialog>
#include <memory>

class PmrImage;

namespace Ui {
class TfrmCodeWord;
}

namespace pmr {

// "Edit Code Word": the 11 characters at 116..126 the radio keeps; it shows
// the first five as its ID at power on. Nothing is stored before OK.
class TfrmCodeWord : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCodeWord(PmrImage& image, QWidget* parent = nullptr);
    ~TfrmCodeWord() override;

    Ui::TfrmCodeWord& Form() { return *ui_; }

public slots:
    void FormShow();
    void OKBtnClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    PmrImage& image_;
    std::unique_ptr<Ui::TfrmCodeWord> ui_;
};

} // namespace pmr
