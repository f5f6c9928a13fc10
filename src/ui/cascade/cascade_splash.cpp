/*
 * Builds the start screen once, in the constructor, as a single column, and holds the chosen level
 * between LEVEL_MIN and LEVEL_MAX. A click on a level button goes through set_level(), which also
 * moves the highlight. The start button emits start_requested() without a level, so a receiver has
 * to ask level() for it. A resize refits the subtitle and the button font to the new width.
 */
#include "ui/cascade/cascade_splash.h"

#include "core/cascade/cascade_levels.h"
#include "core/i18n.h"
#include "ui/cascade/cascade_widgets.h"
#include "ui/shell/clavora_app.h"
#include "ui/widgets/flat_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace clavora {

// Numbers outside 1 to 4, thus 0 and negative ones as well as 5, give the last name.
QString level_name(int level)
{
    switch (level) {
        case 1:
            return _("Tortue");
        case 2:
            return _("Marcheur");
        case 3:
            return _("Cycliste");
        case 4:
            return _("Voiture");
        default:
            return _("Avion");
    }
}

QString level_label(int level)
{
    return QString::fromUtf8(level_info(level).icon) + QLatin1Char(' ') + level_name(level);
}

CascadeSplash::CascadeSplash(QWidget* page, ClavoraApp& app) : QFrame(page), app_(app)
{
    setObjectName(QStringLiteral("cascade_splash"));
    fill_background(this, app.colors()["bg"]);

    // Spare height is shared one part above to two parts below, so the content sits above the
    // middle: 300 px to spare puts 100 above and 200 below, besides the fixed gaps.
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 0, 16, 0);
    col->setSpacing(0);
    col->addStretch(1);
    col->addSpacing(40);
    col->addWidget(
        centred_label(this, QStringLiteral("🌧  ") + _("Mode Cascade"), app.ui_font(26, true), app.colors()["text"]));
    col->addSpacing(10);
    auto* subtitle = subtitle_ =
        centred_label(this, _("Les mots tombent du ciel — tapez-les avant qu'ils ne touchent le sol !"),
                      app.ui_font(12), app.colors()["text_dim"]);
    subtitle->setWordWrap(true);
    subtitle->setFixedWidth(500);
    col->addWidget(subtitle, 0, Qt::AlignHCenter);
    col->addSpacing(5);
    lesson_label_ = centred_label(this, QString(), app.ui_font(11), app.colors()["accent2"]);
    lesson_label_->setObjectName(QStringLiteral("cascade_lesson"));
    lesson_label_->setTextFormat(Qt::PlainText);  // the lesson name is the learner's
    col->addWidget(lesson_label_);
    col->addSpacing(15);
    col->addWidget(centred_label(this, _("Niveau :"), app.ui_font(12, true), app.colors()["accent2"]));
    col->addSpacing(3);

    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    row->addStretch(1);
    for (int n = LEVEL_MIN; n <= LEVEL_MAX; ++n) {
        // The font size here must equal the initial level_font_size_ (15), because fit_to_width_()
        // skips setting a size it believes is already in use.
        auto* b = new FlatButton(this, {{"text", level_label(n)},
                                        {"font", app.ui_font(15, true)},
                                        {"bg", app.colors().hex("surface2")},
                                        {"fg", app.colors().hex("text")},
                                        {"activebackground", app.colors().hex("surface")},
                                        {"cursor", int(Qt::PointingHandCursor)},
                                        {"padx", 14},
                                        {"pady", 8}});
        b->setObjectName(QStringLiteral("cascade_level_%1").arg(n));
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // n is captured by value, as the loop variable no longer exists when the click comes.
        b->set_command([this, n] { set_level(n); });
        // Level n lives in slot n - 1 of an array of five, so the level range has to stay 1 to 5
        // unless the array changes with it.
        level_buttons_[std::size_t(n - 1)] = b;
        row->addWidget(b);
    }
    row->addStretch(1);
    col->addLayout(row);
    col->addSpacing(30);

    auto* start = new FlatButton(this, {{"text", QStringLiteral("▶  ") + _("Lancer !")},
                                        {"font", app.ui_font(14, true)},
                                        {"bg", app.colors().hex("accent")},
                                        {"fg", app.colors().hex("on_accent")},
                                        {"cursor", int(Qt::PointingHandCursor)},
                                        {"padx", 30},
                                        {"pady", 12}});
    start->setObjectName(QStringLiteral("cascade_start"));
    start->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    start->set_command([this] { emit start_requested(); });
    col->addWidget(start, 0, Qt::AlignHCenter);
    col->addSpacing(30);
    col->addStretch(2);
    // Comes last because set_level() dereferences each button slot.
    set_level(2);
}

void CascadeSplash::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    fit_to_width_();
}

void CascadeSplash::fit_to_width_()
{
    // The sentence wraps at 500 px, or at the splash's width when narrower; the
    // level buttons take a smaller font where the five do not fit in one row.
    const int room = std::max(200, width() - 32);
    // The 32 px taken off the width are the two side margins of 16: a 400 px wide splash leaves
    // room for a 368 px subtitle.
    const int sub_w = std::min(500, room);
    subtitle_->setFixedWidth(sub_w);
    // The height must follow the width, since a narrower subtitle wraps into more lines.
    subtitle_->setFixedHeight(subtitle_->heightForWidth(sub_w));
    // Starts from the largest size on each resize, so the font grows back when the splash widens.
    // If even 11 is too wide, 11 stays.
    for (const int size : {15, 13, 11}) {
        if (size != level_font_size_) {
            for (FlatButton* b : level_buttons_)
                b->config({{"font", app_.ui_font(size, true)}});
            level_font_size_ = size;
        }
        // Four gaps of 6 px between five buttons; this must match the row's spacing.
        int row = 6 * 4;
        for (FlatButton* b : level_buttons_)
            row += b->sizeHint().width();
        if (row <= room)
            break;
    }
}

void CascadeSplash::set_level(int level)
{
    // Out-of-range levels are pulled to the nearest end, so the highlight below always finds its
    // button.
    level_ = std::clamp(level, LEVEL_MIN, LEVEL_MAX);
    for (int n = LEVEL_MIN; n <= LEVEL_MAX; ++n)
        level_buttons_[std::size_t(n - 1)]->config(
            {{"bg", n == level_ ? app_.colors().hex("accent") : app_.colors().hex("surface2")}});
}

void CascadeSplash::set_lesson_name(const QString& name)
{
    lesson_label_->setText(name);
    // Hidden when empty, so the label takes no height in the column.
    lesson_label_->setVisible(!name.isEmpty());
}

QString CascadeSplash::lesson_name() const
{
    return lesson_label_->text();
}

}  // namespace clavora
