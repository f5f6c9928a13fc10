#pragma once
// The "Export PDF" window of the statistics page: asks for the name to print
// in the report, preset to the current profile's name.

#include <QDialog>
#include <QString>

#include <optional>

class QLineEdit;

namespace clavora {

class ClavoraApp;
class FlatButton;

class PdfNameDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int WIDTH = 380;
    static constexpr int HEIGHT = 180;

    PdfNameDialog(QWidget* parent, ClavoraApp& app);

    // The entry's text without white space at either end.
    QString person_name() const;

    // Opens the window modally: the name when "Exporter" or Return accepted it,
    // nothing after "Annuler", Escape or the close button.
    static std::optional<QString> ask(QWidget* parent, ClavoraApp& app);

    QLineEdit* entry() const { return entry_; }
    FlatButton* export_button() const { return export_button_; }
    FlatButton* cancel_button() const { return cancel_button_; }

private:
    QLineEdit* entry_ = nullptr;
    FlatButton* export_button_ = nullptr;
    FlatButton* cancel_button_ = nullptr;
};

}  // namespace clavora
