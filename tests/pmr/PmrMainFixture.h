/*
 * Gives each test a fresh main window run offscreen from a temporary working folder, with the
 * stored settings cleared and port COM1 mapped to the device of a simulated PMR radio. SetUp
 * builds the folder, settings and simulator; the test then writes its files and settings, and
 * calls Start, which builds and shows the window with the scripted dialogs and waits until its
 * first activation is done. ImageBytes and SimBytes read the window's image and the radio's memory
 * for comparison. TearDown destroys the window before the simulator and then restores the earlier
 * working folder.
 */
#pragma once

#include "RadioSimulator.h"
#include "ScriptedDialogs.h"
#include "TransferWatch.h"
#include "platform/PortNames.h"
#include "platform/Settings.h"
#include "pmr/Main.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// A ql4100p main window started offscreen in a private working folder, with
// COM1 mapped to a simulated PMR radio.
class PmrMainFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without a temporary folder no file written by the test could be found, so setup stops
        // here.
        ASSERT_TRUE(work_.isValid());
        previousDir_ = QDir::currentPath();
        // Relative names such as the default file then resolve inside work_; TearDown switches
        // back.
        QDir::setCurrent(work_.path());
        QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Zyn"), QStringLiteral("Ql4100P"));
        // Clearing and syncing stops values stored by earlier runs or tests from reaching the new
        // window.
        s.clear();
        s.sync();
        SimOptions options;
        options.family = SimOptions::Family::Pmr;
        sim_ = std::make_unique<RadioSimulator>(options);
        ASSERT_TRUE(sim_->Start()) << sim_->Error();
        // The window opens COM1, so mapping it to the simulator's device path points the port at
        // the simulated radio.
        MapPort(1, QString::fromStdString(sim_->SlavePath()));
    }

    void TearDown() override
    {
        // The window goes first so that its port is closed before the simulator and its device are
        // removed.
        window_.reset();
        sim_.reset();
        QDir::setCurrent(previousDir_);
    }

    static void MapPort(int number, const QString& device)
    {
        Settings map(PortNames::MapKey(Deliverable::Pmr));
        ASSERT_TRUE(map.Open(true));
        ASSERT_TRUE(map.WriteString(QStringLiteral("COM%1").arg(number), device));
    }

    static void PutSetting(const QString& group, const QString& name, const QVariant& value)
    {
        QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Zyn"), QStringLiteral("Ql4100P"));
        s.setValue(group + QLatin1Char('/') + name, value);
        s.sync();
    }

    static QVariant GetSetting(const QString& group, const QString& name)
    {
        QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Zyn"), QStringLiteral("Ql4100P"));
        return s.value(group + QLatin1Char('/') + name);
    }

    // A PMR image of the given size whose bytes follow a pattern.
    static QByteArray MakeImage(int size, int radioType = 2)
    {
        // Byte i is (i*3+1) & 0xFF, for example byte 5 is 16; byte 40, the hardware byte the tests
        // decode, is then set to 0 and byte 50 to the radio type, 2 by default.
        QByteArray b(size, '\0');
        for (int i = 0; i < size; ++i)
            b[i] = static_cast<char>((i * 3 + 1) & 0xFF);
        b[40] = 0x00;
        b[50] = static_cast<char>(radioType);
        return b;
    }

    QString WriteFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = QDir(work_.path()).filePath(name);
        QFile f(path);
        // EXPECT rather than ASSERT, so the path is still returned when the write fails.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    pmr::Tfrm4100& Start(const QStringList& arguments = {})
    {
        // The window answers every question through dialogs_; transfers_ records the outcome of
        // each transfer shown in the progress window.
        window_ = std::make_unique<pmr::Tfrm4100>(dialogs_, arguments);
        transfers_.Watch(window_.get(), &window_->ProgressWindow());
        window_->show();
        // The first activation loads the default file and opens the port; tests only go on once it
        // is done, giving up after 5 s.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !window_->FirstActivationPending(); }, 5000));
        QCoreApplication::processEvents();
        return *window_;
    }

    QByteArray ImageBytes(int size = 8192) const
    {
        // Reads the first size bytes of the window's image; the default of 8192 covers the whole
        // extended image.
        return QByteArray(reinterpret_cast<const char*>(window_->Image().Data()), size);
    }
    QByteArray SimBytes() const
    {
        const std::vector<uint8_t> m = sim_->Memory();
        return QByteArray(reinterpret_cast<const char*>(m.data()), static_cast<qsizetype>(m.size()));
    }

    QTemporaryDir work_;
    ScriptedDialogs dialogs_;
    std::unique_ptr<RadioSimulator> sim_;
    std::unique_ptr<pmr::Tfrm4100> window_;
    TransferWatch transfers_;
    QString previousDir_;
};
