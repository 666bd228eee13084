#pragma once

#include "telemetry/RouteTable.h"

#include <QDialog>
#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QShowEvent;

namespace Ui {
class TfrmInputRoute;
}

// "Input Routing": per logical input, whether it is remapped and which
// physical input or output feeds it. Works on a copy of the route table the
// caller hands over with SetTable before showing it and takes back with
// GetTable after OK; the image itself is never touched here.
class TfrmInputRoute : public QDialog {
    Q_OBJECT
public:
    explicit TfrmInputRoute(QWidget* parent = nullptr);
    ~TfrmInputRoute() override;

    void SetTable(const RouteTable& table);
    RouteTable GetTable() const;

    Ui::TfrmInputRoute& Form() { return *ui_; }

    // Numbers the rows' controls 0..7, fills every source list, clears the table.
    void FormCreate();
    // Loads the check boxes, then the lists, from the table; runs on every show.
    void FormShow();

    // Check box n (0..7) changed: checked feeds logical input n + 1 from its
    // own physical input, unchecked leaves it not remapped.
    void chkInput1Click(int n);
    // Takes every row from its controls and closes with OK.
    void btnOkClick();
    void btnCancelClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void LoadCheckBoxes();
    void LoadLists();

    std::unique_ptr<Ui::TfrmInputRoute> ui_;
    std::array<QCheckBox*, InputRoute::kEntries> remap_{};
    std::array<QComboBox*, InputRoute::kEntries> source_{};
    RouteTable table_{};
    // Set while LoadCheckBoxes sets the boxes, so their change signals do
    // not rewrite the table.
    bool loadingBoxes_ = false;
};
