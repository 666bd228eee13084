// Identity checks, firmware/image check and the Radio Summary window, the
// window against the simulated radio over a pseudo-terminal.
#include "radio/Fw_version.h"

#include "RadioSimulator.h"
#include "ScriptedDialogs.h"
#include "link/Win32port.h"
#include "radio/Radio.h"
#include "radio/Radiotype.h"
#include "ui_Fw_version.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using D = Deliverable;

// Both identity helpers are checked on the same strings. Support needs the exact, case-sensitive
// "QL4100" family, so "QL410" and "ql4100P" fail. Version parsing works on its own: "XYZ1234
// v4.56" is unsupported but still gives 4 and 56. Where no digits follow " v", both parts come out
// 0, as with "QL4100 vx.xx" and "QL4100P v 3.01". A partly readable version keeps what it read:
// "QL4100P v3.0a" gives 3 and 0.
TEST(IdentityText, SupportAndFirmwareVersion)
{
    struct Case {
        const char* ident;
        bool supported;
        int major, minor;
    };
    const Case cases[] = {
        {"QL4100P v3.01", true, 3, 1},
        {"QL4100T v2.10", true, 2, 10},
        {"QL4100D v1.00", true, 1, 0},
        {"QL4100", true, 0, 0},
        {"QL410", false, 0, 0},
        {"", false, 0, 0},
        {"ql4100P v3.01", false, 3, 1},
        {"XYZ1234 v4.56", false, 4, 56},
        {"QL4100 vx.xx", true, 0, 0},
        {"QL4100P v3.1", true, 3, 1},
        {"QL4100P v3.0a", true, 3, 0},
        {"QL4100P v-.-5", true, 0, 0},
        {"QL4100P v 3.01", true, 0, 0},
        {"QL4100P v9.99 beta", true, 9, 99},
    };
    for (const Case& c : cases) {
        const QString ident = QString::fromLatin1(c.ident);
        EXPECT_EQ(IsSupportedIdent(ident), c.supported) << c.ident;
        // Both outputs start at -1, so a row that expects 0 proves the parser wrote the value and
        // did not just leave it alone.
        int major = -1, minor = -1;
        ParseFirmwareVersion(ident, major, minor);
        EXPECT_EQ(major, c.major) << c.ident;
        EXPECT_EQ(minor, c.minor) << c.ident;
    }
}

// The letter after the family picks the rules. Only an uppercase P gives Pmr. A lowercase p, a
// bare family or an empty string all fall back to Telemetry. The "XYZ123P" row shows that the
// letter's position alone counts.
TEST(DeliverableForIdent, TheVariantLetterChoosesTheRules)
{
    using D = Deliverable;
    const struct {
        const char* ident;
        D rules;
    } cases[] = {
        {"QL4100P v3.01", D::Pmr}, {"QL4100T v2.10", D::Telemetry}, {"QL4100D v1.00", D::Telemetry},
        {"QL4100p v3.01", D::Telemetry}, {"QL4100", D::Telemetry}, {"", D::Telemetry},
        {"XYZ123P", D::Pmr}, // the letter alone decides; the caller checks the family
    };
    for (const auto& c : cases)
        EXPECT_EQ(DeliverableForIdent(QString::fromLatin1(c.ident)), c.rules) << c.ident;
}

// For type 0 the flags choose the name under both programs: 0x28 gives Repeater Input, 0x08 gives
// Repeater Output, and 0x20 or 0x00 gives Telemetry. Type 12 reads "Stunned radio" only under Pmr
// and is unknown under Telemetry. Types 3, 255 and -1 are unknown whatever the flags.
TEST(RadioSummaryTypeName, PerDeliverable)
{
    struct Case {
        D d;
        int type, flags;
        const char* name;
    };
    const Case cases[] = {
        {D::Telemetry, 0, 0x20, "Telemetry"},       {D::Pmr, 0, 0x00, "Telemetry"},
        {D::Telemetry, 0, 0x28, "Repeater Input"},  {D::Pmr, 0, 0x28, "Repeater Input"},
        {D::Telemetry, 0, 0x08, "Repeater Output"}, {D::Telemetry, 1, 0x08, "Data"},
        {D::Pmr, 1, 0x00, "Data"},                  {D::Telemetry, 2, 0x00, "PMR"},
        {D::Pmr, 2, 0x28, "PMR"},                   {D::Pmr, 12, 0x00, "Stunned radio"},
        {D::Pmr, 12, 0x28, "Stunned radio"},        {D::Telemetry, 12, 0x00, "Unknown radio type"},
        {D::Telemetry, 3, 0x00, "Unknown radio type"}, {D::Pmr, 3, 0x00, "Unknown radio type"},
        {D::Pmr, 255, 0x08, "Unknown radio type"},  {D::Pmr, -1, 0x00, "Unknown radio type"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RadioSummaryTypeName(c.d, c.type, c.flags).toStdString(), c.name)
            << (c.d == D::Pmr ? "pmr " : "telemetry ") << c.type << "/" << c.flags;
}

// Telemetry takes T firmware for image type 0 and D firmware for type 1. Pmr takes only P
// firmware, and only for type 2. A bare family with no letter, a lowercase ident and image type 12
// are always rejected, but a lettered ident with no version still matches.
TEST(FirmwareMatchesImage, EachProgramTakesItsOwnFamilies)
{
    struct Case {
        D d;
        const char* ident;
        int imageType;
        bool matches;
    };
    const Case cases[] = {
        {D::Telemetry, "QL4100T v2.10", 0, true},
        {D::Telemetry, "QL4100T", 0, true},
        {D::Telemetry, "QL4100D v2.10", 0, false},
        {D::Telemetry, "QL4100D v2.10", 1, true},
        {D::Telemetry, "QL4100T v2.10", 1, false},
        {D::Telemetry, "QL4100P v3.01", 2, false},
        {D::Telemetry, "QL4100T v2.10", 12, false},
        {D::Telemetry, "QL4100", 0, false},
        {D::Telemetry, "ql4100t v2.10", 0, false},
        {D::Pmr, "QL4100P v3.01", 2, true},
        {D::Pmr, "QL4100P", 2, true},
        {D::Pmr, "QL4100T v2.10", 2, false},
        {D::Pmr, "QL4100T v2.10", 0, false},
        {D::Pmr, "QL4100D v2.10", 1, false},
        {D::Pmr, "QL4100P v3.01", 12, false},
        {D::Pmr, "QL4100P v3.01", 0, false},
        {D::Pmr, "", 2, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FirmwareMatchesImage(c.d, QString::fromLatin1(c.ident), c.imageType), c.matches)
            << (c.d == D::Pmr ? "pmr " : "telemetry ") << c.ident << " / " << c.imageType;
}

// The text names the ident's part before the first space as the radio's firmware. The required
// firmware comes from the image type: 2 wants P, 0 wants T and 1 wants D. An unknown type such as
// 7 or 12 names the radio's own firmware again. The short "QL41" row shows that the required name
// is built whole and is not cut from the ident.
TEST(FirmwareMismatchText, NamesFirmwareAndRequirement)
{
    struct Case {
        const char* ident;
        int imageType;
        const char* text;
    };
    const Case cases[] = {
        {"QL4100T v2.10", 2,
         "Radio type does not match firmware QL4100T.\nPMR radio requires firmware QL4100P.\n\nContinue?"},
        {"QL4100D v2.10", 0,
         "Radio type does not match firmware QL4100D.\nTelemetry radio requires firmware "
         "QL4100T.\n\nContinue?"},
        {"QL4100P v3.01", 1,
         "Radio type does not match firmware QL4100P.\nData radio requires firmware QL4100D.\n\nContinue?"},
        {"QL4100X v1.00", 7,
         "Radio type does not match firmware QL4100X.\nUnknown radio requires firmware "
         "QL4100X.\n\nContinue?"},
        {"QL4100P v3.01", 12,
         "Radio type does not match firmware QL4100P.\nUnknown radio requires firmware "
         "QL4100P.\n\nContinue?"},
        {"QL41", 2, "Radio type does not match firmware QL41.\nPMR radio requires firmware QL4100P.\n\nContinue?"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FirmwareMismatchText(QString::fromLatin1(c.ident), c.imageType).toStdString(), c.text)
            << c.ident << " / " << c.imageType;
    // The image's repeater flags name a repeater image.
    EXPECT_EQ(FirmwareMismatchText(QStringLiteral("QL4100D v2.10"), 0, 0x28).toStdString(),
              "Radio type does not match firmware QL4100D.\nRepeater Input radio requires firmware "
              "QL4100T.\n\nContinue?");
    // The repeater flags rename only a type 0 image; with type 12 the same 0x28 still gives
    // "Unknown radio".
    EXPECT_EQ(FirmwareMismatchText(QStringLiteral("QL4100T v2.10"), 12, 0x28).toStdString(),
              "Radio type does not match firmware QL4100T.\nUnknown radio requires firmware "
              "QL4100T.\n\nContinue?");
}

// The result is true only for an Ok answer. Each call must show exactly one Warning box with OK
// and Cancel buttons and the same text FirmwareMismatchText gives for that ident and type.
TEST(ConfirmFirmwareMismatch, GoesOnOnlyOnOk)
{
    struct Case {
        Dialogs::Answer answer;
        bool result;
    };
    const Case cases[] = {{Dialogs::Answer::Ok, true}, {Dialogs::Answer::Cancel, false}};
    for (const Case& c : cases) {
        // A fresh recorder for each row, so messages holds only the box from this call.
        ScriptedDialogs dialogs;
        dialogs.AnswerNext(c.answer);
        EXPECT_EQ(ConfirmFirmwareMismatch(dialogs, nullptr, QStringLiteral("QL4100T v2.10"), 2), c.result);
        ASSERT_EQ(dialogs.messages.size(), 1);
        const ScriptedDialogs::Shown& shown = dialogs.messages.front();
        EXPECT_EQ(shown.text.toStdString(),
                  "Radio type does not match firmware QL4100T.\nPMR radio requires firmware QL4100P.\n\nContinue?");
        EXPECT_EQ(shown.caption, QStringLiteral("Warning"));
        EXPECT_EQ(shown.buttons, Dialogs::Buttons::OkCancel);
        EXPECT_EQ(shown.icon, Dialogs::Icon::Warning);
    }
}

// No answer is queued and the return value is ignored; only the recorded box is checked, and its
// default button must be Cancel so that Enter declines.
TEST(ConfirmFirmwareMismatch, EnterDoesNotGoOn)
{
    ScriptedDialogs dialogs;
    ConfirmFirmwareMismatch(dialogs, nullptr, QStringLiteral("QL4100D v2.10"), 0);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages.front().defaultButton, Dialogs::DefaultButton::Cancel);
}

// A simulated radio of the deliverable's family, the program's port open on
// it and a radio session attached.
struct SimRadio {
    // The port and the radio session take the same deliverable, and the simulator family follows
    // it. The simulator is built here but not started until Start.
    explicit SimRadio(D d) : deliverable(d), port(d), radio(d)
    {
        SimOptions options;
        options.family = d == D::Pmr ? SimOptions::Family::Pmr : SimOptions::Family::Telemetry;
        sim = std::make_unique<RadioSimulator>(options);
    }
    // The port is detached from the session before it is closed. The members are then destroyed in
    // reverse order, so the simulator outlives both the port and the radio.
    ~SimRadio()
    {
        radio.AttachPort(nullptr);
        port.Close();
    }
    // Returns false if the simulator fails to start or its pseudo-terminal slave cannot be opened.
    // The session gets the port only after both succeed.
    bool Start()
    {
        if (!sim->Start() || !port.OpenDevice(QString::fromStdString(sim->SlavePath())))
            return false;
        radio.AttachPort(&port);
        return true;
    }
    // Writes one byte at each of the three identity addresses. Values are cast to uint8_t, so
    // callers keep them within 0..255.
    void SetIdentityBytes(int hardware, int type, int flags)
    {
        sim->SetMemory(RadioIdent::kHardwareAddress, {static_cast<uint8_t>(hardware)});
        sim->SetMemory(RadioIdent::kRadioTypeAddress, {static_cast<uint8_t>(type)});
        sim->SetMemory(RadioIdent::kModeAddress, {static_cast<uint8_t>(flags)});
    }

    D deliverable;
    // Declared before port and radio, so it is destroyed after them and the pseudo-terminal stays
    // up while the port closes.
    std::unique_ptr<RadioSimulator> sim;
    Win32Port port;
    TRadio radio;
};

// The three value labels as std::string, so rows can compare them with plain literals.
struct Labels {
    std::string version, type, model;
};

// Reads the label texts as the last FormShow left them; it sends nothing to the radio.
Labels ReadLabels(TfrmFirmwareVersion& w)
{
    return {w.Form().lblVersion->text().toStdString(), w.Form().lblRadioType->text().toStdString(),
            w.Form().lblRadioModel->text().toStdString()};
}

// The static captions and title come from the form alone, so a session with no port attached is
// enough.
TEST(RadioSummary, FormControls)
{
    TRadio radio(D::Telemetry);
    TfrmFirmwareVersion w(D::Telemetry, radio);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Radio Summary"));
    EXPECT_EQ(w.Form().Label1->text(), QStringLiteral("Firmware Version:"));
    EXPECT_EQ(w.Form()._lblRadioType->text(), QStringLiteral("Radio Type:"));
    EXPECT_EQ(w.Form().Label2->text(), QStringLiteral("Radio Hardware:"));
    EXPECT_EQ(w.Form().btnClose->text(), QStringLiteral("Close"));
}

// Each row starts its own simulated radio with the given bytes. The window must show the family's
// default ident and the named type and model. Its copy accessors must hand back the same raw type,
// flags and hardware byte.
TEST(RadioSummary, ShowsWhatTheRadioSays)
{
    struct Case {
        D d;
        int hardware, type, flags;
        const char* typeLabel;
        const char* modelLabel;
    };
    const Case cases[] = {
        {D::Telemetry, 0x60, 0, 0x28, "Repeater Input", "QL4100 [mod1] UHF"},
        {D::Telemetry, 0x40, 1, 0x08, "Data", "QL4120V VHF"},
        {D::Telemetry, 0x4C, 0, 0x08, "Repeater Output", "QL4120V VHF LOWBAND"},
        {D::Telemetry, 0x74, 0, 0x20, "Telemetry", "QL4100 UHF LOWBAND"},
        {D::Telemetry, 0x78, 12, 0x00, "Unknown radio type", "QL4100 UHF LOWBAND"},
        {D::Telemetry, 0x71, 2, 0x00, "PMR", "QL4300 UHF"},
        {D::Pmr, 0x00, 2, 0x00, "PMR", "QL4120U (450-520MHz) (new hd)"},
        {D::Pmr, 0x4C, 12, 0x00, "Stunned radio", "QL4120V (60-80MHz) (new hd)"},
        {D::Pmr, 0xE0, 7, 0x28, "Unknown radio type", "QL4100 Mod1 (450-520MHz) (old hd)"},
        {D::Pmr, 0x7C, 0, 0x08, "Repeater Output", "QL4100 (403-477MHz) (new hd)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.d == D::Pmr ? "pmr " : "telemetry ") << std::hex
                                        << c.hardware << " " << c.type);
        // A new bench for each row gives a new pseudo-terminal, so no replies or memory carry over
        // between rows.
        SimRadio bench(c.d);
        ASSERT_TRUE(bench.Start()) << bench.sim->Error();
        bench.SetIdentityBytes(c.hardware, c.type, c.flags);
        const std::string ident =
            c.d == D::Pmr ? std::string("QL4100P v3.01") : std::string("QL4100T v2.10");

        TfrmFirmwareVersion w(c.d, bench.radio);
        w.FormShow();
        const Labels labels = ReadLabels(w);
        EXPECT_EQ(labels.version, ident);
        EXPECT_EQ(labels.type, c.typeLabel);
        EXPECT_EQ(labels.model, c.modelLabel);

        EXPECT_EQ(w.CopyIdent().toStdString(), ident);
        int type = -1, flags = -1;
        w.CopyTypeAndFlags(type, flags);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(flags, c.flags);
        EXPECT_EQ(w.HardwareByte(), c.hardware);
        // The model is compared with DecodeHardware for the same deliverable, so the window's copy
        // must agree with the decoder in both text and flags.
        const ModelRecord expected = DecodeHardware(c.d, c.hardware);
        EXPECT_EQ(w.CopyModel().text, expected.text);
        EXPECT_EQ(w.CopyModel().flags, expected.flags);
    }
}

// Each test runs once for each program. The bench is built from the parameter and started in
// SetUp, and a failed start ends the test with the simulator's error.
class RadioSummarySim : public ::testing::TestWithParam<D> {
protected:
    void SetUp() override { ASSERT_TRUE(bench.Start()) << bench.sim->Error(); }
    bool Pmr() const { return GetParam() == D::Pmr; }
    // The ident the simulator reports for the family unless a test sets another one.
    std::string Ident() const { return Pmr() ? "QL4100P v3.01" : "QL4100T v2.10"; }

    SimRadio bench{GetParam()};
};

// A single FormShow sends four requests in a fixed order: code 0x02 recorded with address -1, then
// three 0x46 reads at 50, 78 and 40. ClearRequests first drops whatever Start produced, so the
// count is exactly four.
TEST_P(RadioSummarySim, AsksIdentityThenTypeFlagsAndHardwareOutsideASession)
{
    bench.SetIdentityBytes(0x4C, 0, 0x28);
    bench.sim->ClearRequests();
    TfrmFirmwareVersion w(GetParam(), bench.radio);
    w.FormShow();

    // Waits for all four before reading the log, so a slow reply does not give a short list.
    ASSERT_TRUE(bench.sim->WaitForRequests(4, 2000));
    const std::vector<RadioSimulator::Request> requests = bench.sim->Requests();
    ASSERT_EQ(requests.size(), 4u);
    const int codes[] = {0x02, 0x46, 0x46, 0x46};
    const int addresses[] = {-1, 50, 78, 40};
    for (size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(requests[i].code, codes[i]) << i;
        EXPECT_EQ(requests[i].address, addresses[i]) << i;
    }
}

// Calling show() alone fills the labels, just as FormShow does. Clicking Close hides the window
// with the result Accepted.
TEST_P(RadioSummarySim, ShowingTheWindowQueriesTheRadio)
{
    bench.SetIdentityBytes(0x60, 1, 0x00);
    TfrmFirmwareVersion w(GetParam(), bench.radio);
    w.show();
    EXPECT_EQ(ReadLabels(w).version, Ident());
    EXPECT_EQ(ReadLabels(w).type, "Data");
    w.Form().btnClose->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Accepted);
}

// A window that read a radio once must reset when the next query gets no answer. The version reads
// "No radio connected", the other labels and copies are empty, and the type and flags become -1
// and 0.
TEST_P(RadioSummarySim, SilentRadioClearsTheLabels)
{
    bench.SetIdentityBytes(0x4C, 12, 0x08);
    TfrmFirmwareVersion w(GetParam(), bench.radio);
    w.FormShow();
    ASSERT_EQ(ReadLabels(w).version, Ident());

    bench.sim->SetSilent(true);
    w.FormShow();
    const Labels labels = ReadLabels(w);
    EXPECT_EQ(labels.version, "No radio connected");
    EXPECT_EQ(labels.type, "");
    EXPECT_EQ(labels.model, "");
    // Nothing of the radio that answered before is handed on; ql4100p
    // also forgets the hardware byte on every show.
    EXPECT_TRUE(w.CopyIdent().isEmpty());
    // The starting values differ from the expected ones, so the check proves both outputs are
    // written.
    int type = 0, flags = -1;
    w.CopyTypeAndFlags(type, flags);
    EXPECT_EQ(type, -1);
    EXPECT_EQ(flags, 0);
    EXPECT_EQ(RadioTypeName(type, flags), QStringLiteral("Unknown"));
    EXPECT_EQ(w.HardwareByte(), Pmr() ? 0 : 0x4C);
    EXPECT_TRUE(w.CopyModel().text.isEmpty());
}

// A window that never got an answer ends in the same reset state as one that lost its radio.
TEST_P(RadioSummarySim, NeverAnsweringRadioOnAFreshWindow)
{
    bench.sim->SetSilent(true);
    TfrmFirmwareVersion w(GetParam(), bench.radio);
    w.FormShow();
    EXPECT_EQ(ReadLabels(w).version, "No radio connected");
    EXPECT_TRUE(w.CopyIdent().isEmpty());
    EXPECT_TRUE(w.CopyModel().text.isEmpty());
}

// An ident outside the family is shown only as text. Type and model stay empty, and just one
// request goes out, so no byte reads follow.
TEST_P(RadioSummarySim, ForeignIdentityShowsOnlyTheText)
{
    bench.sim->SetIdent("XYZ1234 v1.00");
    bench.sim->ClearRequests();
    TfrmFirmwareVersion w(GetParam(), bench.radio);
    w.FormShow();
    const Labels labels = ReadLabels(w);
    EXPECT_EQ(labels.version, "XYZ1234 v1.00");
    EXPECT_EQ(labels.type, "");
    EXPECT_EQ(labels.model, "");
    EXPECT_EQ(bench.sim->Requests().size(), 1u);
}

// The identity reads still succeed, but when the byte reads fail the type and flags keep the
// earlier 1 and 0x08 rather than the newly set 2 and 0x00.
TEST_P(RadioSummarySim, FailedByteReadsKeepThePreviousValues)
{
    bench.SetIdentityBytes(0x4C, 1, 0x08);
    TfrmFirmwareVersion w(GetParam(), bench.radio);
    w.FormShow();
    ASSERT_EQ(ReadLabels(w).type, "Data");

    // The radio answers the identity query, then goes quiet.
    bench.SetIdentityBytes(0x00, 2, 0x00);
    // One reply past the current count lets the identity answer through and fails every read after
    // it.
    bench.sim->SetFailAfter(bench.sim->RepliesSent() + 1);
    w.FormShow();
    const Labels labels = ReadLabels(w);
    EXPECT_EQ(labels.version, Ident());
    EXPECT_EQ(labels.type, "Data");
    int type = -1, flags = -1;
    w.CopyTypeAndFlags(type, flags);
    EXPECT_EQ(type, 1);
    EXPECT_EQ(flags, 0x08);
    // Pmr has already reset the hardware byte to 0 and the failed read does not restore it, so its
    // model is the decoding of 0. Telemetry keeps 0x4C and its earlier model.
    if (Pmr()) {
        EXPECT_EQ(w.HardwareByte(), 0);
        EXPECT_EQ(labels.model, "QL4120U (450-520MHz) (new hd)");
    } else {
        EXPECT_EQ(w.HardwareByte(), 0x4C);
        EXPECT_EQ(labels.model, "QL4120V VHF LOWBAND");
    }
}

// The name generator gives the instances the readable suffixes Telemetry and Pmr instead of index
// numbers.
INSTANTIATE_TEST_SUITE_P(BothPrograms, RadioSummarySim, ::testing::Values(D::Telemetry, D::Pmr),
                         [](const ::testing::TestParamInfo<D>& info) {
                             return info.param == D::Pmr ? "Pmr" : "Telemetry";
                         });

} // namespace
