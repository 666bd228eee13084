#pragma once

#include <QSpinBox>

// A number field with up and down arrows whose text is put right only when
// it is left or Enter is pressed, so the user may type past the limits
// first: text that is not a whole number becomes the fallback value, a
// number outside the range its nearest end. Keys other than digits (and any
// extra keys given) are dropped.
class NumberEntry : public QSpinBox {
    Q_OBJECT
public:
    explicit NumberEntry(QWidget* parent = nullptr);

    // Extra characters typing may put in the text (".", say), which make
    // it not a whole number.
    void SetExtraKeys(const QString& keys) { extraKeys_ = keys; }
    void SetFallback(int value) { fallback_ = value; }
    int Fallback() const { return fallback_; }

    // What the text becomes when the field is left.
    int Interpret(const QString& text) const;

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    int valueFromText(const QString& text) const override;

private:
    QString extraKeys_;
    int fallback_ = 0;
};
