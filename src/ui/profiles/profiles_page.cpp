/*
 * Shows the stored profiles in a list on the left and the details and actions for the selected one
 * on the right. users_ holds the rows as last read, in list order, and links the two sides:
 * refresh() fills it together with the list, on_select_() draws the details from it, and
 * get_selected_() hands the actions a copy of one row. Activation passes through make_active_() to
 * the main window. Clearing and deleting first go through confirm_loss_(), which may export a PDF,
 * and then refresh the page.
 */
#include "ui/profiles/profiles_page.h"
#include "ui/widgets/text_scale.h"

#include "ui/profiles/progress_transfer_bar.h"

#include "core/i18n.h"
#include "core/number_format.h"
#include "ui/ask/ask.h"
#include "ui/profiles/profile_dialog.h"
#include "ui/reports/report_export.h"
#include "ui/shell/clavora_app.h"
#include "ui/shell/shell_widgets.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/label_style.h"
#include "ui/widgets/flow_layout.h"
#include "ui/widgets/plain_text.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include <exception>

namespace clavora {

namespace {

// Width in pixels before scaled_px() is applied.
constexpr int LEFT_PANEL_WIDTH = 280;

// Makes a key for a FlatButton option list from a Latin-1 literal.
QString opt(const char* key)
{
    return QString::fromLatin1(key);
}

// Works on its own copy of the text and fills in every {name}; a text without the placeholder
// comes back unchanged.
QString quoted_name(QString text, const QString& name)
{
    return text.replace(QStringLiteral("{name}"), name);
}

}  // namespace

ProfilesPage::ProfilesPage(QWidget* main_area, ClavoraApp& app) : Page(main_area, app)
{
    const QColor bg = app.colors()["bg"];
    paint_widget(this, bg, app.colors()["text"]);
    setObjectName(QStringLiteral("profiles_page"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* title = make_label(this, _("Profils utilisateurs"), app.ui_font(22, true), app.colors()["text"], bg);
    set_label_padding(title, QMargins(40, 20, 40, 5));
    column->addWidget(title, 0, Qt::AlignLeft);
    auto* subtitle = make_label(this, _("Gerez les profils pour conserver des statistiques separees par utilisateur."),
                                app.ui_font(11), app.colors()["text_dim"], bg);
    set_label_padding(subtitle, QMargins(40, 0, 40, 0));
    subtitle->setWordWrap(true);
    column->addWidget(subtitle);

    auto* content = make_frame(this, bg);
    // Both build methods add their panel through content->layout(), so this layout has to exist
    // before they run, and the order of the two calls decides which panel is on the left.
    auto* content_lay = new QHBoxLayout(content);
    content_lay->setContentsMargins(40, 15, 40, 15);
    content_lay->setSpacing(20);
    build_left_(content);
    build_right_(content);
    column->addWidget(content, 1);

    // Comes last, because it writes to the list and to both detail labels, which the two build
    // methods create.
    refresh();
}

void ProfilesPage::build_left_(QWidget* parent)
{
    const QColor surface = app_.colors()["surface"];
    auto* panel = make_frame(parent, surface);
    panel->setObjectName(QStringLiteral("profiles_left_panel"));
    // Fixed, so that extra window width goes to the right side, which is added with a stretch of
    // 1.
    panel->setFixedWidth(scaled_px(LEFT_PANEL_WIDTH));
    auto* lay = new QVBoxLayout(panel);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);

    auto* caption = make_label(panel, _("Profils"), app_.ui_font(12, true), app_.colors()["accent2"], surface);
    set_label_padding(caption, QMargins(12, 12, 12, 4));
    lay->addWidget(caption, 0, Qt::AlignLeft);

    listbox_ = new QListWidget(panel);
    listbox_->setObjectName(QStringLiteral("profiles_list"));
    listbox_->setAccessibleName(_("Profils"));
    listbox_->setFont(app_.ui_font(12));
    listbox_->setFrameShape(QFrame::NoFrame);
    listbox_->setSelectionMode(QAbstractItemView::SingleSelection);
    listbox_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    listbox_->setTextElideMode(Qt::ElideRight);
    // Lets the view measure one row and use its height for the rest, which holds because the rows
    // share one font and carry a single line of text.
    listbox_->setUniformItemSizes(true);
    listbox_->setStyleSheet(list_style(page_list_colours(app_.colors()), 2));
    // on_select_() writes to labels that build_right_() creates later. The list is still empty at
    // this point, so the signal cannot arrive before they exist.
    connect(listbox_, &QListWidget::itemSelectionChanged, this, [this] { on_select_(); });
    // Queued: activating rebuilds the list, which must not happen inside its own signal.
    connect(
        listbox_, &QListWidget::itemDoubleClicked, this, [this] { activate_(); }, Qt::QueuedConnection);
    auto* list_holder = new QHBoxLayout;
    list_holder->setContentsMargins(8, 0, 8, 8);
    list_holder->addWidget(listbox_);
    lay->addLayout(list_holder, 1);

    auto* activate = new FlatButton(panel, {{opt("text"), _("Activer ce profil")},
                                            {opt("font"), QVariant::fromValue(app_.ui_font(11, true))},
                                            {opt("bg"), colour_option(app_.colors()["accent"])},
                                            {opt("fg"), colour_option(app_.colors()["on_accent"])},
                                            {opt("activebackground"), colour_option(app_.colors()["accent"].darker(120))},
                                            {opt("padx"), 10},
                                            {opt("pady"), 7},
                                            {opt("cursor"), int(Qt::PointingHandCursor)}});
    activate->setObjectName(QStringLiteral("profiles_activate"));
    activate->set_command([this] { activate_(); });
    auto* button_holder = new QHBoxLayout;
    button_holder->setContentsMargins(8, 4, 8, 4);
    button_holder->addWidget(activate);
    lay->addLayout(button_holder);
    lay->addSpacing(4);

    parent->layout()->addWidget(panel);
}

void ProfilesPage::build_right_(QWidget* parent)
{
    const QColor bg = app_.colors()["bg"];
    const QColor surface = app_.colors()["surface"];
    const QColor surface2 = app_.colors()["surface2"];
    const QColor text = app_.colors()["text"];
    auto* right = make_frame(parent, bg);
    auto* column = new QVBoxLayout(right);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Details of the selected profile.
    auto* detail = make_frame(right, surface);
    detail->setObjectName(QStringLiteral("profiles_detail"));
    auto* detail_lay = new QVBoxLayout(detail);
    detail_lay->setContentsMargins(0, 0, 0, 0);
    detail_lay->setSpacing(0);
    lbl_name_ = make_label(detail, QString(), app_.ui_font(16, true), text, surface, 15, 0);
    set_label_padding(lbl_name_, QMargins(15, 12, 15, 2));
    lbl_stats_ = make_label(detail, QString(), app_.ui_font(10), app_.colors()["text_dim"], surface);
    set_label_padding(lbl_stats_, QMargins(15, 0, 15, 12));
    for (QLabel* l : {lbl_name_, lbl_stats_}) {
        l->setWordWrap(true);
        // A long name or figure line wraps or is cut; it never widens the page.
        l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        l->setMinimumWidth(1);
        detail_lay->addWidget(l);
    }
    lbl_name_->setObjectName(QStringLiteral("profiles_detail_name"));
    lbl_stats_->setObjectName(QStringLiteral("profiles_detail_stats"));
    column->addWidget(detail);
    column->addSpacing(15);

    // Actions on the selected profile; the row wraps on a narrow window.
    auto* actions = make_frame(right, bg);
    actions->setObjectName(QStringLiteral("profiles_actions"));
    auto* actions_lay = new FlowLayout(actions, 8, 8);
    actions_lay->setContentsMargins(0, 5, 0, 5);
    // Builds one button of the row. It captures the locals by reference, which holds because it is
    // called only within this method; the commands themselves outlive the method, so they capture
    // nothing but this.
    auto action = [&](const char* name, const QString& label, const QColor& back, const QColor& fore,
                      FlatButton::Command command) {
        auto* b = new FlatButton(actions, {{opt("text"), label},
                                           {opt("font"), QVariant::fromValue(app_.ui_font(11))},
                                           {opt("bg"), colour_option(back)},
                                           {opt("fg"), colour_option(fore)},
                                           {opt("activebackground"), colour_option(back.darker(125))},
                                           {opt("padx"), 14},
                                           {opt("pady"), 7},
                                           {opt("cursor"), int(Qt::PointingHandCursor)}});
        b->setObjectName(QString::fromLatin1(name));
        b->set_command(std::move(command));
        actions_lay->addWidget(b);
    };
    action("profiles_export", _("Exporter en PDF"), surface2, text, [this] { export_pdf_(); });
    action("profiles_clear", _("Effacer les donnees"), surface2, text, [this] { clear_data_(); });
    action("profiles_delete", _("Supprimer le profil"), app_.colors()["error"], app_.colors()["on_accent"], [this] { delete_(); });
    column->addWidget(actions);

    // Moving the progress to and from files (JSON for everything, CSV for a
    // profile's sessions).
    auto* transfer = new ProgressTransferBar(right, app_, [this]() -> std::optional<ProgressTransferBar::Profile> {
        // Evaluated when the bar calls it, so it reports the row selected at that moment. With
        // nothing selected, get_selected_() has already shown its warning by the time the empty
        // value is returned.
        if (const std::optional<UserRow> u = get_selected_())
            return ProgressTransferBar::Profile{u->id, u->name};
        return std::nullopt;
    });
    transfer->setObjectName(QStringLiteral("profiles_transfer"));
    // An import can change what the database holds, so the list and the figures are read again.
    connect(transfer, &ProgressTransferBar::imported, this, [this] { refresh(); });
    column->addWidget(transfer);

    column->addWidget(make_separator(right, surface2, bg, 0, 15));

    // A new profile.
    column->addWidget(make_label(right, _("Nouveau profil"), app_.ui_font(13, true), app_.colors()["accent2"], bg), 0,
                      Qt::AlignLeft);
    auto* new_row = make_frame(right, bg);
    auto* new_lay = new QHBoxLayout(new_row);
    new_lay->setContentsMargins(0, 6, 0, 6);
    new_lay->setSpacing(0);
    new_lay->addWidget(make_label(new_row, _("Nom :"), app_.ui_font(11), text, bg));
    new_lay->addSpacing(8);
    new_name_ = new QLineEdit(new_row);
    new_name_->setObjectName(QStringLiteral("profiles_new_name"));
    new_name_->setAccessibleName(_("Nouveau profil"));
    new_name_->setFont(app_.ui_font(11));
    new_name_->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border: none; padding: 5px; }")
                                 .arg(app_.colors().hex("surface2"), app_.colors().hex("text")));
    // 22 characters wide where there is room, narrower on a small window.
    const int char_w = QFontMetrics(new_name_->font()).horizontalAdvance(u'0');
    // The extra 10 covers the 5 pixels of padding on each side. At 8 pixels a digit the field
    // ranges from 8 * 8 + 10 = 74 to 22 * 8 + 10 = 186 pixels.
    new_name_->setMinimumWidth(char_w * 8 + 10);
    new_name_->setMaximumWidth(char_w * 22 + 10);
    new_lay->addWidget(new_name_, 1);
    new_lay->addSpacing(8);
    auto* create = new FlatButton(new_row, {{opt("text"), _("Creer et activer")},
                                            {opt("font"), QVariant::fromValue(app_.ui_font(11))},
                                            {opt("bg"), colour_option(app_.colors()["accent"])},
                                            {opt("fg"), colour_option(app_.colors()["on_accent"])},
                                            {opt("activebackground"), colour_option(app_.colors()["accent"].darker(120))},
                                            {opt("padx"), 12},
                                            {opt("pady"), 6},
                                            {opt("cursor"), int(Qt::PointingHandCursor)}});
    create->setObjectName(QStringLiteral("profiles_create"));
    create->set_command([this] { create_(); });
    new_lay->addWidget(create);
    new_lay->addStretch(1);
    column->addWidget(new_row);
    column->addStretch(1);

    // The cast reaches the addWidget() that takes a stretch. It holds because the constructor gave
    // this parent a QHBoxLayout; another layout type there would need a change here.
    static_cast<QHBoxLayout*>(parent->layout())->addWidget(right, 1);
}

void ProfilesPage::refresh()
{
    // clear() and setCurrentRow() would otherwise emit itemSelectionChanged and run on_select_()
    // while the list and users_ are out of step.
    const QSignalBlocker quiet(listbox_);
    listbox_->clear();
    try {
        users_ = app_.db().get_users();
    } catch (const std::exception& e) {
        // Keeps users_ in line with the list, which has just been emptied.
        users_.clear();
        // Has to come before the error text, since with nothing selected it clears both labels,
        // the one used for the message included.
        on_select_();
        lbl_stats_->setText(QString::fromUtf8(e.what()));
        return;
    }
    const int current = app_.db().current_user_id();
    // Stays -1 when no row has the active id; nothing is selected then, and on_select_() leaves
    // the details empty.
    int current_row = -1;
    for (std::size_t i = 0; i < users_.size(); ++i) {
        // With Ana and Ben stored and Ben active, the lines read "  Ana" and "  Ben  (actif)" and
        // current_row ends as 1. The decoration is for display only: names are taken from users_,
        // not from the line.
        QString line = QStringLiteral("  ") + users_[i].name;
        if (users_[i].id == current) {
            line += QStringLiteral("  (") + _("actif") + u')';
            current_row = int(i);
        }
        // Giving the list as parent appends the item and hands over its ownership, so line i
        // matches users_[i].
        auto* item = new QListWidgetItem(line, listbox_);
        // The list cuts long names with an ellipsis, so the tooltip carries the whole name.
        item->setToolTip(plain_tooltip(users_[i].name));
    }
    if (current_row >= 0)
        listbox_->setCurrentRow(current_row);
    // Called directly, because the blocker also holds back the signal from setCurrentRow().
    on_select_();
}

QString ProfilesPage::row_text(int row) const
{
    // item() returns null for a row outside the list, a negative one included.
    const QListWidgetItem* item = listbox_->item(row);
    return item ? item->text() : QString();
}

QString ProfilesPage::detail_name() const
{
    return lbl_name_->text();
}

QString ProfilesPage::detail_stats() const
{
    return lbl_stats_->text();
}

void ProfilesPage::on_select_()
{
    const int row = listbox_->currentRow();
    const QList<QListWidgetItem*> chosen = listbox_->selectedItems();
    // Both tests are needed: a row can stay current after Ctrl+click has deselected it, and the
    // row must also lie within users_ before it is used as an index.
    if (chosen.isEmpty() || row < 0 || row >= int(users_.size())) {
        lbl_name_->clear();
        lbl_stats_->clear();
        return;
    }
    const UserRow& user = users_[std::size_t(row)];
    // Set before the figures are read, so that a failed read still shows whose figures are
    // missing, with the error in the line below.
    lbl_name_->setText(user.name);
    GlobalStats stats;
    try {
        stats = app_.db().get_global_stats_for(user.id);
    } catch (const std::exception& e) {
        lbl_stats_->setText(QString::fromUtf8(e.what()));
        return;
    }
    // Empty for any profile but the active one, so {active} then vanishes from the line.
    const QString active =
        user.id == app_.db().current_user_id() ? QStringLiteral("  (") + _("profil actif") + u')' : QString();
    // Named placeholders let a translation put the figures in another order. For 12 sessions the
    // line begins "12 session(s)"; the creation date is inserted as the database gives it.
    lbl_stats_->setText(
        _("{sessions} session(s)  |  Meilleur CPM : {best_cpm}  |  Precision moy. : {accuracy}%  |  Cree le "
          "{created}{active}")
            .replace(QStringLiteral("{sessions}"), QString::number(stats.sessions))
            .replace(QStringLiteral("{best_cpm}"), QString::number(stats.best_cpm))
            .replace(QStringLiteral("{accuracy}"), format_one_decimal(stats.avg_accuracy))
            .replace(QStringLiteral("{created}"), user.created)
            .replace(QStringLiteral("{active}"), active));
}

// Returns a copy, not a reference into users_. The actions go on using the id and name after
// refresh() has replaced that vector, for instance in the closing message of delete_(). The
// selection test is the same as in on_select_(), but here an empty selection also warns the
// learner.
std::optional<UserRow> ProfilesPage::get_selected_()
{
    const int row = listbox_->currentRow();
    if (listbox_->selectedItems().isEmpty() || row < 0 || row >= int(users_.size())) {
        ask::warning(&app_, _("Selection"), _("Selectionnez d'abord un profil."));
        return std::nullopt;
    }
    return users_[std::size_t(row)];
}

// The callers pass a name they hold themselves and not one inside users_, because a refresh during
// this call replaces that vector.
void ProfilesPage::make_active_(int id, const QString& name)
{
    app_.set_active_profile(id, name);
    // The main window refreshes the page on show; this page may be elsewhere.
    if (app_.page_on_show() != this)
        refresh();
}

void ProfilesPage::activate_()
{
    if (const auto user = get_selected_())
        make_active_(user->id, user->name);
}

void ProfilesPage::create_()
{
    const QString name = new_name_->text().trimmed();
    // Compared with the rows as last read, without a new query. A name that passes here but is
    // refused by the database ends in the handler below.
    if (const auto problem = check_new_profile_name(name, users_, _("Ce nom existe deja."))) {
        ask::warning(&app_, problem->title, problem->text);
        return;
    }
    // Declared outside the try block so that the id is still there for make_active_(), whose own
    // failures this handler does not cover.
    int id = 0;
    try {
        id = app_.db().create_user(name);
    } catch (const std::exception& e) {
        ask::error(&app_, _("Erreur"), QString::fromUtf8(e.what()));  // nothing was created
        return;
    }
    // Cleared only after success; a rejected name stays in the field to be corrected.
    new_name_->clear();
    make_active_(id, name);
}

void ProfilesPage::export_pdf_()
{
    // The returned value is dropped, since it only tells confirm_loss_() whether erasing may go
    // on.
    if (const auto user = get_selected_())
        export_pdf_for_user_(*user);
}

bool ProfilesPage::export_pdf_for_user_(const UserRow& user)
{
    // A report that could not be written stops the erasing that asked for it:
    // the learner keeps the data. A chooser closed without a file goes on.
    return export_profile_pdf(app_, user.id, user.name) != ExportOutcome::Failed;
}

// Returns true when erasing may go on. It can throw while reading the session count, so both
// callers run it inside their try block: a failed read then stops the action before anything is
// erased.
bool ProfilesPage::confirm_loss_(const UserRow& user, const QString& export_title, const QString& export_question,
                                 const QString& plain_question)
{
    // With sessions, the learner may keep a PDF of them first: cancelling, or
    // a report that could not be written, stops. Without, a plain yes or no.
    const GlobalStats stats = app_.db().get_global_stats_for(user.id);
    // The count decides which question is asked: with 3 sessions the learner is offered an export
    // and sees the 3 in place of {n}; with 0 there is nothing to export.
    if (stats.sessions > 0) {
        const ask::Reply answer = ask::yes_no_cancel(
            &app_, export_title,
            quoted_name(export_question, user.name).replace(QStringLiteral("{n}"), QString::number(stats.sessions)));
        if (answer == ask::Reply::Cancel)
            return false;
        // No goes on at once without a file. Yes runs the export, and the result is false only if
        // that failed.
        return answer != ask::Reply::Yes || export_pdf_for_user_(user);
    }
    return ask::yes_no(&app_, _("Confirmation"), quoted_name(plain_question, user.name), ask::Tone::Warning);
}

void ProfilesPage::clear_data_()
{
    const auto user = get_selected_();
    if (!user)
        return;
    try {
        if (!confirm_loss_(*user, _("Exporter avant effacement"),
                           _("'{name}' a {n} session(s).\nExporter un PDF avant d'effacer ?"),
                           _("Effacer toutes les donnees de '{name}' ?")))
            return;
        // Reached only after confirm_loss_() has returned true, so any PDF the learner asked for
        // is written while the data still exist.
        app_.db().clear_all_of(user->id);
    } catch (const std::exception& e) {
        ask::error(&app_, _("Erreur"), QString::fromUtf8(e.what()));  // nothing was erased
        // Reads the page again even after a failure, so that it shows what the database really
        // holds.
        refresh();
        return;
    }
    // Runs before the message, so the page behind the box already shows the figures after the
    // erasing.
    refresh();
    ask::information(&app_, _("Fait"), quoted_name(_("Donnees de '{name}' effacees."), user->name));
}

void ProfilesPage::delete_()
{
    const auto user = get_selected_();
    if (!user)
        return;
    // The default profile is the one that takes over when the active profile is deleted, so it has
    // to stay. The test comes before any question, and no export is offered for nothing.
    if (user->id == ProgressStore::DEFAULT_USER_ID) {
        ask::warning(&app_, _("Impossible"), _("Le profil par defaut ne peut pas etre supprime."));
        return;
    }
    // Read before the deletion, to tell afterwards whether the profile that went was the active
    // one.
    const int current = app_.db().current_user_id();
    try {
        if (!confirm_loss_(*user, _("Exporter avant suppression"),
                           _("'{name}' a {n} session(s).\nExporter un PDF avant de supprimer ?"),
                           _("Supprimer le profil '{name}' et toutes ses donnees ?")))
            return;
        // The copy in user keeps the id and name available after the row is gone; both are used
        // below.
        app_.db().delete_user(user->id);
    } catch (const std::exception& e) {
        // The profile and its data are all still there.
        ask::error(&app_, _("Erreur"), QString::fromUtf8(e.what()));
        refresh();
        return;
    }
    if (user->id == current) {
        // The default profile, under the name the database gives it.
        QString name = QString::fromUtf8(ProgressStore::DEFAULT_USER_NAME);
        // users_ has not been refreshed since the deletion, but the default row cannot be the one
        // deleted, so its name here still serves. If it is not in the list, the built-in name
        // stays.
        for (const UserRow& u : users_)
            if (u.id == ProgressStore::DEFAULT_USER_ID)
                name = u.name;
        // Done before the last refresh, so that the active mark and the selection move to the
        // default profile instead of pointing at an id that no longer exists.
        make_active_(ProgressStore::DEFAULT_USER_ID, name);
    }
    // Needed above all when an inactive profile was deleted: make_active_() has not run then, and
    // the list would still show the old line.
    refresh();
    ask::information(&app_, _("Fait"), quoted_name(_("Profil '{name}' supprime."), user->name));
}

}  // namespace clavora
