/*
 * Dialog that edits the code word kept in the configuration image. The line edit only accepts
 * characters that pass IsCodeWordCharacter, each show the program triggers reloads it from the
 * image, and OK stores the text back before closing; Cancel closes without touching the image.
 */
#include "Codeword.h"

#include "pmr/OptionsFields.h"
#include "ui/KeyFilter.h"
#include "ui_Codeword.h"

#include <QShowEvent>
#include <algorithm>

namespace pmr {

TfrmCodeWord::TfrmCodeWord(PmrImage& image, QWidget* parent)
    : QDialog(parent), image_(image), ui_(std::make_unique<Ui::TfrmCodeWord>())
{
    ui_->setupUi(this);
    ui_->lblInstructions->setText(QStringLiteral(
        "Enter a Code Word up to 11 characters in length that will be programmed into the radio.  The first five "
        "characters will be shown as radio ID at power on."));
    // Only what the word can hold and show again: the printable ASCII bytes.
    ui_->txtCodeWord->setValidator(new RuleValidator(
        [](const QString& text) -> std::optional<QString> {
            // A single rejected character rejects the whole text, so the edit keeps its previous
            // value.
            if (!std::all_of(text.begin(), text.end(), IsCodeWordCharacter))
                return std::nullopt;
            return text;
        },
        this));
    connect(ui_->OKBtn, &QPushButton::clicked, this, &TfrmCodeWord::OKBtnClick);
    connect(ui_->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmCodeWord::~TfrmCodeWord() = default;

void TfrmCodeWord::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimised dialog, so they
    // skip the reload and keep unsaved typing.
    if (!event->spontaneous())
        FormShow();
}

void TfrmCodeWord::FormShow()
{
    ui_->txtCodeWord->setFocus(Qt::OtherFocusReason);
    ui_->txtCodeWord->setText(LoadCodeWord(image_.Buffer()));
}

void TfrmCodeWord::OKBtnClick()
{
    StoreCodeWord(image_.Buffer(), ui_->txtCodeWord->text());
    accept();
}

} // namespace pmr
