#pragma once

#include "RadioSimulator.h"
#include "platform/WindowMessages.h"
#include "radio/Radio_rw.h"
#include "radio/Transfer.h"

#include <QObject>
#include <QProgressBar>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

#include "ui_Transferprogress.h"

// Watches the transfer messages the worker posts to a main window. A
// transfer that ends in error keeps its progress window open until the user
// presses Close: a test that expects that sets afterEnd to look at the
// window and close it. Without afterEnd, an error is a test failure and the
// window is closed at once, so the test does not sit in it until the time
// limit.
class TransferWatch : public QObject {
public:
    std::vector<std::pair<qintptr, qintptr>> seen;
    // Runs after the main window has handled the message that ends a transfer.
    std::function<void()> afterEnd;

    void Watch(QObject* mainWindow, TransferProgressWindow* progress)
    {
        progress_ = progress;
        mainWindow->installEventFilter(this);
    }

    std::vector<qintptr> Outcomes() const
    {
        std::vector<qintptr> out;
        for (const auto& [w, l] : seen)
            if (w == 1)
                out.push_back(l);
        return out;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == static_cast<QEvent::Type>(WindowMessage::TransferProgress)) {
            auto* m = static_cast<WindowMessageEvent*>(event);
            seen.emplace_back(m->WParam(), m->LParam());
            if (m->WParam() == 1 && afterEnd) {
                QMetaObject::invokeMethod(this, afterEnd, Qt::QueuedConnection);
            } else if (m->WParam() == 1 && m->LParam() == ImageTransfer::Failed) {
                ADD_FAILURE() << "a transfer ended in error";
                if (progress_ != nullptr)
                    QMetaObject::invokeMethod(
                        this, [this] { progress_->Form().btnCancel->click(); }, Qt::QueuedConnection);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TransferProgressWindow* progress_ = nullptr;
};

// Makes the next transfer stop part-way, as long as it lives: cancelled by
// the user once the gauge is past address 400, or by the radio falling
// silent after repliesBefore more replies (the progress window's Close then
// pressed once the error shows).
class StopPartWay {
public:
    StopPartWay(bool cancel, int repliesBefore, TransferWatch& watch, TransferProgressWindow& progress,
                RadioSimulator& sim)
        : watch_(watch), sim_(sim)
    {
        if (cancel) {
            // Slow enough that the user's press lands mid-way.
            sim.SetLateMs(3);
            press_ = QObject::connect(progress.Form().gaugeProgress, &QProgressBar::valueChanged, &progress,
                                      [&progress](int v) {
                                          if (v >= 400 && progress.isVisible())
                                              progress.Form().btnCancel->click();
                                      });
        } else {
            sim.SetFailAfter(repliesBefore);
            watch.afterEnd = [&progress] { progress.Form().btnCancel->click(); };
        }
    }
    ~StopPartWay()
    {
        QObject::disconnect(press_);
        watch_.afterEnd = nullptr;
        sim_.SetLateMs(0);
        sim_.SetFailAfter(-1);
    }
    StopPartWay(const StopPartWay&) = delete;
    StopPartWay& operator=(const StopPartWay&) = delete;

private:
    TransferWatch& watch_;
    RadioSimulator& sim_;
    QMetaObject::Connection press_;
};
