/*
 * Runs a fixed-size modal window that ends with either a ProfileChoice in result_ or none.
 * build_() creates the widgets and has to run before refresh_list_(), which fills the combo box
 * from the database. The buttons and the Return key lead to the same methods, because
 * eventFilter() watches both input widgets. Each deliberate exit sets closing_ before accept() or
 * reject(), so closeEvent() lets it through, while a close request from outside goes to
 * on_close_() first.
 */
#include "ui/profiles/profile_dialog.h"

#include "core/i18n.h"
#include "ui/ask/ask.h"
#include "ui/shell/clavora_app.h"
#include "ui/shell/shell_widgets.h"
#include "ui/widgets/flat_button.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace clavora {

namespace {

// Makes a QString key for the FlatButton option lists below; the literal has to be Latin-1.
QString opt(const char* key)
{
    return QString::fromLatin1(key);
}

// Division rounding down, also for a host smaller than the dialog.
int floor_div(int a, int b)
{
    // C++ division rounds towards zero, so a negative a is negated, divided rounding up and
    // negated back: -5 over 2 gives -((5 + 1) / 2) = -3, where plain division gives -2. b has to
    // be positive.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

bool is_return(const QEvent* event)
{
    // The type is checked first, because the cast below holds only for key events.
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    // Key_Return is the main key, Key_Enter the one on the keypad.
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

ProfileDialog::ProfileDialog(QWidget* parent, ClavoraApp& app, bool allow_cancel)
    : QDialog(parent), app_(app), allow_cancel_(allow_cancel)
{
    setWindowTitle(_("Choisir un profil"));
    // Window flags are set while the dialog is still hidden, since changing them on a shown widget
    // hides it.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(WIDTH, HEIGHT);
    paint_widget(this, app_.colors()["bg"], app_.colors()["text"]);
    build_();
    refresh_list_();
    // findText() gives -1 when the current name is not listed, and max() turns that into the first
    // row. This replaces the row picked by refresh_list_(), which had no earlier text to keep.
    profile_list_->setCurrentIndex(
        std::max(0, profile_list_->findText(app_.db().current_user_name(), Qt::MatchExactly)));

    // Placed before it is first shown, so it never appears somewhere else first.
    const QScreen* screen = app_.screen() ? app_.screen() : QGuiApplication::primaryScreen();
    // A hidden main window counts as an empty rectangle, so centred_position() falls back to the
    // screen, and without any screen to 1024 x 768, where the corner is (322, 239).
    const QRect host = app_.isVisible() ? app_.geometry() : QRect();
    move(centred_position(host, screen ? screen->geometry() : QRect(0, 0, 1024, 768)));
}

std::optional<ProfileChoice> ProfileDialog::choose(QWidget* parent, ClavoraApp& app, bool allow_cancel)
{
    ProfileDialog dialog(parent, app, allow_cancel);
    ask::exec(dialog);
    // This is the class's own result(), which hides QDialog's integer code; the value is copied
    // out before the local dialog is destroyed.
    return dialog.result();
}

QPoint ProfileDialog::centred_position(const QRect& host, const QRect& screen, const QSize& size)
{
    // A host at (100, 50) of 1000 x 700 with the default 380 x 290 gives (100 + 310, 50 + 205) =
    // (410, 255). A host 375 wide puts the dialog 3 pixels left of its edge, as floor_div(-5, 2)
    // is -3.
    const QRect around = host.isEmpty() ? screen : host;
    return {around.x() + floor_div(around.width() - size.width(), 2),
            around.y() + floor_div(around.height() - size.height(), 2)};
}

QString ProfileDialog::selected_name() const
{
    return profile_list_->currentText();
}

void ProfileDialog::build_()
{
    const QColor bg = app_.colors()["bg"];
    const QColor surface2 = app_.colors()["surface2"];
    const QColor text = app_.colors()["text"];

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* heading = make_label(this, _("Choisir un profil"), app_.ui_font(16, true), text, bg);
    heading->setAlignment(Qt::AlignCenter);
    set_label_padding(heading, QMargins(40, 24, 40, 8));
    column->addWidget(heading);

    profile_list_ = new QComboBox(this);
    profile_list_->setObjectName(QStringLiteral("profile_dialog_list"));
    profile_list_->setEditable(false);
    profile_list_->setFont(app_.ui_font(13));
    profile_list_->setMinimumContentsLength(24);
    // The size hint follows the 24 characters set above and not the longest name, so the names in
    // the database do not change the layout.
    profile_list_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Lets eventFilter() see Return before the combo box does.
    profile_list_->installEventFilter(this);
    auto* list_row = new QHBoxLayout;
    list_row->setContentsMargins(40, 0, 40, 10);
    list_row->addWidget(profile_list_);
    column->addLayout(list_row);

    column->addWidget(make_separator(this, surface2, bg, 30, 6));

    auto* caption = make_label(this, _("Nouveau profil :"), app_.ui_font(10), app_.colors()["text_dim"], bg);
    set_label_padding(caption, QMargins(40, 0, 40, 0));
    column->addWidget(caption, 0, Qt::AlignLeft);

    auto* new_row = new QHBoxLayout;
    new_row->setContentsMargins(40, 4, 40, 4);
    new_row->setSpacing(8);
    new_name_ = new QLineEdit(this);
    new_name_->setObjectName(QStringLiteral("profile_dialog_new_name"));
    new_name_->setAccessibleName(_("Nouveau profil"));
    new_name_->setFont(app_.ui_font(11));
    new_name_->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border: none; padding: 5px; }")
                                 .arg(app_.colors().hex("surface2"), app_.colors().hex("text")));
    // Room for 18 digits plus 5 pixels of padding on each side: at 7 pixels a digit, 18 * 7 + 10 =
    // 136.
    new_name_->setMinimumWidth(QFontMetrics(new_name_->font()).horizontalAdvance(u'0') * 18 + 10);
    new_name_->installEventFilter(this);
    new_row->addWidget(new_name_, 1);
    auto* create = new FlatButton(this, {{opt("text"), _("Creer")},
                                         {opt("font"), QVariant::fromValue(app_.ui_font(10))},
                                         {opt("bg"), colour_option(surface2)},
                                         {opt("fg"), colour_option(text)},
                                         {opt("padx"), 10},
                                         {opt("pady"), 4},
                                         {opt("cursor"), int(Qt::PointingHandCursor)}});
    create->setObjectName(QStringLiteral("profile_dialog_create"));
    create->set_command([this] { create_(); });
    new_row->addWidget(create);
    column->addLayout(new_row);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(30, 12, 30, 22);
    buttons->setSpacing(8);
    // This stretch and the equal one after the last button keep the row centred, with or without
    // the cancel button.
    buttons->addStretch(1);
    auto* select = new FlatButton(this, {{opt("text"), _("Selectionner")},
                                         {opt("font"), QVariant::fromValue(app_.ui_font(12, true))},
                                         {opt("bg"), colour_option(app_.colors()["accent"])},
                                         {opt("fg"), colour_option(app_.colors()["on_accent"])},
                                         {opt("activebackground"), colour_option(app_.colors()["accent"].darker(120))},
                                         {opt("padx"), 18},
                                         {opt("pady"), 8},
                                         {opt("cursor"), int(Qt::PointingHandCursor)}});
    select->setObjectName(QStringLiteral("profile_dialog_select"));
    select->set_command([this] { select_(); });
    buttons->addWidget(select);
    if (allow_cancel_) {
        auto* cancel = new FlatButton(this, {{opt("text"), _("Annuler")},
                                             {opt("font"), QVariant::fromValue(app_.ui_font(11))},
                                             {opt("bg"), colour_option(surface2)},
                                             {opt("fg"), colour_option(text)},
                                             {opt("padx"), 14},
                                             {opt("pady"), 8},
                                             {opt("cursor"), int(Qt::PointingHandCursor)}});
        cancel->setObjectName(QStringLiteral("profile_dialog_cancel"));
        cancel->set_command([this] { cancel_(); });
        buttons->addWidget(cancel);
    }
    buttons->addStretch(1);
    // Takes up the spare height, which keeps the buttons at the bottom.
    column->addStretch(1);
    column->addLayout(buttons);
}

void ProfileDialog::refresh_list_(std::optional<int> select_id)
{
    users_ = app_.db().get_users();
    // Kept before clear() empties the box, so a refresh without select_id stays on the same
    // profile if it is still listed.
    const QString shown = profile_list_->currentText();
    profile_list_->clear();
    for (const UserRow& user : users_)
        profile_list_->addItem(user.name);
    QString wanted = shown;
    // An id that matches no row leaves the earlier text as the one to look for.
    if (select_id)
        for (const UserRow& user : users_)
            if (user.id == *select_id)
                wanted = user.name;
    profile_list_->setCurrentIndex(std::max(0, profile_list_->findText(wanted, Qt::MatchExactly)));
}

void ProfileDialog::create_()
{
    const QString name = new_name_->text().trimmed();
    try {
        if (name.isEmpty()) {
            // An empty name is turned down before the database is read. The dereference relies on
            // check_new_profile_name() reporting a problem for an empty name.
            const NameProblem problem = *check_new_profile_name(name, {}, QString());
            ask::warning(this, problem.title, problem.text);
            return;
        }
        // Compared with a fresh read rather than with users_, so a profile added since the last
        // refresh counts too.
        if (const auto problem = check_new_profile_name(name, app_.db().get_users(), _("Ce profil existe deja."))) {
            ask::warning(this, problem->title, problem->text);
            return;
        }
        const int id = app_.db().create_user(name);
        new_name_->clear();
        // Selects the new row by its id. The dialog stays open: creating a profile does not choose
        // it.
        refresh_list_(id);
    } catch (const std::exception& e) {
        // A locked or damaged file: nothing was created.
        ask::warning(this, _("Erreur"), QString::fromUtf8(e.what()));
    }
}

void ProfileDialog::select_()
{
    const QString name = profile_list_->currentText().trimmed();
    if (name.isEmpty()) {
        ask::warning(this, _("Selection requise"), _("Choisissez un profil."));
        return;
    }
    try {
        // Read again at the moment of choosing. The combo box holds only names, so the id comes
        // from the row with the same name, and a profile gone since the last refresh ends in the
        // not-found warning.
        users_ = app_.db().get_users();
    } catch (const std::exception& e) {
        ask::warning(this, _("Erreur"), QString::fromUtf8(e.what()));
        return;
    }
    for (const UserRow& user : users_) {
        if (user.name == name) {
            result_ = ProfileChoice{user.id, user.name};
            // Set before accept(), so that a close event during the exit is not taken for the
            // close button.
            closing_ = true;
            accept();
            return;
        }
    }
    ask::warning(this, _("Introuvable"), _("Profil introuvable."));
}

void ProfileDialog::cancel_()
{
    result_.reset();
    closing_ = true;
    reject();
}

bool ProfileDialog::on_close_()
{
    if (allow_cancel_) {
        cancel_();
        return true;
    }
    // Without a cancel button, leaving without a choice means quitting. Answering no returns
    // false, and closeEvent() then keeps the window open.
    if (!ask::yes_no(this, _("Quitter"), _("Quitter Clavora ?")))
        return false;
    result_.reset();
    closing_ = true;
    reject();
    // Closing the main window saves the settings and ends the program; it
    // happens once this dialog's own modal loop has returned.
    QMetaObject::invokeMethod(&app_, &ClavoraApp::on_close, Qt::QueuedConnection);
    return true;
}

void ProfileDialog::closeEvent(QCloseEvent* event)
{
    // closing_ is tested first, so a dialog already on its way out does not ask again.
    if (closing_ || on_close_())
        event->accept();
    else
        event->ignore();
}

void ProfileDialog::keyPressEvent(QKeyEvent* event)
{
    // No Escape binding: leaving without a choice takes "Annuler" or the close button.
    if (event->key() == Qt::Key_Escape) {
        // QDialog's own handler would call reject() on Escape, which would skip the question in
        // on_close_().
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool ProfileDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true consumes the key, so neither the widget nor QDialog's default-button handling
    // sees it. Return in any other widget takes the normal path.
    if (is_return(event)) {
        if (watched == profile_list_) {
            select_();
            return true;
        }
        if (watched == new_name_) {
            create_();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace clavora
