// Export and import of whole configurations as text. Run: build/bench/bench_config
#include "config/ConfigText.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <random>

namespace {

// Loads a file from the source tree's data folder and pads it with 0xFF bytes, or cuts it, to size
// bytes; a file that cannot be opened gives an image of size 0xFF bytes.
ConfigText::Image Factory(const QString& name, int size)
{
    QFile file(QStringLiteral(QL41_SOURCE_DIR "/data/") + name);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    ConfigText::Image image(bytes.begin(), bytes.end());
    image.resize(static_cast<size_t>(size), 0xFF);
    return image;
}

// The factory-image source handed to Import: PMR kinds get def41p.mem and every other kind
// def41t.mem, at the kind's size; it never returns nullopt and leaves the error text alone.
std::optional<ConfigText::Image> FactoryOf(const ConfigText::Kind& kind, QString*)
{
    return Factory(kind.program == Deliverable::Pmr ? QStringLiteral("def41p.mem") : QStringLiteral("def41t.mem"), kind.size);
}

// A full extended PMR image: random bytes, so that every window and raw
// block has something to say.
ConfigText::Image Extended()
{
    // A fixed seed, so every run exports the same image.
    std::mt19937 random(3);
    ConfigText::Image image(8192);
    for (uint8_t& b : image)
        b = static_cast<uint8_t>(random());
    // Byte 50 is set to 2, the value the simulator's PMR factory memory puts at that address.
    image[50] = 2;
    return image;
}

void BM_ExportFactoryPmr(benchmark::State& state)
{
    const ConfigText::Image image = Factory(QStringLiteral("def41p.mem"), 2048);
    for (auto _ : state)
        benchmark::DoNotOptimize(ConfigText::Export(Deliverable::Pmr, image));
}
BENCHMARK(BM_ExportFactoryPmr)->Unit(benchmark::kMillisecond);

void BM_ExportExtendedPmr(benchmark::State& state)
{
    const ConfigText::Image image = Extended();
    for (auto _ : state)
        benchmark::DoNotOptimize(ConfigText::Export(Deliverable::Pmr, image));
}
BENCHMARK(BM_ExportExtendedPmr)->Unit(benchmark::kMillisecond);

void BM_ImportExtendedPmr(benchmark::State& state)
{
    // Exported once, outside the loop, so only Import is timed.
    const QByteArray text = ConfigText::Export(Deliverable::Pmr, Extended());
    for (auto _ : state)
        benchmark::DoNotOptimize(ConfigText::Import(text, std::nullopt, FactoryOf));
}
BENCHMARK(BM_ImportExtendedPmr)->Unit(benchmark::kMillisecond);

void BM_ExportImportTelemetry(benchmark::State& state)
{
    const ConfigText::Image image = Factory(QStringLiteral("def41t.mem"), 2048);
    // Both directions are timed in each iteration.
    for (auto _ : state)
        benchmark::DoNotOptimize(ConfigText::Import(ConfigText::Export(Deliverable::Telemetry, image), std::nullopt, FactoryOf));
}
BENCHMARK(BM_ExportImportTelemetry)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
