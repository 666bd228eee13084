#pragma once

#include "radio/Programmer.h"

#include <QLabel>
#include <QObject>
#include <QSet>
#include <QString>

class QLocale;
class QStatusBar;
class QTimer;
class TfrmAutoDetect;
class TfrmPorts;
class Win32Port;

// Pieces both main windows are built from.

// A status panel's message. text() stays the whole message; what is drawn is
// elided in the middle when the panel is too narrow, with the whole message
// in the tooltip. The panel asks for no width of its own, so a long file
// name cannot widen the window.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);
    // What the panel shows at its present width.
    QString ShownText() const;
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    QRect TextRect() const;
};

// The clock's format: the locale's long time format, which has the seconds,
// without its time zone ("h:mm:ss AP t" gives "h:mm:ss AP").
QString ClockFormat(const QLocale& locale);

// The two-panel status bar: messages on the left, the time of day in the
// system's time format on the right, rewritten every second by a timer that
// runs from the start.
class StatusPanels : public QObject {
    Q_OBJECT
public:
    StatusPanels(QStatusBar* bar, const QString& messageName, const QString& clockName, QObject* parent);
    ElidedLabel* Message() const { return message_; }
    QLabel* Clock() const { return clock_; }

public slots:
    // One tick of the clock.
    void Tick();

private:
    ElidedLabel* message_;
    QLabel* clock_;
    QTimer* timer_;
};

// A command (button or menu item) is enabled only when the image wants it and
// its action is part of this build; otherwise it stays disabled rather than
// doing nothing.
void SetCommandEnabled(QObject* control, bool wanted, const QSet<QString>& built);

// The Com Port command: offers the current number; on OK closes the port and
// opens the chosen one. False when the user cancelled; opened tells whether
// the new port could be opened (the caller says so in its own words).
bool ChooseComPort(TfrmPorts& ports, Win32Port& port, int& portNumber, bool& opened);

// After an attempt to open COMn: when it failed, why ("COM3
// (/dev/ttyUSB0): Permission denied") goes to standard error and becomes the
// status bar's tooltip, beside the program's own message; a success clears
// the tooltip.
void ShowPortOpenResult(QStatusBar* bar, Deliverable deliverable, int portNumber, bool opened, int error);
// The reason in those words.
QString PortOpenReason(Deliverable deliverable, int portNumber, int error);

// What Write to Radio left in the radio, in the message panel: written, or
// partly written and to be written again. Nothing for a write that never
// started.
void ShowWriteResult(QLabel& panel, RadioProgrammer::WriteResult result);

// The Auto Detect command: a port found becomes the current one (it is
// already open).
void AutoDetectPort(TfrmAutoDetect& detect, int& portNumber);
