#pragma once

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

// Runs each step once its window is shown, in order, from inside whatever
// modal loop is running then. A window that never comes is a failure, and
// the modal window in the way is closed so the test goes on.
class ModalScript {
public:
    ModalScript()
    {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
    }

    void When(QDialog& window, std::function<void()> step)
    {
        steps_.push_back({&window, std::move(step)});
        if (!timer_.isActive())
            waiting_.start();
        timer_.start();
    }
    bool Done() const { return steps_.empty(); }

private:
    struct Step {
        QDialog* window;
        std::function<void()> run;
    };

    void Tick()
    {
        if (steps_.empty()) {
            timer_.stop();
            return;
        }
        if (steps_.front().window->isVisible()) {
            const Step step = steps_.front();
            steps_.pop_front();
            waiting_.start();
            step.run();
            return;
        }
        if (waiting_.elapsed() > 5000) {
            ADD_FAILURE() << "window " << steps_.front().window->objectName().toStdString() << " never shown";
            steps_.clear();
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                modal->reject();
        }
    }

    QTimer timer_;
    std::deque<Step> steps_;
    QElapsedTimer waiting_;
};
