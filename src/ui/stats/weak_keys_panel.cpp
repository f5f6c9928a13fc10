/*
 * Shows the learner's figures key by key and starts a drill on the weak ones. The widgets are
 * built once; refresh() then loads a summary for the chosen number of sessions and passes it to
 * the heat map, the speed line and the two lists. Changing the number of sessions reads the
 * database again, while changing the figure shown only recolours the heat map. The drill works
 * from the same stored summary, so it aims at what the panel currently displays.
 */
#include "ui/stats/weak_keys_panel.h"

#include "core/progress_store.h"
#include "core/i18n.h"
#include "ui/ask/ask.h"
#include "core/lessons/lesson_manager.h"
#include "core/number_format.h"
#include "core/practice/drill.h"
#include "core/practice/exercise.h"
#include "ui/shell/clavora_app.h"
#include "ui/shell/shell_widgets.h"
#include "ui/stats/key_heat_map.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/label_style.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>
#include <iostream>
#include <random>

namespace clavora {

namespace {

// Rounds to the nearest millisecond instead of cutting the fraction off: 182.6 becomes "183 ms".
QString ms(double v)
{
    return QString::number(int(std::lround(v))) + QStringLiteral(" ms");
}

// A space would leave an empty cell, so it is named in words. Other characters are converted from
// a whole code point, which also covers those that need two UTF-16 units.
QString shown(char32_t ch)
{
    return ch == U' ' ? _("barre d'espace") : QString::fromUcs4(&ch, 1);
}

}  // namespace

// Reads no figures: summary_ stays empty until the owner calls refresh().
WeakKeysPanel::WeakKeysPanel(QWidget* parent, ClavoraApp& app) : QWidget(parent), app_(app)
{
    build_();
}

// Creates both the message for an empty summary and the body with the figures; refresh() decides
// which of them is visible. Colours and fonts are read here once, except those of the list rows
// and the choice buttons, which are set again later.
void WeakKeysPanel::build_()
{
    const QString family = app_.current_font();
    const QString bg = app_.colors().hex("bg");
    const QString surface = app_.colors().hex("surface");
    const QString text = app_.colors().hex("text");
    const QString dim = app_.colors().hex("text_dim");
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(40, 15, 40, 5);
    v->setSpacing(8);

    // Title, then the choice of sessions and of the figure shown.
    auto* head = new QHBoxLayout();
    head->setSpacing(6);
    auto* title = new QLabel(QStringLiteral("⌨  ") + _("Vos touches"), this);
    title->setFont(font_of(family, 13, true));
    title->setStyleSheet(label_style(text, bg));
    head->addWidget(title);
    head->addSpacing(16);
    auto* over = new QLabel(_("Sessions :"), this);
    over->setFont(font_of(family, 10));
    over->setStyleSheet(label_style(dim, bg));
    head->addWidget(over);
    // The buttons are stored in the order of SESSION_CHOICES, because style_mode_buttons_()
    // matches the two by index.
    for (int n : SESSION_CHOICES) {
        auto* b = new FlatButton(
            this, {{"text", QString::number(n)}, {"font", font_of(family, 10)}, {"padx", 8}, {"pady", 3}});
        b->setObjectName(QStringLiteral("sessions_%1").arg(n));
        // The number is captured by value: the loop variable is gone by the time of a click.
        b->set_command([this, n] { set_sessions(n); });
        session_btns_.push_back(b);
        head->addWidget(b);
    }
    head->addSpacing(16);
    errors_btn_ =
        new FlatButton(this, {{"text", _("Par erreurs")}, {"font", font_of(family, 10)}, {"padx", 10}, {"pady", 3}});
    // heat_map_ is still null at this point. The lambda captures this and reads the member on a
    // click, by which time the rest of build_() has set it.
    errors_btn_->set_command([this] {
        heat_map_->set_mode(HeatMode::Errors);
        style_mode_buttons_();
    });
    speed_btn_ =
        new FlatButton(this, {{"text", _("Par vitesse")}, {"font", font_of(family, 10)}, {"padx", 10}, {"pady", 3}});
    speed_btn_->set_command([this] {
        heat_map_->set_mode(HeatMode::Speed);
        style_mode_buttons_();
    });
    head->addWidget(errors_btn_);
    head->addWidget(speed_btn_);
    head->addStretch(1);
    v->addLayout(head);

    empty_lbl_ = new QLabel(_("Aucune frappe enregistrée touche par touche pour l'instant : terminez une leçon "
                              "et vos touches apparaîtront ici."),
                            this);
    empty_lbl_->setWordWrap(true);
    empty_lbl_->setFont(font_of(family, 11));
    empty_lbl_->setStyleSheet(label_style(dim, bg));
    v->addWidget(empty_lbl_);

    // Everything that needs figures lives in this one widget, so a single setVisible() shows or
    // hides it all.
    body_ = new QWidget(this);
    auto* b = new QVBoxLayout(body_);
    b->setContentsMargins(0, 0, 0, 0);
    b->setSpacing(8);
    heat_map_ = new KeyHeatMap(body_, app_);
    connect(heat_map_, &KeyHeatMap::key_clicked, this, &WeakKeysPanel::show_key_);
    b->addWidget(heat_map_, 0, Qt::AlignHCenter);
    details_ = new QLabel(_("Cliquez sur une touche pour voir ses chiffres."), body_);
    details_->setObjectName(QStringLiteral("key_details"));
    // Key labels such as < or & must be shown as they are, never read as markup.
    details_->setTextFormat(Qt::PlainText);
    details_->setAlignment(Qt::AlignCenter);
    details_->setFont(font_of(family, 10));
    details_->setStyleSheet(label_style(text, surface, 6));
    details_->setWordWrap(true);
    details_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    b->addWidget(details_);

    speed_line_ = new QLabel(body_);
    speed_line_->setObjectName(QStringLiteral("speed_line"));
    speed_line_->setFont(font_of(family, 10));
    speed_line_->setStyleSheet(label_style(dim, bg));
    b->addWidget(speed_line_);

    // The two lists side by side.
    auto* lists = new QHBoxLayout();
    lists->setSpacing(16);
    // Makes a box with its caption in row 0 and returns it for fill_lists_() to fill. The caption
    // spans four columns, the number the weak key list uses. It carries no "row" property, which
    // is how it survives the clearing of the old rows.
    auto make_list = [&](const QString& caption) {
        auto* box = new QFrame(body_);
        box->setObjectName(QStringLiteral("key_list"));
        // QLabel derives from QFrame, so a rule for QFrame alone would reach the labels inside as
        // well. The object name limits it to the box.
        box->setStyleSheet(QStringLiteral("QFrame#key_list { background: %1; }").arg(surface));
        auto* grid = new QGridLayout(box);
        grid->setContentsMargins(12, 8, 12, 10);
        grid->setHorizontalSpacing(14);
        grid->setVerticalSpacing(3);
        auto* cap = new QLabel(caption, box);
        cap->setFont(font_of(family, 11, true));
        cap->setStyleSheet(label_style(app_.colors().hex("accent2"), surface));
        grid->addWidget(cap, 0, 0, 1, 4);
        // Equal stretch shares the width between the lists, and the top alignment lets the shorter
        // one keep its own height.
        lists->addWidget(box, 1, Qt::AlignTop);
        return box;
    };
    weak_list_ = make_list(QStringLiteral("🔻 ") + _("Touches les plus faibles"));
    pair_list_ = make_list(QStringLiteral("🐢 ") + _("Paires les plus lentes"));
    b->addLayout(lists);

    drill_btn_ = new FlatButton(body_, {{"text", QStringLiteral("🎯  ") + _("Exercer mes touches faibles")},
                                        {"font", font_of(family, 11, true)},
                                        {"bg", app_.colors().hex("accent")},
                                        {"fg", app_.colors().hex("on_accent")},
                                        {"padx", 16},
                                        {"pady", 7}});
    drill_btn_->setObjectName(QStringLiteral("drill_button"));
    drill_btn_->setToolTip(
        _("Un exercice de vrais mots choisis pour vos touches les plus faibles et vos paires les "
          "plus lentes, en pratique libre."));
    drill_btn_->set_command([this] { start_drill(); });
    b->addWidget(drill_btn_, 0, Qt::AlignLeft);
    v->addWidget(body_);
    v->addStretch(1);
    // Comes last because it reads the heat map's mode and colours all the choice buttons, which
    // must exist by then.
    style_mode_buttons_();
}

// Derives the highlighting from the heat map's mode and from sessions_, with no separate record of
// which button is on. It has to be called after either of them changes.
void WeakKeysPanel::style_mode_buttons_()
{
    const QString on = app_.colors().hex("accent");
    const QString off = app_.colors().hex("surface2");
    const QString text = app_.colors().hex("text");
    const bool errors = heat_map_->mode() == HeatMode::Errors;
    errors_btn_->configure({{"bg", errors ? on : off}, {"fg", errors ? app_.colors().hex("on_accent") : text}});
    speed_btn_->configure({{"bg", errors ? off : on}, {"fg", errors ? text : app_.colors().hex("on_accent")}});
    for (std::size_t i = 0; i < session_btns_.size(); ++i) {
        // A number of sessions that is not among the choices leaves every one of these buttons in
        // the plain colour.
        const bool chosen = SESSION_CHOICES[i] == sessions_;
        session_btns_[i]->configure({{"bg", chosen ? on : off}, {"fg", chosen ? app_.colors().hex("on_accent") : text}});
    }
}

// The number must be stored first, as refresh() uses it both for the query and for the
// highlighting.
void WeakKeysPanel::set_sessions(int n)
{
    sessions_ = n;
    refresh();
}

// Loads the figures for the current user and brings every part of the panel in line with them.
void WeakKeysPanel::refresh()
{
    try {
        summary_ = app_.db().key_summary(app_.db().current_user_id(), sessions_);
    } catch (const std::exception& e) {
        std::cout << "[stats] " << e.what() << std::endl;
        // After a failed read the old figures are dropped, so the panel falls back to its empty
        // message instead of showing another selection's numbers.
        summary_ = KeySummary{};
    }
    const bool any = !summary_.keys.empty();
    empty_lbl_->setVisible(!any);
    body_->setVisible(any);
    // Done before the early return: the session buttons stay visible without any figures, and must
    // still show which one was chosen.
    style_mode_buttons_();
    if (!any)
        return;
    // The layout is read from the settings at each refresh, so a change of keyboard is picked up
    // here.
    heat_map_->set_summary(summary_, app_.settings().keyboard_layout());
    // The figures of a key clicked earlier belong to the previous summary, so the hint replaces
    // them.
    details_->setText(_("Cliquez sur une touche pour voir ses chiffres."));
    // The number of sessions in the text is the summary's own count, not the number on the chosen
    // button.
    QString line = _("Sur vos {n} dernières sessions : CPM net {net} · CPM brut {raw}")
                       .replace(QStringLiteral("{n}"), QString::number(summary_.sessions))
                       .replace(QStringLiteral("{net}"), QString::number(int(std::lround(summary_.net_cpm))))
                       .replace(QStringLiteral("{raw}"), QString::number(int(std::lround(summary_.raw_cpm))));
    // The regularity is left out of the line when consistency_percent() gives no value.
    if (const std::optional<int> r = consistency_percent(summary_.consistency_cv))
        line += QStringLiteral(" · ") + _("Régularité {r} %").replace(QStringLiteral("{r}"), QString::number(*r));
    speed_line_->setText(line);
    fill_lists_();
}

// Rebuilds the rows of both lists. In each box row 0 is the caption, row 1 the column headings,
// and the entries start at row 2.
void WeakKeysPanel::fill_lists_()
{
    const QString family = app_.current_font();
    const QString surface = app_.colors().hex("surface");
    auto reset = [](QWidget* box) {
        // The cast relies on make_list having given the box a QGridLayout. The rows are deleted at
        // once, which also removes them from the grid and frees their cells for the new ones. The
        // list of children being walked is a separate copy, so deleting does not disturb the loop.
        auto* grid = static_cast<QGridLayout*>(box->layout());
        // Keep the caption (row 0), drop the rows of the last refresh.
        for (QLabel* l : box->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
            if (l->property("row").isValid())
                delete l;
        return grid;
    };
    auto cell = [&](QWidget* box, QGridLayout* grid, const QString& text, int row, int column, const QString& colour,
                    bool bold = false) {
        auto* l = new QLabel(text, box);
        l->setTextFormat(Qt::PlainText);
        // Marks the label as belonging to a row. Without this property the next refresh would not
        // find it, and old and new texts would lie in the same cell.
        l->setProperty("row", row);
        l->setFont(font_of(family, 10, bold));
        l->setStyleSheet(label_style(colour, surface));
        grid->addWidget(l, row, column);
    };
    const QString text = app_.colors().hex("text");
    const QString dim = app_.colors().hex("text_dim");

    QGridLayout* g = reset(weak_list_);
    const std::vector<WeakKey> weak = weakest_keys(summary_, LIST_LENGTH);
    cell(weak_list_, g, _("Touche"), 1, 0, dim);
    cell(weak_list_, g, _("Erreurs"), 1, 1, dim);
    cell(weak_list_, g, _("Temps moyen"), 1, 2, dim);
    cell(weak_list_, g, _("Frappes"), 1, 3, dim);
    int row = 2;
    for (const WeakKey& w : weak) {
        const KeyFigures& k = w.figures;
        cell(weak_list_, g, shown(k.ch), row, 0, text, true);
        // The rate is a fraction, so 0.06 is written as 6 percent. Its colour level is 0.06 / 0.15
        // = 0.4; from 0.15 upwards the level stays at 1.
        cell(weak_list_, g, format_percent(k.error_rate() * 100.0), row, 1,
             KeyHeatMap::scale_colour(std::min(1.0, k.error_rate() / KeyHeatMap::ERROR_SCALE_TOP)).name());
        // A key can have presses but no timed one; its mean then says nothing and a dash takes its
        // place.
        cell(weak_list_, g, k.timed > 0 ? ms(k.mean_ms) : QStringLiteral("—"), row, 2, text);
        cell(weak_list_, g, QString::number(k.presses), row, 3, dim);
        ++row;
    }
    // With no entries, row is still 2, so the message sits right under the headings.
    if (weak.empty())
        cell(weak_list_, g, _("Aucune touche faible : bravo !"), row, 0, dim);

    g = reset(pair_list_);
    const std::vector<PairFigures> pairs = slowest_pairs(summary_, LIST_LENGTH);
    cell(pair_list_, g, _("Paire"), 1, 0, dim);
    cell(pair_list_, g, _("Temps moyen"), 1, 1, dim);
    cell(pair_list_, g, _("Fois"), 1, 2, dim);
    row = 2;
    for (const PairFigures& p : pairs) {
        cell(pair_list_, g, shown(p.first) + shown(p.second), row, 0, text, true);
        // Maps two thirds of the learner's mean time to 0 and twice the mean to 1. With a mean of
        // 200 ms, a pair at 200 gives (1 - 0.667) / 1.333 = 0.25, one at 300 gives 0.625, and 400
        // or more gives 1. A mean of zero cannot be divided by, so the level is then 0.
        const double level =
            summary_.mean_ms > 0 ? std::clamp((p.mean_ms / summary_.mean_ms - 2.0 / 3.0) / (4.0 / 3.0), 0.0, 1.0) : 0.0;
        cell(pair_list_, g, ms(p.mean_ms), row, 1, KeyHeatMap::scale_colour(level).name());
        cell(pair_list_, g, QString::number(p.count), row, 2, dim);
        ++row;
    }
    if (pairs.empty())
        cell(pair_list_, g, _("Pas encore assez de paires mesurées."), row, 0, dim);
}

// Answers the heat map's click signal. The text starts with the presses and the error rate and
// grows by the parts that have figures; a key never pressed gets a sentence of its own.
void WeakKeysPanel::show_key_(const QString& label, const KeyFigures& k)
{
    if (k.presses == 0) {
        details_->setText(
            _("Touche « {key} » : jamais tapée sur ces sessions.").replace(QStringLiteral("{key}"), label));
        return;
    }
    QString t = _("Touche « {key} » : {presses} frappes · {rate} d'erreurs")
                    .replace(QStringLiteral("{key}"), label)
                    .replace(QStringLiteral("{presses}"), QString::number(k.presses))
                    .replace(QStringLiteral("{rate}"), format_percent(k.error_rate() * 100.0));
    if (k.timed > 0)
        t += QStringLiteral(" · ")
             + _("{mean} en moyenne, médiane {median}")
                   .replace(QStringLiteral("{mean}"), ms(k.mean_ms))
                   .replace(QStringLiteral("{median}"), ms(k.median_ms));
    // Zero stands for no wrong character recorded, so the clause is left out.
    if (k.top_wrong != 0)
        t += QStringLiteral(" · ")
             + _("tapée le plus souvent à la place : « {wrong} » ({n} fois)")
                   .replace(QStringLiteral("{wrong}"), shown(k.top_wrong))
                   .replace(QStringLiteral("{n}"), QString::number(k.top_wrong_count));
    details_->setText(t);
}

// Returns false after telling the learner why no drill could be made, otherwise whatever
// open_drill() returns. Both failure cases stop before anything is opened.
bool WeakKeysPanel::start_drill()
{
    // The targets come from the stored summary, so the chosen number of sessions affects the drill
    // too.
    const DrillTargets targets = drill_targets(summary_);
    if (targets.empty()) {
        ask::information(window(), _("Exercice ciblé"),
                         _("Pas encore de touche faible mesurée : terminez quelques leçons, puis revenez."));
        return false;
    }
    // Words of the learner's own language: the course the lessons page lists
    // first, with the learner's imported lessons.
    QStringList texts;
    for (const Lesson& l : app_.lessons().get_course(interface_language()))
        texts << l.text;
    const DrillBuilder builder(drill_words(texts));
    // A fresh seed for each drill, so repeating it with the same targets need not give the same
    // text.
    std::mt19937 rng{std::random_device{}()};
    const QString drill = builder.build(targets, DRILL_LENGTH, rng);
    // Targets alone are not enough: the lessons must also supply words for the builder, and an
    // empty text means that they did not.
    if (drill.isEmpty()) {
        ask::information(window(), _("Exercice ciblé"), _("Aucune leçon ne fournit de mots pour l'exercice."));
        return false;
    }
    return app_.open_drill(drill, drill_focus(summary_, targets));
}

}  // namespace clavora
