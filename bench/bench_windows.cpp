// How long the editor windows take to appear on a full configuration.
// Run: build/bench/bench_windows (offscreen, no display needed).
#include "pmr/ChannelRules.h"
#include "pmr/Chandata.h"
#include "pmr/Eeprom.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

// Dialogs that show nothing: file and printer requests come back empty or refused, and every
// message is answered OK, so a confirmation such as the delete's goes ahead without a user.
class OkDialogs : public Dialogs {
public:
    QString OpenFile(QWidget*, const FileRequest&) override { return {}; }
    QString SaveFile(QWidget*, const FileRequest&) override { return {}; }
    bool ChoosePrinter(QWidget*, QPrinter&) override { return false; }

protected:
    Answer ShowMessage(QWidget*, const QString&, const QString&, Buttons, Icon, DefaultButton) override
    {
        return Answer::Ok;
    }
};

// Agrees to every V3 feature question and drops write errors, so SetV3Features proceeds without
// asking.
class Layout : public PmrImageFrontEnd {
public:
    bool AskDisableV3Features() override { return true; }
    bool AskEnableV3Features() override { return true; }
    void ShowWriteError() override {}
};

// Every channel of the extended layout in use, with a group every tenth.
void FillExtended(PmrImage& image)
{
    Layout layout;
    image.SetV3Features(true, layout);
    ChData table(ChannelRules::TableSize(ChLayout::Extended), ChLayout::Extended);
    for (int n = 1; n <= table.Count(); ++n) {
        // Every tenth channel up to 231 becomes a group of the three channels just before it;
        // channel 10, for example, groups 9, 8 and 7.
        if (n % 10 == 0 && n <= 231) {
            CH_GROUP_STRUCT g;
            g.members = {n - 1, n - 2, n - 3};
            table.PutGroup(n, g);
            continue;
        }
        CH_NORMAL_STRUCT c;
        // 12.5 kHz steps up from 440 MHz: channel 1 is 440012500 Hz, channel 2 is 440025000 Hz.
        c.txFrequency = c.rxFrequency = 440000000u + 12500u * static_cast<uint32_t>(n);
        c.txSubtone = c.rxSubtone = n % 155;
        c.flagsA = ChFlagA::kEnabled;
        c.name = QStringLiteral("CH%1").arg(n);
        table.PutNormal(n, c);
    }
    // The table only reaches the image here, before any window reads it.
    table.SaveToImage(image.Buffer());
}

void BM_ChannelListShowAndClose(benchmark::State& state)
{
    PmrImage image;
    FillExtended(image);
    OkDialogs dialogs;
    // The window is built once; the loop times only opening and closing it.
    pmr::TfrmChannelData list(dialogs, image);
    for (auto _ : state) {
        list.open();
        list.reject();
    }
}
BENCHMARK(BM_ChannelListShowAndClose)->Unit(benchmark::kMillisecond);

void BM_ChannelListDeleteAndRefresh(benchmark::State& state)
{
    PmrImage image;
    FillExtended(image);
    OkDialogs dialogs;
    pmr::TfrmChannelData list(dialogs, image);
    list.open();
    for (auto _ : state) {
        // Channel 231 is a normal channel, since only multiples of ten become groups.
        list.SelectChannel(231);
        list.btnDeleteChannelClick(); // asked, answered OK, list refreshed
        // Reopening between iterations is left out of the time, so only the delete and its refresh
        // count.
        state.PauseTiming();
        list.reject();
        list.open();
        state.ResumeTiming();
    }
    list.reject();
}
BENCHMARK(BM_ChannelListDeleteAndRefresh)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Set before QApplication is constructed, since the platform plugin is chosen then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
