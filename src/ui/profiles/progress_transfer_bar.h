#pragma once
// The profiles page's row for moving progress between computers: export every
// profile to a JSON file, merge such a file in, and export one profile's
// sessions as CSV for a spreadsheet, its cells separated by commas or by
// semicolons (the spreadsheets of languages with a decimal comma). Failures are told in a message box and
// change nothing.
//
// The JSON export and import run on a worker thread of their own, each with
// its own connection to the database, so that the window stays alive through
// a file of hundreds of megabytes: a bar shows how far it has gone and
// "Annuler" stops it (an import then leaves the database as it was, an export
// writes no file). One transfer at a time; a page destroyed meanwhile stops
// it and waits for the worker.

#include "core/progress_transfer.h"

#include <QString>
#include <QWidget>

class QComboBox;
class QProgressBar;
class QTimer;

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace clavora {

class ClavoraApp;
class FlatButton;

class ProgressTransferBar : public QWidget {
    Q_OBJECT
public:
    struct Profile {
        int id = 0;
        QString name;
    };
    // Gives the profile whose sessions the CSV export writes (the one selected
    // on the page), or nothing after telling the learner to choose one.
    using SelectedProfile = std::function<std::optional<Profile>()>;

    ProgressTransferBar(QWidget* parent, ClavoraApp& app, SelectedProfile selected);
    ~ProgressTransferBar() override;

    // The actions behind the buttons once a file is chosen. The JSON ones
    // start the transfer on the worker and return whether it started (not
    // while another runs); its outcome is told in a message box and by
    // transfer_finished. The CSV export runs at once and returns whether it
    // succeeded.
    bool export_json_to(const QString& path);
    bool import_json_from(const QString& path);
    bool export_csv_to(const QString& path, const Profile& profile);
    // Whether a JSON transfer is running.
    bool busy() const { return worker_.joinable(); }

    FlatButton* export_json_button() const { return export_json_btn_; }
    FlatButton* import_json_button() const { return import_json_btn_; }
    FlatButton* export_csv_button() const { return export_csv_btn_; }
    // The CSV cell separator: "virgule" or "point-virgule", kept in the settings.
    QComboBox* separator_box() const { return separator_box_; }
    // Shown while a transfer runs.
    QProgressBar* progress_bar() const { return progress_; }
    FlatButton* cancel_button() const { return cancel_btn_; }

signals:
    // Data were merged in: the page shows the profiles and figures again.
    void imported();
    // A JSON transfer ended, after its message was told.
    void transfer_finished(bool succeeded);

private:
    struct Outcome;
    void ask_export_json_();
    void ask_import_json_();
    void ask_export_csv_();
    // Runs `work` on the worker; finish_ then tells its outcome on this thread.
    bool start_(std::function<void(Outcome&, const TransferProgress&)> work);
    void finish_(const std::shared_ptr<Outcome>& outcome);
    void show_progress_();

    ClavoraApp& app_;
    SelectedProfile selected_;
    FlatButton* export_json_btn_ = nullptr;
    FlatButton* import_json_btn_ = nullptr;
    FlatButton* export_csv_btn_ = nullptr;
    QComboBox* separator_box_ = nullptr;
    QProgressBar* progress_ = nullptr;
    FlatButton* cancel_btn_ = nullptr;
    QTimer* progress_timer_ = nullptr;

    // Shared with the worker.
    std::thread worker_;
    std::atomic<bool> cancel_{false};
    std::atomic<qint64> done_{0}, total_{0};
};

}  // namespace clavora
