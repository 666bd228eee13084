#pragma once

#include "telemetry/DataTelemetryFields.h"
#include "telemetry/RouteTable.h"

#include <QWidget>
#include <array>
#include <memory>

class HelpPanel;
class NumberEntry;
class QCheckBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class TfrmInputRoute;

namespace Ui {
class TDataTelemetryPage;
}

// The "Telemetry" page of the data radio editor: per local input its
// trigger edges, level and averaging, the remote radio and output its
// trigger events go to, the action taken there and the resend time; per
// local output its reset timer; and the input route table behind "Input
// Route". The page only shows settings: the editor loads and stores them
// with DataTelemetrySettings' steps, in its own order.
class TDataTelemetryPage : public QWidget {
    Q_OBJECT
public:
    explicit TDataTelemetryPage(QWidget* parent = nullptr);
    ~TDataTelemetryPage() override;

    // The routing window "Input Route" opens; without one the button does
    // nothing.
    void SetInputRouteWindow(TfrmInputRoute* window);
    // Gives the page's controls their help lines, and every other part of
    // the page an empty line.
    void SetHelpPanel(HelpPanel* help);

    Ui::TDataTelemetryPage& Form() { return *ui_; }

    // Disables the level and averaging spinners; nothing enables them
    // again, and their values are still handed back by Settings().
    void FormCreate();
    // Gives the eight address fields their edit mask.
    void PrepareAddressFields();

    // Controls from settings, and back. The settings byte of each input and
    // the level and averaging values come back as they were loaded; the
    // route table is the page's copy.
    void Load(const DataTelemetrySettings& settings);
    DataTelemetrySettings Settings() const;

    // The copy of the input route table, changed only by OK in the routing
    // window.
    const RouteTable& RouteCopy() const { return routeCopy_; }

public slots:
    void btnInputRouteClick();
    // Address field of input n (1..8) left: its text is rewritten in full.
    void meditAddr1Exit(int n);

private:
    struct InputControls {
        QCheckBox* rising = nullptr;
        QCheckBox* falling = nullptr;
        QSpinBox* level = nullptr;
        QSpinBox* average = nullptr;
        QLineEdit* address = nullptr;
        QSpinBox* output = nullptr;
        QWidget* actionGroup = nullptr;
        std::array<QRadioButton*, RemoteAction::kActions> actions{};
        QSpinBox* resend = nullptr;
    };

    void FindControls();
    void SizeColumns();

    std::unique_ptr<Ui::TDataTelemetryPage> ui_;
    std::array<InputControls, DataTelemetryField::kInputs> inputs_{};
    std::array<NumberEntry*, DataTelemetryField::kOutputs> resetTimers_{};
    TfrmInputRoute* inputRoute_ = nullptr;
    // The settings as loaded: the input settings bytes come back from here.
    DataTelemetrySettings loaded_{};
    RouteTable routeCopy_{};
};
