/*
 * Builds the home page once and refills its changing parts on demand. The constructor lays out the
 * greeting, the figure cards, the two buttons and an empty table area from top to bottom. It reads
 * nothing from the database, so the cards show a dash until refresh() runs. refresh() finds the
 * card labels through stat_widgets_, by the same keys that build_cards_() stored, then empties
 * recent_layout_ and fills it with new rows. The buttons leave the page through the app's
 * show_page().
 */
#include "ui/shell/home_page.h"
#include "ui/widgets/text_scale.h"

#include "core/progress_store.h"
#include "core/i18n.h"
#include "core/number_format.h"
#include "ui/shell/clavora_app.h"
#include "ui/widgets/flat_button.h"
#include "ui/shell/shell_widgets.h"
#include "ui/widgets/plain_text.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace clavora {

namespace {

// The key is what refresh() uses to find the card's value label again, so a key changed here must
// change there too.
struct HomeCard {
    const char* key;
    const char* icon;
};

// Card keys and icons, in display order; captions come from card_caption().
constexpr HomeCard CARDS[] = {
    {"sessions_count", "🎯"},
    {"best_wpm", "⚡"},
    {"avg_accuracy", "🎯"},
    {"total_time", "⏱"},
};

// Captions are chosen at run time because _() has to be called to translate them, which a
// constexpr table can't do. The index is the card's position in CARDS: 1 gives the caption of
// "best_wpm", and 3 falls to the default. Reordering CARDS means reordering these cases.
QString card_caption(int index)
{
    switch (index) {
        case 0:
            return _("Sessions");
        case 1:
            return _("Meilleur CPM");
        case 2:
            return _("Précision moy.");
        default:
            return _("Temps total");
    }
}

}  // namespace

// Sections appear in the order they are added to the column. recent_frame_ and recent_layout_ must
// exist before refresh(), which uses both without a null check.
HomePage::HomePage(QWidget* main_area, ClavoraApp& app) : Page(main_area, app)
{
    const QColor bg = app.colors()["bg"];
    paint_widget(this, bg, app.colors()["text"]);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Head: title and subtitle.
    auto* head = make_frame(this, bg);
    auto* head_lay = new QVBoxLayout(head);
    head_lay->setContentsMargins(40, 40, 40, 40);
    head_lay->setSpacing(0);
    head_lay->addWidget(make_label(head, _("Bienvenue sur Clavora"), app.ui_font(28, true), app.colors()["text"], bg), 0,
                        Qt::AlignLeft);
    // The line breaks rather than widen the page when the text is large.
    QLabel* tagline = make_label(head, _("Apprenez à taper plus vite, avec précision et confiance."), app.ui_font(13),
                                 app.colors()["text_dim"], bg, 0, 5);
    tagline->setWordWrap(true);
    // Added without an alignment, unlike the title, so the label spans the full column width and
    // wraps at it.
    head_lay->addWidget(tagline);
    column->addWidget(head);

    build_cards_(column);
    build_buttons_(column);

    auto* table_title = make_label(this, _("Dernières sessions"), app.ui_font(14, true), app.colors()["text"], bg);
    set_label_padding(table_title, QMargins(40, 20, 40, 5));
    column->addWidget(table_title, 0, Qt::AlignLeft);

    recent_frame_ = make_frame(this, bg);
    recent_layout_ = new QVBoxLayout(recent_frame_);
    recent_layout_->setContentsMargins(40, 0, 40, 0);
    recent_layout_->setSpacing(0);
    column->addWidget(recent_frame_);
    // Takes up the spare height, keeping the sections packed at the top when the window is tall or
    // the table is short.
    column->addStretch(1);
}

void HomePage::build_cards_(QVBoxLayout* column)
{
    const QColor bg = app_.colors()["bg"];
    const QColor surface = app_.colors()["surface"];
    auto* row = make_frame(this, bg);
    auto* row_lay = new QHBoxLayout(row);
    // 40 px padding of the row plus the cards' own 8 px / 5 px outer padding.
    row_lay->setContentsMargins(40 + 8, 10 + 5, 40, 10 + 5);
    row_lay->setSpacing(16);
    // Counts in step with the loop, to pair each card with its caption in card_caption().
    int index = 0;
    for (const HomeCard& home_card : CARDS) {
        auto* card = make_frame(row, surface);
        auto* lay = new QVBoxLayout(card);
        lay->setContentsMargins(20, 15, 20, 15);
        lay->setSpacing(2);
        auto* icon = make_label(card, QString::fromUtf8(home_card.icon), ClavoraApp::emoji_font(22), QColor(), surface);
        auto* value = make_label(card, QStringLiteral("—"), app_.ui_font(20, true), app_.colors()["accent"], surface);
        auto* caption = make_label(card, card_caption(index), app_.ui_font(10), app_.colors()["text_dim"], surface);
        for (QLabel* l : {icon, value, caption}) {
            l->setAlignment(Qt::AlignCenter);
            lay->addWidget(l);
        }
        // Only the value label is kept, since the icon and caption don't change after this.
        stat_widgets_.insert(QString::fromLatin1(home_card.key), value);
        row_lay->addWidget(card);
        ++index;
    }
    row_lay->addStretch(1);
    column->addWidget(row);
}

void HomePage::build_buttons_(QVBoxLayout* column)
{
    auto* row = make_frame(this, app_.colors()["bg"]);
    auto* row_lay = new QHBoxLayout(row);
    row_lay->setContentsMargins(40 + 5, 20, 40, 20);
    row_lay->setSpacing(10);
    auto* start =
        new FlatButton(row, {{QStringLiteral("text"), _("▶  Commencer les leçons")},
                             {QStringLiteral("font"), QVariant::fromValue(app_.ui_font(13, true))},
                             {QStringLiteral("bg"), colour_option(app_.colors()["accent"])},
                             {QStringLiteral("fg"), colour_option(app_.colors()["on_accent"])},
                             // A darker shade of the button's own green under the pointer.
                             {QStringLiteral("activebackground"), colour_option(app_.colors()["accent"].darker(120))},
                             {QStringLiteral("padx"), 20},
                             {QStringLiteral("pady"), 12}});
    // The page is looked up by key when the button is clicked, so the string has to match a key of
    // the page table.
    start->set_command([this] { app_.show_page(QStringLiteral("lessons")); });
    auto* free = new FlatButton(row, {{QStringLiteral("text"), _("⌨  Pratique libre")},
                                      {QStringLiteral("font"), QVariant::fromValue(app_.ui_font(13))},
                                      {QStringLiteral("bg"), colour_option(app_.colors()["surface2"])},
                                      {QStringLiteral("fg"), colour_option(app_.colors()["text"])},
                                      {QStringLiteral("activebackground"), colour_option(app_.colors()["surface"])},
                                      {QStringLiteral("padx"), 20},
                                      {QStringLiteral("pady"), 12}});
    free->set_command([this] { app_.show_page(QStringLiteral("free")); });
    start->setObjectName(QStringLiteral("home_start"));
    free->setObjectName(QStringLiteral("home_free"));
    row_lay->addWidget(start);
    row_lay->addWidget(free);
    row_lay->addStretch(1);
    column->addWidget(row);
}

// Builds one strip of fixed-width cells, parented to recent_frame_; the caller adds it to the
// layout. Header and data rows share the column widths in COLUMN_CHARS, but the header uses a bold
// font, the page background and no vertical padding.
QFrame* HomePage::make_table_row_(const QStringList& cells, bool header)
{
    const QColor bg = header ? app_.colors()["bg"] : app_.colors()["surface"];
    const QColor fg = header ? app_.colors()["text_dim"] : app_.colors()["text"];
    const QFont font = app_.ui_font(10, header);
    // Widths in characters become pixels through the width of a zero in this row's own font.
    const int char_w = QFontMetrics(font).horizontalAdvance(u'0');
    const int pady = header ? 0 : 4;

    auto* strip = make_frame(recent_frame_, bg);
    auto* lay = new QHBoxLayout(strip);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    // The second bound stops a longer list from reading past COLUMN_CHARS; extra cells are
    // dropped, and a shorter list just gives fewer cells.
    for (int i = 0; i < cells.size() && i < COLUMN_COUNT; ++i) {
        // The date and the lesson name give up characters to larger text.
        const int text_w = (i < 2 ? scaled_chars(COLUMN_CHARS[i]) : COLUMN_CHARS[i]) * char_w;
        // Text wider than its column is cut with an ellipsis, so a long lesson name can't push the
        // later columns out of line.
        const QString shown = QFontMetrics(font).elidedText(cells[i], Qt::ElideRight, text_w);
        auto* cell = make_label(strip, shown, font, fg, bg, 5, pady);
        // The extra 10 px hold the 5 px padding on both sides. With a zero 7 px wide, the third
        // column gets 10 * 7 = 70 px of text and a cell of 80 px.
        cell->setFixedWidth(text_w + 10);
        cell->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // Only a shortened cell gets a tooltip, which shows the full text.
        if (shown != cells[i])
            cell->setToolTip(plain_tooltip(cells[i]));
        lay->addWidget(cell);
    }
    lay->addStretch(1);
    return strip;
}

// Empties the table but keeps recent_frame_ and its layout for the next fill.
void HomePage::clear_table_()
{
    while (QLayoutItem* item = recent_layout_->takeAt(0)) {
        // takeAt() hands over the item but not its widget, so both are deleted, the widget first
        // because it is reached through the item. For the spacing items widget() is null, and
        // deleting null does nothing.
        delete item->widget();
        delete item;
    }
}

// Can be called any number of times: the card labels are overwritten in place and the table is
// rebuilt from nothing.
void HomePage::refresh()
{
    const GlobalStats stats = app_.db().get_global_stats();
    // value() gives a null pointer for an absent key, so these four lookups rely on build_cards_()
    // having stored exactly these keys.
    stat_widgets_.value(QStringLiteral("sessions_count"))->setText(QString::number(stats.sessions));
    stat_widgets_.value(QStringLiteral("best_wpm"))->setText(QString::number(stats.best_cpm));
    stat_widgets_.value(QStringLiteral("avg_accuracy"))->setText(format_percent(stats.avg_accuracy));
    stat_widgets_.value(QStringLiteral("total_time"))->setText(ClavoraApp::format_duration(stats.total_seconds));

    // Must come before the new rows are added, or they would pile up under those of the previous
    // refresh.
    clear_table_();
    const std::vector<SessionRow> sessions = app_.db().get_recent_sessions(5);
    // With no sessions, a single hint takes the place of the whole table, header included.
    if (sessions.empty()) {
        auto* empty = make_label(recent_frame_, _("Aucune session pour l'instant. Lancez votre première leçon !"),
                                 app_.ui_font(11), app_.colors()["text_dim"], app_.colors()["bg"]);
        empty->setObjectName(QStringLiteral("home_no_session"));
        recent_layout_->addWidget(empty, 0, Qt::AlignLeft);
        return;
    }
    recent_layout_->addWidget(make_table_row_({_("Date"), _("Leçon"), _("CPM"), _("Précision"), _("Durée")}, true));
    for (const SessionRow& s : sessions) {
        // Spacing before and after each row gives 4 px between two sessions and 2 px between the
        // header and the first.
        recent_layout_->addSpacing(2);
        recent_layout_->addWidget(make_table_row_({s.date, s.lesson_name, QString::number(s.cpm), format_percent(s.accuracy),
                                                   ClavoraApp::format_duration(s.duration_seconds)},
                                                  false));
        recent_layout_->addSpacing(2);
    }
}

}  // namespace clavora
