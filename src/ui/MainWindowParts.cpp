/*
 * Builds the shared parts of the main windows. ElidedLabel draws its own text, elided in the
 * middle, and asks for little width. StatusPanels places one in the status bar beside a clock that
 * a one-second timer rewrites through Tick and ClockFormat. The free functions run the port-choice
 * and auto-detect dialogs, enable commands against the set of built action names, and report
 * port-open and write results in the message panel, the status bar tooltip and standard error.
 */
#include "MainWindowParts.h"

#include "platform/PortNames.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStatusBar>
#include <cstdio>
#include <cstring>

#include "link/Win32port.h"
#include "radio/Autodetect.h"
#include "radio/Com_port.h"

#include <algorithm>

#include <QAction>
#include <QHelpEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QStatusBar>
#include <QStyle>
#include <QToolTip>
#include <QTime>
#include <QTimer>
#include <QWidget>

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent)
{
    // A file name is never markup.
    setTextFormat(Qt::PlainText);
}

QRect ElidedLabel::TextRect() const
{
    const int m = margin();
    // The margin is taken off every side. Eliding, painting and the tooltip area all use this one
    // rectangle, so they agree.
    return contentsRect().adjusted(m, m, -m, -m);
}

QString ElidedLabel::ShownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, TextRect().width());
}

QSize ElidedLabel::minimumSizeHint() const
{
    // Room for the ellipsis; the rest comes from the window.
    const QSize full = QLabel::minimumSizeHint();
    // frame is the width the label uses besides its text: a 200-pixel label with a 180-pixel text
    // rectangle gives 20.
    const int frame = width() - TextRect().width();
    // The minimum width is the smaller of the full text's width and an ellipsis plus the frame.
    return {std::min(full.width(), fontMetrics().horizontalAdvance(QStringLiteral("…")) + frame), full.height()};
}

QSize ElidedLabel::sizeHint() const
{
    // The preferred width is the minimum one, so a layout never reserves room for the whole text;
    // the height comes from QLabel.
    return {minimumSizeHint().width(), QLabel::sizeHint().height()};
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawFrame(&painter);
    // This replaces QLabel's own drawing, which would not elide the text.
    style()->drawItemText(&painter, TextRect(), QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                          isEnabled(), ShownText(), foregroundRole());
}

bool ElidedLabel::event(QEvent* event)
{
    // Only used when no explicit tooltip has been set.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        // The whole message, only while part of it is hidden.
        auto* help = static_cast<QHelpEvent*>(event);
        if (ShownText() != text()) {
            QToolTip::showText(help->globalPos(), text(), this, TextRect());
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    return QLabel::event(event);
}

StatusPanels::StatusPanels(QStatusBar* bar, const QString& messageName, const QString& clockName, QObject* parent)
    : QObject(parent)
{
    message_ = new ElidedLabel(bar);
    message_->setObjectName(messageName);
    // Tick first runs one second after start, so this text is what the clock shows until then.
    clock_ = new QLabel(QStringLiteral("12:00:00"), bar);
    clock_->setObjectName(clockName);
    // A stretch of 1 gives the message all the width the clock leaves; the permanent widget stays
    // at the right.
    bar->addWidget(message_, 1);
    bar->addPermanentWidget(clock_);
    timer_ = new QTimer(this);
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, &StatusPanels::Tick);
    timer_->start();
}

QString ClockFormat(const QLocale& locale)
{
    const QString format = locale.timeFormat(QLocale::LongFormat);
    // Drop the time-zone fields (runs of 't'); text in quotes is literal.
    QString out;
    bool quoted = false;
    for (const QChar c : format) {
        // Quote characters switch quoting on and off and are kept in the output themselves.
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (quoted || c != QLatin1Char('t'))
            out += c;
    }
    // What framed the zone goes with it: "H:mm:ss (t)", "t HH:mm:ss".
    out.replace(QStringLiteral("()"), QString());
    // simplified removes the spaces left behind: "t HH:mm:ss" becomes " HH:mm:ss", then
    // "HH:mm:ss".
    out = out.simplified();
    // A long format without seconds gets them after the minutes.
    bool seconds = false;
    quoted = false;
    int minutesEnd = -1;
    // minutesEnd ends just after the last unquoted 'm'. For "h:mm AP" that is 4, so ":ss" is
    // inserted there, giving "h:mm:ss AP".
    for (int i = 0; i < out.size(); ++i) {
        if (out[i] == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && out[i] == QLatin1Char('s'))
            seconds = true;
        else if (!quoted && out[i] == QLatin1Char('m'))
            minutesEnd = i + 1;
    }
    if (!seconds && minutesEnd > 0)
        out.insert(minutesEnd, QStringLiteral(":ss"));
    return out;
}

void StatusPanels::Tick()
{
    const QLocale system = QLocale::system();
    // The format is rebuilt from the locale on every tick.
    clock_->setText(system.toString(QTime::currentTime(), ClockFormat(system)));
}

void SetCommandEnabled(QObject* control, bool wanted, const QSet<QString>& built)
{
    // A command is on only when it is wanted and its object name is in the built set.
    const bool on = wanted && built.contains(control->objectName());
    // Objects that are neither widgets nor actions are left unchanged.
    if (auto* w = qobject_cast<QWidget*>(control))
        w->setEnabled(on);
    else if (auto* a = qobject_cast<QAction*>(control))
        a->setEnabled(on);
}

bool ChooseComPort(TfrmPorts& ports, Win32Port& port, int& portNumber, bool& opened)
{
    ports.SetPort(portNumber);
    if (ports.exec() != QDialog::Accepted)
        return false;
    // The old port is closed only after OK, so cancelling leaves the current port open.
    port.Close();
    portNumber = ports.GetPort();
    // portNumber takes the chosen number even when the port then fails to open.
    opened = port.Open(QStringLiteral("COM%1").arg(portNumber));
    return true;
}

void ShowWriteResult(QLabel& panel, RadioProgrammer::WriteResult result)
{
    // Any other result leaves the panel's text as it was.
    if (result == RadioProgrammer::WriteResult::Written)
        panel.setText(QString::fromUtf8(ProgrammerText::kWriteDone));
    else if (result == RadioProgrammer::WriteResult::TransferFailed)
        panel.setText(QString::fromUtf8(ProgrammerText::kWritePartly));
}

void AutoDetectPort(TfrmAutoDetect& detect, int& portNumber)
{
    detect.exec();
    // A found port of 0 means nothing was found, and the current number is kept.
    if (detect.FoundPort() != 0)
        portNumber = detect.FoundPort();
}

QString PortOpenReason(Deliverable deliverable, int portNumber, int error)
{
    const QString name = QStringLiteral("COM%1").arg(portNumber);
    const QString device = PortNames::DevicePath(deliverable, name);
    // An empty device path means this number has no device on this system.
    if (device.isEmpty())
        return name + QStringLiteral(": no device for this port number");
    // An error of 0 carries no system reason, so generic words are used instead.
    const QString why = error == 0 ? QStringLiteral("cannot be opened") : QString::fromLocal8Bit(std::strerror(error));
    return name + QStringLiteral(" (") + device + QStringLiteral("): ") + why;
}

void ShowPortOpenResult(QStatusBar* bar, Deliverable deliverable, int portNumber, bool opened, int error)
{
    if (opened) {
        bar->setToolTip(QString());
        return;
    }
    const QString reason = PortOpenReason(deliverable, portNumber, error);
    bar->setToolTip(reason);
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // The line is prefixed with the program's file name and encoded in the local 8-bit encoding.
    const QByteArray line = (program + QStringLiteral(": ") + reason + QLatin1Char('\n')).toLocal8Bit();
    fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
}
