// The status bar both main windows carry: the message panel and the clock.
#include "ui/MainWindowParts.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMainWindow>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

const QString kLongName =
    QStringLiteral("File loaded: /home/dealer/radios/") + QString(60, QLatin1Char('x')) + QLatin1Char('/') +
    QString(180, QLatin1Char('n')) + QStringLiteral(".mem");

struct Window {
    QMainWindow window;
    StatusPanels* panels;
    Window()
    {
        window.setCentralWidget(new QWidget);
        panels = new StatusPanels(window.statusBar(), QStringLiteral("StatusPanel0"), QStringLiteral("StatusPanel1"),
                                  &window);
        window.resize(500, 300);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // Asks for the tooltip as the mouse would and tells what it shows.
    QString ToolTip()
    {
        ElidedLabel* label = panels->Message();
        const QPoint at = label->rect().center();
        QHelpEvent help(QEvent::ToolTip, at, label->mapToGlobal(at));
        QApplication::sendEvent(label, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }
};

TEST(StatusPanels, LongMessageIsElidedInTheMiddleWithoutWideningTheWindow)
{
    Window w;
    const int width = w.window.width();
    w.panels->Message()->setText(kLongName);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);

    EXPECT_EQ(w.window.width(), width);
    EXPECT_LE(w.window.minimumSizeHint().width(), width);
    EXPECT_LT(w.window.statusBar()->minimumSizeHint().width(), w.window.screen()->availableGeometry().width());
    // The text is the whole message; only what is drawn is shortened.
    EXPECT_EQ(w.panels->Message()->text(), kLongName);
    const QString shown = w.panels->Message()->ShownText();
    EXPECT_LT(shown.size(), kLongName.size());
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("File loaded: /home"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("nnn.mem"))) << shown.toStdString();
    EXPECT_LE(w.panels->Message()->fontMetrics().horizontalAdvance(shown), w.panels->Message()->width());
    EXPECT_EQ(w.ToolTip(), kLongName);
}

TEST(StatusPanels, MessageThatFitsIsShownWholeWithoutATooltip)
{
    Window w;
    w.panels->Message()->setText(QStringLiteral("Radio config loaded"));
    QCoreApplication::processEvents();
    EXPECT_EQ(w.panels->Message()->ShownText(), QStringLiteral("Radio config loaded"));
    EXPECT_TRUE(w.ToolTip().isEmpty());

    // Made wide enough, a long message is shown whole as well.
    w.panels->Message()->setText(kLongName);
    w.window.resize(w.panels->Message()->fontMetrics().horizontalAdvance(kLongName) + 400, 300);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(w.panels->Message()->ShownText(), kLongName);
}

TEST(StatusPanels, MessageIsPlainText)
{
    Window w;
    w.panels->Message()->setText(QStringLiteral("File loaded: <b>radio</b>.mem"));
    EXPECT_EQ(w.panels->Message()->textFormat(), Qt::PlainText);
}

} // namespace
