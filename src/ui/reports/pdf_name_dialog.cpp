/*
 * Builds a small modal window with one text entry, an export button and a cancel button, and turns
 * the answer into an optional name. The constructor does all the set-up, in an order where the
 * layout is filled before the size is fixed and the size is fixed before the window is centred.
 * The buttons and the Return key end the dialog through accept() or reject(), and ask() reads the
 * entry only after an accepted result.
 */
#include "ui/reports/pdf_name_dialog.h"

#include "core/progress_store.h"
#include "core/i18n.h"
#include "ui/ask/ask.h"
#include "ui/shell/clavora_app.h"
#include "ui/shell/shell_widgets.h"
#include "ui/widgets/flat_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace clavora {

// The app is used only while the window is being built and is not stored. The parent may be null,
// in which case the window is not centred. Child widgets belong to the dialog and are deleted with
// it.
PdfNameDialog::PdfNameDialog(QWidget* parent, ClavoraApp& app) : QDialog(parent)
{
    setWindowTitle(_("Export PDF"));
    setModal(true);
    const QColor bg = app.colors()["bg"];
    paint_widget(this, bg, app.colors()["text"]);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 18, 24, 18);
    column->setSpacing(0);

    auto* heading =
        make_label(this, _("Exporter les statistiques en PDF"), app.ui_font(13, true), app.colors()["text"], bg);
    column->addWidget(heading);
    column->addSpacing(4);
    auto* caption =
        make_label(this, _("Nom a afficher dans le PDF (optionnel) :"), app.ui_font(11), app.colors()["text_dim"], bg);
    caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    column->addWidget(caption);
    column->addSpacing(6);

    entry_ = new QLineEdit(app.db().current_user_name(), this);
    entry_->setFont(app.ui_font(12));
    entry_->setFrame(false);
    entry_->setTextMargins(6, 6, 6, 6);
    entry_->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border: none; }")
                              .arg(app.colors().hex("surface2"), app.colors().hex("text")));
    // The preset name starts out selected, so typing replaces it and Return keeps it.
    entry_->selectAll();
    // Named after its caption for screen readers, without the colon.
    entry_->setAccessibleName(caption->text().remove(u':').trimmed());
    column->addWidget(entry_);
    column->addSpacing(10);

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    export_button_ =
        new FlatButton(this, {{QStringLiteral("text"), _("Exporter")},
                              {QStringLiteral("font"), QVariant::fromValue(app.ui_font(11, true))},
                              {QStringLiteral("bg"), colour_option(app.colors()["accent"])},
                              {QStringLiteral("fg"), colour_option(app.colors()["on_accent"])},
                              {QStringLiteral("activebackground"), colour_option(app.colors()["accent"].darker(120))},
                              {QStringLiteral("cursor"), int(Qt::PointingHandCursor)},
                              {QStringLiteral("padx"), 14},
                              {QStringLiteral("pady"), 6}});
    cancel_button_ = new FlatButton(this, {{QStringLiteral("text"), _("Annuler")},
                                           {QStringLiteral("font"), QVariant::fromValue(app.ui_font(11))},
                                           {QStringLiteral("bg"), colour_option(app.colors()["surface2"])},
                                           {QStringLiteral("fg"), colour_option(app.colors()["text"])},
                                           {QStringLiteral("activebackground"), colour_option(app.colors()["surface"])},
                                           {QStringLiteral("cursor"), int(Qt::PointingHandCursor)},
                                           {QStringLiteral("padx"), 14},
                                           {QStringLiteral("pady"), 6}});
    row->addWidget(export_button_);
    row->addWidget(cancel_button_);
    row->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);

    export_button_->set_command([this] { accept(); });
    cancel_button_->set_command([this] { reject(); });
    connect(entry_, &QLineEdit::returnPressed, this, &QDialog::accept);

    // Its usual size, or larger where a translation needs the room.
    const QSize needed = column->sizeHint();
    // Each dimension takes the larger of the constant and the layout's need: a hint of 420 by 170
    // gives 420 by 180. The hint is complete only once all rows have been added.
    setFixedSize(std::max(WIDTH, needed.width()), std::max(HEIGHT, needed.height()));
    // Centred on the window that holds the page.
    if (QWidget* window = parent ? parent->window() : nullptr) {
        // Centres by midpoints, so the dialog's final size must already be set. For a window at x
        // = 100 that is 1000 wide, a 380 wide dialog goes to 100 + 500 - 190 = 410.
        const QRect frame = window->geometry();
        move(frame.x() + frame.width() / 2 - width() / 2, frame.y() + frame.height() / 2 - height() / 2);
    }
    entry_->setFocus();
}

QString PdfNameDialog::person_name() const
{
    // An entry holding only spaces gives an empty name. That is still a valid answer, distinct
    // from the missing value that ask() returns on a cancel.
    return entry_->text().trimmed();
}

std::optional<QString> PdfNameDialog::ask(QWidget* parent, ClavoraApp& app)
{
    // The dialog lives on the stack, so the name is copied out of the entry before the window is
    // destroyed on return.
    PdfNameDialog dialog(parent, app);
    if (ask::exec(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.person_name();
}

}  // namespace clavora
