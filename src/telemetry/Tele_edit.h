#pragma once

#include "radio/ImageSnapshot.h"
#include "telemetry/Eeprom.h"
#include "telemetry/RouteTable.h"
#include "telemetry/TelemetryFields.h"

#include <QDialog>
#include <memory>

class Dialogs;
class HelpPanel;
class QModelIndex;
class TfrmInputRoute;

namespace Ui {
class TfrmTelemetry;
}

// "Telemetry Radio Setup": the role, idents, alarm output, inputs and
// outputs, timing and output reset times of a telemetry radio. Shown
// modally by the main window, and by the repeater editor for a repeater
// image, which it then edits in its repeater form (role fixed, no Base or
// Remote page). The controls are loaded from the image at every show and
// stored at OK; the input grid writes each accepted cell at once, and any
// close but OK puts the grid's bytes back.
class TfrmTelemetry : public QDialog {
    Q_OBJECT
public:
    TfrmTelemetry(EEPROM& image, Dialogs& dialogs, TfrmInputRoute& inputRoute, QWidget* parent = nullptr);
    ~TfrmTelemetry() override;

    Ui::TfrmTelemetry& Form() { return *ui_; }
    QString HelpLine() const;
    HelpPanel& Help() { return *help_; }
    bool IsRepeaterForm() const { return repeaterForm_; }
    // The copy of the input route table that OK writes to the image.
    const RouteTable& RouteCopy() const { return routeCopy_; }

    // Grid rows and columns as the user sees them: inputs 1..8, columns
    // 1..7 (column 0 holds the input titles).
    QString InputListText(int input, int column) const;
    bool InputListColumnShown(int column) const;

public slots:
    void FormShow();
    void OKBtnClick();
    void rbBaseRadioClick();
    void chkBeepAlertClick();
    void chkLeadInDelayClick();
    void chkLeadInDelayExit();
    void chkEnablePowerSaveExit();
    void btnInputRouteClick();
    // Writes an accepted cell into the image and reloads the grid; a
    // refused entry shows why and returns false.
    bool InputListCellValidate(int input, int column, const QString& text);
    bool InputListCanEditCell(int input, int column) const;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    friend class InputCellDelegate;

    void FormCreate();
    void SetHelpLines();
    void LoadControls(const TelemetrySettings& s);
    TelemetrySettings Controls() const;
    void ApplyRole();
    void ShowPage(QWidget* page, bool shown);
    void LoadInputList();
    void UpdateAlarmLabels();
    void UpdateTimingLabels();
    void ShowPowerSaveDisabled();
    void FocusField(const char* field);
    // The delegate's commit: writes at once, and on a refusal says why and
    // opens the cell again once the editor has closed.
    void CommitCell(const QModelIndex& index, const QString& text);

    EEPROM& image_;
    Dialogs& dialogs_;
    TfrmInputRoute& inputRoute_;
    std::unique_ptr<Ui::TfrmTelemetry> ui_;
    HelpPanel* help_ = nullptr;
    ImageSnapshot gridSnapshot_;
    RouteTable routeCopy_{};
    bool repeaterForm_ = false;
    // Cell editors write the image only while the window is open.
    bool cellsOpen_ = false;
};
