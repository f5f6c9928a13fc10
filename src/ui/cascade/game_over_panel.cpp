/*
 * Builds the end-of-game panel entirely in the constructor: a title, a row of figure cards when
 * figures are given, and two buttons. The lost flag picks the title's words and colour; whether
 * figures are present is decided separately, so either title can appear with or without the cards.
 * The panel starts nothing itself: its buttons emit replay() and home(), and acting on them is
 * left to whoever is connected.
 */
#include "ui/cascade/game_over_panel.h"

#include "core/i18n.h"
#include "core/number_format.h"
#include "ui/cascade/cascade_widgets.h"
#include "ui/shell/clavora_app.h"
#include "ui/widgets/flat_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace clavora {

GameOverPanel::GameOverPanel(QWidget* page, ClavoraApp& app, bool lost, const std::optional<Figures>& figures)
    : QFrame(page)
{
    setObjectName(QStringLiteral("cascade_game_over"));
    fill_background(this, app.colors()["bg"]);

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 0, 16, 0);
    col->setSpacing(0);
    // One stretch here against two at the end places the content above the middle of the panel.
    col->addStretch(1);
    col->addSpacing(50);
    // The text is kept in a member as well as in the label.
    title_ = lost ? QStringLiteral("💀 ") + _("Game Over") : QStringLiteral("⏹ ") + _("Partie terminée");
    auto* title = centred_label(this, title_, app.ui_font(24, true), lost ? app.colors()["error"] : app.colors()["text"]);
    title->setObjectName(QStringLiteral("cascade_game_over_title"));
    col->addWidget(title);
    col->addSpacing(10);

    // Without figures values_ is not filled, and the gaps around the row are left out too, so the
    // buttons follow 10 + 20 = 30 px below the title.
    if (figures) {
        // The order must match that of the cards below, since value and title are paired by index
        // alone. Accuracy is printed as it stands with a percent sign, so it has to arrive as a
        // percentage, not as a fraction.
        values_ = {QString::number(figures->score), QString::number(figures->caught), QString::number(figures->missed),
                   format_one_decimal(figures->accuracy) + QLatin1Char('%'), app.format_duration(figures->elapsed)};
        // Not static, because the titles are translated when the panel is built and would
        // otherwise keep the language of the first one.
        const struct {
            const char* icon;
            QString title;
        } cards[] = {
            {"⭐", _("Score")}, {"✅", _("Réussis")}, {"💥", _("Ratés")}, {"🎯", _("Précision")}, {"⏱", _("Durée")}};
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        row->addStretch(1);
        // The count is fixed, so a new figure needs an entry in both lists and a change here.
        for (int i = 0; i < 5; ++i) {
            auto* card = new QFrame(this);
            card->setObjectName(QStringLiteral("cascade_figure"));
            fill_background(card, app.colors()["surface"]);
            auto* v = new QVBoxLayout(card);
            v->setContentsMargins(16, 10, 16, 10);
            v->setSpacing(2);
            // The icon gets the emoji font, while the value and title use the interface font.
            v->addWidget(
                centred_label(card, QString::fromUtf8(cards[i].icon), ClavoraApp::emoji_font(20), app.colors()["text"]));
            v->addWidget(centred_label(card, values_.at(i), app.ui_font(18, true), app.colors()["accent"]));
            v->addWidget(centred_label(card, cards[i].title, app.ui_font(9), app.colors()["text_dim"]));
            row->addWidget(card);
        }
        row->addStretch(1);
        col->addSpacing(15);
        col->addLayout(row);
        col->addSpacing(15);
    }

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    auto* replay_btn = new FlatButton(this, {{"text", QStringLiteral("↺  ") + _("Rejouer")},
                                             {"font", app.ui_font(13, true)},
                                             {"bg", app.colors().hex("accent")},
                                             {"fg", app.colors().hex("on_accent")},
                                             {"padx", 20},
                                             {"pady", 8}});
    replay_btn->setObjectName(QStringLiteral("cascade_replay"));
    replay_btn->set_command([this] { emit replay(); });
    auto* home_btn = new FlatButton(this, {{"text", QStringLiteral("🏠  ") + _("Accueil")},
                                           {"font", app.ui_font(13)},
                                           {"bg", app.colors().hex("surface2")},
                                           {"fg", app.colors().hex("text")},
                                           {"padx", 20},
                                           {"pady", 8}});
    home_btn->setObjectName(QStringLiteral("cascade_home"));
    home_btn->set_command([this] { emit home(); });
    // The fixed policy holds both buttons at their natural size; the stretches on either side take
    // the spare width and keep the pair centred.
    for (FlatButton* b : {replay_btn, home_btn}) {
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    col->addSpacing(20);
    col->addLayout(buttons);
    col->addSpacing(20);
    col->addStretch(2);
}

}  // namespace clavora
