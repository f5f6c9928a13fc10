#pragma once
// The profiles page's row for moving progress between computers: export every
// profile to a JSON file, merge such a file in, and export one profile's
// sessions as CSV for a spreadsheet, its cells separated by commas or by
// semicolons (the spreadsheets of languages with a decimal comma). Failures are told in a message box and
// change nothing.

#include <QString>
#include <QWidget>

class QComboBox;

#include <functional>
#include <optional>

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

    // The actions behind the buttons once a file is chosen; each tells the
    // outcome in a message box and returns whether it succeeded.
    bool export_json_to(const QString& path);
    bool import_json_from(const QString& path);
    bool export_csv_to(const QString& path, const Profile& profile);

    FlatButton* export_json_button() const { return export_json_btn_; }
    FlatButton* import_json_button() const { return import_json_btn_; }
    FlatButton* export_csv_button() const { return export_csv_btn_; }
    // The CSV cell separator: "virgule" or "point-virgule", kept in the settings.
    QComboBox* separator_box() const { return separator_box_; }

signals:
    // Data were merged in: the page shows the profiles and figures again.
    void imported();

private:
    void ask_export_json_();
    void ask_import_json_();
    void ask_export_csv_();

    ClavoraApp& app_;
    SelectedProfile selected_;
    FlatButton* export_json_btn_ = nullptr;
    FlatButton* import_json_btn_ = nullptr;
    FlatButton* export_csv_btn_ = nullptr;
    QComboBox* separator_box_ = nullptr;
};

}  // namespace clavora
