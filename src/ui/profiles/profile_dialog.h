#pragma once
// The small modal window in which the learner picks the profile to work with,
// or first creates a new one. It never changes the current profile itself: it
// creates profiles and reports the choice, which the caller reads from
// result() once the window has closed.
//
// Opened at start-up without a cancel button (closing it then asks whether to
// quit Clavora) and from the statistics page with one.

#include "core/progress_store.h"
#include "core/profile_name.h"

#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>
#include <vector>

class QComboBox;
class QLineEdit;

namespace clavora {

class ClavoraApp;
class FlatButton;

// A chosen profile.
struct ProfileChoice {
    int id = 0;
    QString name;
    bool operator==(const ProfileChoice&) const = default;
};

class ProfileDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int WIDTH = 380;
    static constexpr int HEIGHT = 290;

    // Builds the dialog hidden and places it centred on the main window; the
    // caller shows it with exec() (or open()) and reads result() afterwards.
    ProfileDialog(QWidget* parent, ClavoraApp& app, bool allow_cancel = false);

    // Builds, runs modally and returns the choice (nothing when cancelled).
    static std::optional<ProfileChoice> choose(QWidget* parent, ClavoraApp& app, bool allow_cancel);

    // The dialog's top-left corner centred on `host` (division rounding down);
    // an empty `host` gives a position centred on `screen`.
    static QPoint centred_position(const QRect& host, const QRect& screen, const QSize& size = {WIDTH, HEIGHT});

    const std::optional<ProfileChoice>& result() const { return result_; }
    bool allow_cancel() const { return allow_cancel_; }
    // The name shown in the profile list.
    QString selected_name() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build_();
    void create_();
    void select_();
    void cancel_();
    // The window manager's close button; true when the dialog may close.
    bool on_close_();
    void refresh_list_(std::optional<int> select_id = std::nullopt);

    ClavoraApp& app_;
    bool allow_cancel_ = false;
    std::optional<ProfileChoice> result_;
    std::vector<UserRow> users_;
    QComboBox* profile_list_ = nullptr;
    QLineEdit* new_name_ = nullptr;
    // Set once the dialog closes on purpose (a choice, a cancel, quitting).
    bool closing_ = false;
};

}  // namespace clavora
