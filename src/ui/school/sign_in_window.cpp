/*
 * Runs one sign-in attempt at a time. submit() checks the two fields, keeps them in credentials_
 * and passes a copy to check_ on a new thread; the thread's end brings the answer to
 * show_answer_() on the window's own thread. thread_ doubles as the busy flag: it is set from the
 * start of the check until the finished handler resets it. An Ok answer accepts the window and
 * keeps the credentials for the caller, while another answer erases the password and leaves the
 * window open for a new attempt.
 */
#include "ui/school/sign_in_window.h"

#include "core/i18n.h"
#include "ui/shell/shell_widgets.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/palette.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QThread>
#include <QVBoxLayout>

#include <iostream>

namespace clavora {

namespace {

QString sign_in_option(const char* key)
{
    return QString::fromLatin1(key);
}

}  // namespace

SignInWindow::SignInWindow(const Palette& colors, const QString& font_family, Check check, QWidget* parent)
    : QDialog(parent), check_(std::move(check))
{
    // Named as the program: it is the program's first window.
    setWindowTitle(QStringLiteral("Clavora"));
    setObjectName(QStringLiteral("sign_in_window"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    paint_widget(this, colors["bg"], colors["text"]);
    build_(colors, font_family);
}

SignInWindow::~SignInWindow()
{
    // Qt does not allow a running QThread to be destroyed, so the wait comes before the members
    // go. thread_ is null when no check is under way.
    if (thread_)
        thread_->wait();
}

QString SignInWindow::refusal_text(school::SignInOutcome outcome)
{
    // Ok leaves the switch and gives an empty string. There is no default case, so a compiler can
    // warn when an outcome is added without its text.
    switch (outcome) {
    case school::SignInOutcome::Ok:
        break;
    case school::SignInOutcome::Refused:
        return _("Identifiant ou mot de passe incorrect.");
    case school::SignInOutcome::NotALearner:
        return _("Ce compte n'est pas un compte d'élève de Clavora.");
    case school::SignInOutcome::NoSchema:
        return _("Le serveur de l'école n'est pas encore prêt pour Clavora : prévenez l'administrateur.");
    case school::SignInOutcome::Unreachable:
        return _("Le serveur de l'école ne répond pas. Réessayez dans un moment ou prévenez l'administrateur.");
    }
    return {};
}

void SignInWindow::build_(const Palette& colors, const QString& font_family)
{
    const QColor bg = colors["bg"];
    const QColor text = colors["text"];
    const QString field_style = QStringLiteral("QLineEdit { background: %1; color: %2; border: none; padding: 6px; }")
                                    .arg(colors.hex("surface2"), colors.hex("text"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(40, 24, 40, 24);
    column->setSpacing(6);

    auto* heading = make_label(this, _("Connexion à l'école"), font_of(font_family, 16, true), text, bg);
    heading->setAlignment(Qt::AlignCenter);
    set_label_padding(heading, QMargins(0, 0, 0, 10));
    column->addWidget(heading);

    // The caption is also the field's accessible name, because the label above is not linked to
    // the field as its buddy.
    const auto add_field = [&](const QString& caption, const char* name) {
        column->addWidget(make_label(this, caption, font_of(font_family, 10), colors["text_dim"], bg), 0,
                          Qt::AlignLeft);
        auto* field = new QLineEdit(this);
        field->setObjectName(QString::fromLatin1(name));
        field->setAccessibleName(caption);
        field->setFont(font_of(font_family, 12));
        field->setStyleSheet(field_style);
        // Room for 24 digits plus the style's 6 px of padding on both sides: with a digit 9 px
        // wide, 24 * 9 + 12 = 228 px.
        field->setMinimumWidth(QFontMetrics(field->font()).horizontalAdvance(u'0') * 24 + 12);
        column->addWidget(field);
        return field;
    };
    login_ = add_field(_("Identifiant"), "sign_in_login");
    password_ = add_field(_("Mot de passe"), "sign_in_password");
    password_->setEchoMode(QLineEdit::Password);
    // Return in the login field moves on to the password; Return there sends the form.
    connect(login_, &QLineEdit::returnPressed, password_, [this] { password_->setFocus(); });
    connect(password_, &QLineEdit::returnPressed, this, &SignInWindow::submit);

    message_ = make_label(this, QString(), font_of(font_family, 10), colors["warning"], bg);
    message_->setObjectName(QStringLiteral("sign_in_message"));
    message_->setWordWrap(true);
    message_->setAccessibleName(_("Message"));
    set_label_padding(message_, QMargins(0, 6, 0, 6));
    column->addWidget(message_);

    button_ = new FlatButton(this, {{sign_in_option("text"), _("Se connecter")},
                                    {sign_in_option("font"), QVariant::fromValue(font_of(font_family, 12, true))},
                                    {sign_in_option("bg"), colour_option(colors["accent"])},
                                    {sign_in_option("fg"), colour_option(colors["on_accent"])},
                                    {sign_in_option("activebackground"), colour_option(colors["accent"].darker(120))},
                                    {sign_in_option("padx"), 18},
                                    {sign_in_option("pady"), 8},
                                    {sign_in_option("cursor"), int(Qt::PointingHandCursor)}});
    button_->setObjectName(QStringLiteral("sign_in_button"));
    button_->set_command([this] { submit(); });
    column->addWidget(button_, 0, Qt::AlignHCenter);
    login_->setFocus();
}

QString SignInWindow::message() const
{
    return message_->text();
}

void SignInWindow::set_busy_(bool busy)
{
    // Disabled fields keep the shown text equal to the credentials being checked.
    login_->setEnabled(!busy);
    password_->setEnabled(!busy);
    button_->setEnabled(!busy);
}

void SignInWindow::submit()
{
    if (thread_)
        return;  // one check at a time
    // The login loses its outer spaces, so " anna " is sent as "anna" and a login of spaces counts
    // as empty. The password is taken exactly as typed, since spaces may belong to it.
    const QString login = login_->text().trimmed();
    if (login.isEmpty()) {
        message_->setText(_("Entrez votre identifiant."));
        login_->setFocus();
        return;
    }
    if (password_->text().isEmpty()) {
        message_->setText(_("Entrez votre mot de passe."));
        password_->setFocus();
        return;
    }
    credentials_ = school::Credentials{login, password_->text()};
    message_->setText(_("Connexion au serveur de l'école…"));
    set_busy_(true);

    // The answer comes back through the thread's end, on this window's thread.
    auto answer = std::make_shared<school::SignInResult>();
    // The worker holds its own copies of the check and the credentials and shares ownership of the
    // answer, so it reads no member of the window while it runs.
    thread_.reset(QThread::create([check = check_, credentials = credentials_, answer] {
        *answer = check(credentials);
    }));
    // The signal is emitted on the worker thread; with the window as context, Qt queues the
    // handler to the window's thread, where widgets may be touched.
    connect(thread_.get(), &QThread::finished, this, [this, answer] {
        thread_->wait();  // finished() comes just before the thread's very end
        // Reset before the answer is shown, so that checking() is already false and submit()
        // accepts a new attempt when answered() is emitted.
        thread_.reset();
        show_answer_(*answer);
    });
    thread_->start();
}

void SignInWindow::show_answer_(const school::SignInResult& result)
{
    result_ = result;
    // Enabled again before the focus is set below: setFocus() does nothing on a disabled field.
    set_busy_(false);
    if (result.outcome == school::SignInOutcome::Ok) {
        message_->clear();
        emit answered();
        accept();
        return;
    }
    // The driver's words go to the console for the administrator; the
    // password is in none of them.
    if (!result.detail.isEmpty())
        std::cout << "[school] sign-in: " << result.detail.toStdString() << std::endl;
    message_->setText(refusal_text(result.outcome));
    // The password goes from both the kept credentials and the field; the login stays, so a new
    // attempt needs just the password typed again.
    credentials_.password.clear();
    password_->clear();
    if (result.outcome == school::SignInOutcome::Refused)
        password_->setFocus();
    // Emitted last, so a listener finds the message, the fields and the focus in their final
    // state.
    emit answered();
}

}  // namespace clavora
