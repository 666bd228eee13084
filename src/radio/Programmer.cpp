#include "Programmer.h"

#include "radio/Radio.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <vector>

RadioProgrammer::RadioProgrammer(Deliverable deliverable, TRadio& radio, ImageBlocks& image,
                                 ProgrammerFrontEnd& frontEnd)
    : deliverable_(deliverable), radio_(radio), image_(image), frontEnd_(frontEnd)
{
}

int RadioProgrammer::ImageByte(const ImageBlocks& image, int address)
{
    uint8_t b = 0;
    return image.ReadBlock(address, &b, 1) == 1 ? b : 0;
}

void RadioProgrammer::SetImageByte(ImageBlocks& image, int address, int value)
{
    const uint8_t b = static_cast<uint8_t>(value);
    image.WriteBlock(address, &b, 1);
}

void RadioProgrammer::ParseVersion(const QString& ident)
{
    ParseFirmwareVersion(ident, firmwareMajor_, firmwareMinor_);
    radio_.SetFirmwareMajor(firmwareMajor_);
}

void RadioProgrammer::RepairAddress20(ImageBlocks& image)
{
    int value = 0;
    if (radio_.ReadByte(kRepairAddress, value) && value == 0xFF) {
        radio_.WriteByte(kRepairAddress, kRepairValue);
        SetImageByte(image, kRepairAddress, kRepairValue);
    }
}

RadioProgrammer::ReadResult RadioProgrammer::ReadFromRadio(RadioInfo& info, const QString& identity)
{
    info = RadioInfo();
    info.ident = identity;
    if ((identity.isEmpty() && !radio_.GetIdent(info.ident)) || !IsSupportedIdent(info.ident))
        return ReadResult::NoRadio;
    // Read into an image of its own, every byte erased to begin with.
    std::vector<uint8_t> bytes(kExtendedEnd + 1, 0xFF);
    EEPROM read(bytes.data(), kExtendedEnd + 1);
    return deliverable_ == Deliverable::Pmr ? ReadPmr(info, read) : ReadTelemetry(info, read);
}

RadioProgrammer::ReadResult RadioProgrammer::ReadTelemetry(RadioInfo& info, EEPROM& read)
{
    RepairAddress20(read);

    // A radio that does not say its type is not taken for a telemetry radio.
    int type = -1;
    if (!radio_.ReadByte(RadioIdent::kRadioTypeAddress, type))
        return ReadResult::NoRadio;
    info.radioType = type;
    if (type != RadioIdent::kTypeTelemetry && type != RadioIdent::kTypeData)
        return ReadResult::WrongRadioType;

    int hardware = 0;
    if (radio_.ReadByte(RadioIdent::kHardwareAddress, hardware))
        info.hardware = hardware;
    info.model = DecodeHardware(deliverable_, hardware);
    radio_.ReadByte(RadioIdent::kModeAddress, info.repeaterFlags);
    frontEnd_.RadioIdentified(info);

    if (!frontEnd_.TransferImage(read, false, 0, kShortEnd))
        return ReadResult::TransferFailed;
    image_.WriteBlock(0, read.Data(), kShortEnd + 1);
    KeepBackup(info.ident, kShortEnd + 1);
    return ReadResult::Loaded;
}

RadioProgrammer::ReadResult RadioProgrammer::ReadPmr(RadioInfo& info, EEPROM& read)
{
    if (!radio_.OpenSession(firmwareMajor_ >= 3)) {
        radio_.CloseSession();
        return ReadResult::ProgModeFailed;
    }
    // Every way out before the transfer leaves programming mode again, so the
    // radio is not left waiting in it.
    auto leave = [this](ReadResult r) {
        radio_.CloseSession();
        return r;
    };

    int type = -1;
    if (!radio_.ReadByte(RadioIdent::kRadioTypeAddress, type))
        return leave(ReadResult::TypeReadFailed);
    if (type == RadioIdent::kTypeStunned) {
        if (!frontEnd_.ConfirmReviveStunned())
            return leave(ReadResult::Declined);
        if (!radio_.WriteByte(RadioIdent::kRadioTypeAddress, RadioIdent::kTypePmr))
            return leave(ReadResult::ReviveFailed);
        if (!radio_.ReadByte(RadioIdent::kRadioTypeAddress, type))
            return leave(ReadResult::RevivedReadFailed);
    }
    info.radioType = type;
    if (type != RadioIdent::kTypePmr && !frontEnd_.ConfirmNotPmr())
        return leave(ReadResult::Declined);

    RepairAddress20(read);

    int hardware = 0;
    if (radio_.ReadByte(RadioIdent::kHardwareAddress, hardware))
        info.hardware = hardware;
    info.model = DecodeHardware(deliverable_, hardware);
    ParseVersion(info.ident);
    frontEnd_.RadioIdentified(info);

    // Only a "20" model with firmware 3 or later holds the extended layout.
    const bool extended = IsTwentyModel(info.model) && firmwareMajor_ >= 3;
    const int end = extended ? kExtendedEnd : kShortEnd;

    // The session opened above is the transfer's; its worker closes it.
    if (!frontEnd_.TransferImage(read, false, 0, end))
        return ReadResult::TransferFailed;
    // Whatever the radio said, the image is a PMR image from here on.
    if (read.GetByte(RadioIdent::kRadioTypeAddress) != RadioIdent::kTypePmr)
        read.SetByte(RadioIdent::kRadioTypeAddress, RadioIdent::kTypePmr);
    // The whole image is replaced: what lies beyond a short read is erased.
    image_.WriteBlock(0, read.Data(), kExtendedEnd + 1);
    frontEnd_.SetExtendedLayout(extended);
    KeepBackup(info.ident, end + 1);
    return ReadResult::Loaded;
}

RadioProgrammer::WriteResult RadioProgrammer::WriteToRadio(RadioInfo& info)
{
    info = RadioInfo();
    if (!radio_.GetIdent(info.ident))
        return WriteResult::NoRadio;
    frontEnd_.RadioIdentified(info);

    const int imageType = ImageByte(RadioIdent::kRadioTypeAddress);
    if (!FirmwareMatchesImage(deliverable_, info.ident, imageType) &&
        !frontEnd_.ConfirmFirmwareMismatch(info.ident, imageType, ImageByte(RadioIdent::kModeAddress)))
        return WriteResult::Declined;
    const bool pmr = deliverable_ == Deliverable::Pmr;
    if (pmr)
        ParseVersion(info.ident);

    // The image carries the radio's own hardware byte, whatever the file said.
    int hardware = 0;
    if (radio_.ReadByte(RadioIdent::kHardwareAddress, hardware)) {
        info.hardware = hardware;
        SetImageByte(image_, RadioIdent::kHardwareAddress, hardware);
    }
    info.model = DecodeHardware(deliverable_, hardware);

    int end = kShortEnd;
    if (pmr) {
        radio_.OpenSession(firmwareMajor_ >= 3);
        const bool extendedRadio = IsTwentyModel(info.model) && firmwareMajor_ >= 3;
        const bool extendedImage = frontEnd_.ExtendedLayout();
        bool go = true;
        if (extendedRadio) {
            end = kExtendedEnd;
            if (extendedImage && !IsNewHead(info.model))
                go = frontEnd_.ConfirmLayoutLoss(ProgrammerFrontEnd::LayoutLoss::FiveCharacterNames);
        } else if (extendedImage) {
            go = frontEnd_.ConfirmLayoutLoss(ProgrammerFrontEnd::LayoutLoss::NinetyNineChannels);
        }
        if (!go || !frontEnd_.BeginWriting()) {
            radio_.CloseSession();
            return WriteResult::Declined;
        }
        // Two bytes of the factory area travel with the configuration.
        radio_.WriteByte(41, ImageByte(41));
        radio_.WriteByte(42, ImageByte(42));
    } else if (!frontEnd_.BeginWriting()) {
        return WriteResult::Declined;
    }

    if (!frontEnd_.TransferImage(image_, true, kFirstWritten, end))
        return WriteResult::TransferFailed;
    return WriteResult::Written;
}

QString RadioProgrammer::BackupFolder(Deliverable deliverable)
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(data).filePath(deliverable == Deliverable::Pmr ? QStringLiteral("Zyn/Ql4100P/backups")
                                                               : QStringLiteral("Zyn/Ql4100t/backups"));
}

void RadioProgrammer::KeepBackup(const QString& ident, int size)
{
    lastBackup_.clear();
    const QString folder = BackupFolder(deliverable_);
    if (!QDir().mkpath(folder))
        return;
    // The identity names the radio; keep only what is safe in a file name.
    QString name;
    for (QChar c : ident.trimmed())
        name += (c.isLetterOrNumber() || c == QLatin1Char('.') || c == QLatin1Char('-')) ? c : QLatin1Char('_');
    if (name.isEmpty())
        name = QStringLiteral("radio");
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // The name is claimed by creating the file: radios of a batch read in
    // the same second each keep a backup of their own.
    QString path = QDir(folder).filePath(QStringLiteral("%1-%2.mem").arg(name, stamp));
    for (int n = 2;; ++n) {
        QFile claim(path);
        if (claim.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            break;
        if (!claim.exists())
            return;
        path = QDir(folder).filePath(QStringLiteral("%1-%2-%3.mem").arg(name, stamp).arg(n));
    }
    if (SaveImageBlocks(image_, size, path))
        lastBackup_ = path;
    else
        QFile::remove(path);
}
