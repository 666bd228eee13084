#pragma once

#include <QObject>
#include <QString>
#include <QValidator>
#include <functional>
#include <optional>

// Drops the keys a field does not take: a key that types a character not
// in the allowed set is swallowed (with a beep, if asked); editing keys
// such as backspace and the arrows pass. Installed on one or more fields.
class KeyFilter : public QObject {
public:
    enum class Case { AsTyped, Upper };

    KeyFilter(QString allowed, Case letters, bool beep, QObject* parent);

    static QString Digits() { return QStringLiteral("0123456789"); }
    static QString HexDigits() { return QStringLiteral("0123456789ABCDEFabcdef"); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString allowed_;
    Case letters_;
    bool beep_;
};

// Swallows Enter in the fields it is installed on, so that it neither ends
// an edit nor presses the window's default button.
class SwallowEnter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Holds a line edit to the texts a rule accepts, typed or pasted: the rule
// gives the text as it is to be shown (a letter made a capital, say), or
// none to refuse the change.
class RuleValidator : public QValidator {
public:
    using Rule = std::function<std::optional<QString>(const QString&)>;
    RuleValidator(Rule rule, QObject* parent) : QValidator(parent), rule_(std::move(rule)) {}

    State validate(QString& input, int& pos) const override;

private:
    Rule rule_;
};
