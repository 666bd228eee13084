// The status bar both main windows carry: the message panel and the clock.
#include "ui/MainWindowParts.h"

#include <QApplication>
#include <QDateTime>
#include <QLocale>
#include <QHelpEvent>
#include <QMainWindow>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

// This is 278 characters, with separate runs of x and n so the start and end kept by elision can
// be told apart.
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
        // Sends the label a ToolTip help event at its centre, as a hovering mouse would, then
        // reads whether QToolTip is showing and what it shows.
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
    // Flushing the posted layout requests lets the label's width and shown text catch up with the
    // new message before they are measured.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);

    // The window must not grow to fit the message, and the status bar must ask for less than the
    // screen's width.
    EXPECT_EQ(w.window.width(), width);
    EXPECT_LE(w.window.minimumSizeHint().width(), width);
    EXPECT_LT(w.window.statusBar()->minimumSizeHint().width(), w.window.screen()->availableGeometry().width());
    // The text is the whole message; only what is drawn is shortened.
    EXPECT_EQ(w.panels->Message()->text(), kLongName);
    const QString shown = w.panels->Message()->ShownText();
    // The shown text is shorter, contains the ellipsis U+2026, and keeps both the path's start and
    // the file name's end, so the cut is in the middle.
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
    // The window is set to the text's own width plus 400 pixels, which leaves room for the rest of
    // the status bar.
    w.window.resize(w.panels->Message()->fontMetrics().horizontalAdvance(kLongName) + 400, 300);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(w.panels->Message()->ShownText(), kLongName);
}

TEST(StatusPanels, MessageIsPlainText)
{
    Window w;
    w.panels->Message()->setText(QStringLiteral("File loaded: <b>radio</b>.mem"));
    // Plain text keeps markup such as the bold tags in a file name from being rendered.
    EXPECT_EQ(w.panels->Message()->textFormat(), Qt::PlainText);
}

TEST(ClockFormat, TheLocalesLongTimeFormatWithoutTheTimeZone)
{
    struct Case {
        const char* locale;
        const char* format;
        const char* shown; // 13:02:03
    };
    const Case cases[] = {
        {"C", "HH:mm:ss", "13:02:03"},
        {"en_US", "h:mm:ss AP", "1:02:03 PM"},
        {"en_GB", "HH:mm:ss", "13:02:03"},
        {"fi_FI", "H.mm.ss", "13.02.03"},
        {"da_DK", "HH.mm.ss", "13.02.03"},
        {"zh_CN", "HH:mm:ss", "13:02:03"},     // the zone comes first there
        {"es_ES", "H:mm:ss", "13:02:03"},      // and in brackets here
        {"bg_BG", "H:mm:ss 'ч'.", "13:02:03 ч."}, // quoted text stays
        {"fr_CA", "HH 'h' mm 'min' ss 's'", "13 h 02 min 03 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        // For each locale the format must match exactly and, applied to 13:02:03, give the shown
        // text. For example, en_US turns h:mm:ss AP into 1:02:03 PM.
        const QLocale locale{QString::fromLatin1(c.locale)};
        EXPECT_EQ(ClockFormat(locale), QString::fromUtf8(c.format));
        EXPECT_EQ(locale.toString(QTime(13, 2, 3), ClockFormat(locale)), QString::fromUtf8(c.shown));
    }
}

// Run by the suite in its own locale and again under other system locales
// (see CMakeLists.txt).
TEST(StatusPanels, ClockShowsTheSystemsTimeFormat)
{
    QStatusBar bar;
    StatusPanels panels(&bar, QStringLiteral("StatusPanel0"), QStringLiteral("StatusPanel1"), &bar);
    // Before the first Tick, the clock shows the fixed text 12:00:00 rather than the current time.
    EXPECT_EQ(panels.Clock()->text(), QStringLiteral("12:00:00"));

    const QLocale system = QLocale::system();
    const QDateTime before = QDateTime::currentDateTime();
    panels.Tick();
    const QDateTime after = QDateTime::currentDateTime();
    const QString text = panels.Clock()->text();

    // The text is parsed back with the system's long time format, minus its 't' zone field and
    // trimmed of the space that leaves.
    const QTime shown = system.toTime(text, system.timeFormat(QLocale::LongFormat).remove(QLatin1Char('t')).trimmed());
    ASSERT_TRUE(shown.isValid()) << text.toStdString() << " in " << system.name().toStdString();
    // A midnight between the two readings would make the bounds meaningless, so they are checked
    // only within one day.
    if (before.date() == after.date()) {
        // The clock shows whole seconds, so the milliseconds are dropped from the lower bound. For
        // example, a reading of 13:02:03.700 still accepts 13:02:03.
        EXPECT_GE(shown, before.time().addMSecs(-before.time().msec()));
        EXPECT_LE(shown, after.time());
    }
    // An empty abbreviation is contained in every string, so the check would always fail; it is
    // skipped in that case.
    const QString zone = before.timeZoneAbbreviation();
    if (!zone.isEmpty()) {
        EXPECT_FALSE(text.contains(zone)) << text.toStdString();
    }
}

} // namespace
