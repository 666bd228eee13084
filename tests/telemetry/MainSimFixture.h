#pragma once

#include "MainFixture.h"
#include "RadioSimulator.h"
#include "TransferWatch.h"

#include <vector>

// The main window started against a simulated telemetry radio on COM1.
class MainSimFixture : public MainFixture {
protected:
    // Options of the simulated radio; set before SetUp runs.
    SimOptions simOptions;

    void SetUp() override
    {
        MainFixture::SetUp();
        sim_ = std::make_unique<RadioSimulator>(simOptions);
        ASSERT_TRUE(sim_->Start()) << sim_->Error();
        MapPort(1, QString::fromStdString(sim_->SlavePath()));
        WriteFile(QStringLiteral("def41t.mem"), MakeImage(0));
        Start();
        ASSERT_TRUE(window_->Port().IsOpen());
        messages_.Watch(window_.get(), &window_->ReadWriteWindow());
        sim_->ClearRequests();
        dialogs_.messages.clear();
    }
    void TearDown() override
    {
        window_.reset(); // closes the port before the radio goes
        sim_.reset();
        MainFixture::TearDown();
    }

    QByteArray SimBytes() const
    {
        const std::vector<uint8_t> m = sim_->Memory();
        return QByteArray(reinterpret_cast<const char*>(m.data()), static_cast<qsizetype>(m.size()));
    }
    std::vector<qintptr> Outcomes() const { return messages_.Outcomes(); }

    std::unique_ptr<RadioSimulator> sim_;
    TransferWatch messages_;
};
