#pragma once
// The profiles page: every learner profile in a list, the figures of the one
// selected, and the operations on profiles: activate, create (and activate),
// export, clear a profile's data, delete a profile. Profile 1 (the default
// profile) can be cleared but never deleted.
//
// The right side is a vertical column of sections (details, actions, new
// profile); a new section is one more block in build_right_().

#include "core/progress_store.h"
#include "ui/shell/page.h"

#include <QString>

#include <exception>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QVBoxLayout;

namespace clavora {

class ProfilesPage : public Page {
    Q_OBJECT
public:
    ProfilesPage(QWidget* main_area, ClavoraApp& app);

    // Re-reads the profiles, selects the active one and shows its figures.
    void refresh() override;

    // The profiles as last read; line i of the list shows users()[i].
    const std::vector<UserRow>& users() const { return users_; }
    // The text of line `row` ("  Name  (actif)"), empty past the end.
    QString row_text(int row) const;
    QString detail_name() const;
    QString detail_stats() const;

private:
    void build_left_(QWidget* parent);
    void build_right_(QWidget* parent);
    void on_select_();
    // The selected profile, or a warning and nothing.
    std::optional<UserRow> get_selected_();
    void activate_();
    void create_();
    // The export buttons' click.
    void export_pdf_();
    // Exports `user`'s report before its data go; false when erasing should
    // not go on.
    bool export_pdf_for_user_(const UserRow& user);
    // Asks before `user`'s data goes; false when it must stay. The questions
    // hold {name}, and the export one {n} for the number of sessions.
    bool confirm_loss_(const UserRow& user, const QString& export_title, const QString& export_question,
                       const QString& plain_question);
    void clear_data_();
    void delete_();
    // Makes `user` active through the main window, then shows it here.
    void make_active_(int id, const QString& name);

    std::vector<UserRow> users_;
    QListWidget* listbox_ = nullptr;
    QLabel* lbl_name_ = nullptr;
    QLabel* lbl_stats_ = nullptr;
    QLineEdit* new_name_ = nullptr;
};

}  // namespace clavora
