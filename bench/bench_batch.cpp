// A batch write against one radio's: `ql41 --port ... write def41t.mem` to
// one simulated telemetry radio and to four at once, every radio's output
// paced as a 9600 bit/s line. The workers share nothing, so the batch
// should take about as long as its slowest radio (goal: within 10 % of one
// radio's time).
//
// Run: build/bench/bench_batch [RUNS]   (default 3; about 6 s per write)
#include "RadioSimulator.h"
#include "platform/PortNames.h"
#include "platform/Settings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kFirstPort = 201;

// Seconds one `ql41 write` to the first count radios takes; negative when
// it failed.
double WriteSeconds(int count, const QString& file)
{
    const QString ports = count == 1 ? QStringLiteral("COM%1").arg(kFirstPort)
                                     : QStringLiteral("COM%1-COM%2").arg(kFirstPort).arg(kFirstPort + count - 1);
    QProcess p;
    QElapsedTimer clock;
    clock.start();
    p.start(QStringLiteral(QL41_EXECUTABLE), {QStringLiteral("--port"), ports, QStringLiteral("write"), file});
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "%s", p.readAllStandardError().constData());
        return -1;
    }
    return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    QTemporaryDir config;
    if (!config.isValid())
        return 1;
    // The port map goes into a settings folder of the bench's own.
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QCoreApplication app(argc, argv);

    std::vector<std::unique_ptr<RadioSimulator>> radios;
    Settings map(PortNames::MapKey(Deliverable::Telemetry));
    if (!map.Open(true))
        return 1;
    for (int i = 0; i < 4; ++i) {
        SimOptions options;
        options.lineRate = 9600;
        radios.push_back(std::make_unique<RadioSimulator>(options));
        if (!radios.back()->Start()) {
            std::fprintf(stderr, "simulator: %s\n", radios.back()->Error().c_str());
            return 1;
        }
        map.WriteString(QStringLiteral("COM%1").arg(kFirstPort + i), QString::fromStdString(radios.back()->SlavePath()));
    }
    const QString file = QStringLiteral(QL41_SOURCE_DIR "/data/def41t.mem");

    std::vector<double> one;
    std::vector<double> four;
    for (int r = 0; r < runs; ++r) {
        one.push_back(WriteSeconds(1, file));
        four.push_back(WriteSeconds(4, file));
        if (one.back() < 0 || four.back() < 0) {
            std::fprintf(stderr, "a write failed\n");
            return 1;
        }
        std::printf("run %d: one radio %.2f s, four radios %.2f s\n", r + 1, one.back(), four.back());
    }
    const double a = Median(one);
    const double b = Median(four);
    std::printf("median: one radio %.2f s, four radios %.2f s, ratio %.3f (goal: at most 1.10)\n", a, b, b / a);
    return b / a <= 1.10 ? 0 : 1;
}
