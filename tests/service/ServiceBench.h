#pragma once

// A simulated radio on a pseudo-terminal with the program's side of the line
// (port and radio session) and a configuration image, for the hardware
// options and alignment windows of both programs.
#include "RadioSimulator.h"
#include "ScriptedDialogs.h"
#include "link/Win32port.h"
#include "radio/Radio.h"
#include "telemetry/Eeprom.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

// How the line between program and radio behaves.
struct LineKind {
    const char* name;
    int rate;   // bit/s the radio's replies are paced at (0: at once)
    bool noise; // a stray 0x7E, 0xAA or 0xCC before every reply
};
inline constexpr LineKind kLines[] = {
    {"unpaced", 0, false},
    {"9600 bit/s", 9600, false},
    {"noisy", 0, true},
    {"9600 bit/s noisy", 9600, true},
};

inline const char* ProgramName(Deliverable d)
{
    return d == Deliverable::Pmr ? "ql4100p" : "ql4100";
}

inline int ImageSize(Deliverable d)
{
    return d == Deliverable::Pmr ? 8192 : 2048;
}

// "47@11=65" for a write-byte request, "1A" for a status request, ...
inline std::string Describe(const RadioSimulator::Request& r)
{
    char text[32];
    if (r.marker == 0xAA) {
        std::snprintf(text, sizeof text, "key %02X", r.payload.empty() ? 0 : r.payload[0]);
    } else if (r.code == 0x47 || r.code == 0x46) {
        std::snprintf(text, sizeof text, "%02X@%d=%d", r.code, r.address, r.payload.empty() ? -1 : r.payload[0]);
    } else if (r.code == 0x2D) {
        std::snprintf(text, sizeof text, "2D tone %d", r.payload[0] | r.payload[1] << 8);
    } else {
        std::snprintf(text, sizeof text, "%02X", r.code);
    }
    return text;
}

inline std::vector<std::string> Describe(const std::vector<RadioSimulator::Request>& requests)
{
    std::vector<std::string> out;
    for (const auto& r : requests)
        out.push_back(Describe(r));
    return out;
}

inline std::string WriteByte(int address, int value)
{
    return "47@" + std::to_string(address) + "=" + std::to_string(value);
}

struct ServiceBench {
    explicit ServiceBench(Deliverable d, LineKind line = kLines[0])
        : deliverable(d), sim(Options(d, line)), port(d), radio(d)
    {
        // A calibration the tests can tell apart: address a holds 100 + a
        // (the receiver offset 2, the hardware byte a UHF "20" model's).
        std::vector<uint8_t> calibration(48);
        for (int a = 0; a < 48; ++a)
            calibration[static_cast<size_t>(a)] = static_cast<uint8_t>(100 + a);
        calibration[2] = 0x00;
        calibration[23] = 2;
        calibration[40] = 0x00;
        sim.SetMemory(0, calibration);
        started = sim.Start() && port.OpenDevice(QString::fromStdString(sim.SlavePath()));
        radio.AttachPort(&port);
        const std::vector<uint8_t> memory = sim.Memory();
        bytes.fill(0xFF);
        std::copy(memory.begin(), memory.end(), bytes.begin());
        image.Attach(bytes.data(), ImageSize(d));
    }
    ~ServiceBench()
    {
        radio.SetNotifyWindow(nullptr);
        radio.AttachPort(nullptr);
        port.Close();
    }

    static SimOptions Options(Deliverable d, LineKind line)
    {
        SimOptions o;
        o.family = d == Deliverable::Pmr ? SimOptions::Family::Pmr : SimOptions::Family::Telemetry;
        o.lineRate = line.rate;
        if (line.noise) {
            o.noise = 1.0;
            o.noiseBytes = {0x7E, 0xAA, 0xCC};
        }
        return o;
    }

    QByteArray Bytes() const { return QByteArray(reinterpret_cast<const char*>(bytes.data()), ImageSize(deliverable)); }
    int Sim(int address) const { return sim.Memory()[static_cast<size_t>(address)]; }
    std::vector<std::string> Requests() const { return Describe(sim.Requests()); }

    const Deliverable deliverable;
    RadioSimulator sim;
    Win32Port port;
    TRadio radio;
    std::array<uint8_t, 8192> bytes{};
    EEPROM image;
    ScriptedDialogs dialogs;
    bool started = false;
};
