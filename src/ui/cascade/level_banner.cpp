/*
 * Plays the level-up animation on a small canvas laid over the page. The constructor draws frame 0
 * at once; from then on each draw_frame_ advances t_ and arms a single-shot timer for the next, so
 * this chain of calls is the only clock. It ends when the frames are used up or the running
 * callback answers false, and the banner then signals closed and deletes itself.
 */
#include "ui/cascade/level_banner.h"

#include "core/cascade/cascade_levels.h"
#include "core/i18n.h"
#include "ui/cascade/cascade_splash.h"
#include "ui/shell/clavora_app.h"
#include "ui/widgets/canvas.h"

#include <QGraphicsOpacityEffect>
#include <QTimer>

#include <cmath>
#include <numbers>

namespace clavora {

LevelBanner::LevelBanner(QWidget* page, ClavoraApp& app, int old_level, int new_level, std::function<bool()> running)
    : QFrame(page), app_(app), old_level_(old_level), new_level_(new_level), running_(std::move(running))
{
    setObjectName(QStringLiteral("cascade_level_banner"));
    setFixedSize(WIDTH, HEIGHT);
    canvas_ = new Canvas(this);
    canvas_->setGeometry(0, 0, WIDTH, HEIGHT);
    canvas_->set_background(app.colors()["bg"]);
    auto* fade = new QGraphicsOpacityEffect(this);
    fade->setOpacity(0.92);
    setGraphicsEffect(fade);
    place_();
    show();
    raise();
    draw_frame_();
}

QString LevelBanner::banner_text(int new_level)
{
    return _("-> Niveau {level}").replace(QStringLiteral("{level}"), QString::number(new_level)) + QLatin1Char('\n')
           + level_label(new_level);
}

void LevelBanner::place_()
{
    if (QWidget* page = parentWidget())
        move(page->width() / 2 - WIDTH / 2, page->height() / 2 - HEIGHT / 2);
}

void LevelBanner::draw_frame_()
{
    // Frames 0 to 79 are drawn and the check stops at t_ = 80, after 80 × 33 = 2640 ms. An empty
    // running_ counts as still running. The return is needed because deleteLater leaves the object
    // alive until the event loop runs again.
    if ((running_ && !running_()) || t_ >= FRAMES) {
        emit closed();
        deleteLater();
        return;
    }
    place_();
    raise();
    // With less motion the figure stands still in the middle for the same time.
    const bool still = app_.reduce_motion();
    if (!still || t_ == 0)
        draw_figure_(still);
    ++t_;
    // With `this` as context the pending call is dropped if the banner is destroyed first, for
    // example along with its page.
    QTimer::singleShot(FRAME_MS, this, [this] { draw_frame_(); });
}

void LevelBanner::draw_figure_(bool still)
{
    const int t = t_;
    canvas_->delete_all();
    int y = 95;
    // A slide of 80 pixels over 15 frames: t = 0 gives y = 175, t = 15 gives 95.
    if (!still && t < 15)
        y = 95 + int((15 - t) / 15.0 * 80);
    else if (!still && t > 65)
        y = 95 - int((t - 65) / 15.0 * 80);
    const int x = still ? 130 : 130 + int(std::sin(0.25 * t) * 10);
    canvas_->create_oval(x - 72, y - 72, x + 72, y + 72,
                         {.fill = app_.colors()["surface"],
                          .outline = app_.colors()["accent2"],
                          .width = 2,
                          .tags = {QStringLiteral("figure")}});
    canvas_->create_text(
        x, y, QString::fromUtf8(level_info(old_level_).icon),
        {.fill = app_.colors()["text"], .font = ClavoraApp::emoji_font(58), .tags = {QStringLiteral("icon")}});
    // The angle swings 0.7 radians either side of 0.3 pi, about 0.24 to 1.64, so the hand stays
    // above the shoulder.
    const double a = (still ? 0.0 : std::sin(0.35 * t) * 0.7) + 0.3 * std::numbers::pi;
    const double ax = x + 24 + int(std::cos(a) * 30);
    const double ay = y - 8 - int(std::abs(std::sin(a)) * 30);
    const QColor yellow(0xfa, 0xcc, 0x15);
    canvas_->create_line(x + 24, y - 8, ax, ay,
                         {.fill = yellow, .width = 4, .capstyle = Qt::RoundCap, .tags = {QStringLiteral("arm")}});
    canvas_->create_oval(ax - 6, ay - 6, ax + 6, ay + 6,
                         {.fill = yellow, .outline = QColor(), .tags = {QStringLiteral("arm")}});
    canvas_->create_text(
        130, 180, banner_text(new_level_),
        {.fill = yellow, .font = app_.ui_font(14, true), .justify = Justify::Center, .tags = {QStringLiteral("text")}});
}

}  // namespace clavora
