#include "ui/animation/animation_window.h"

#include "core/i18n.h"
#include "ui/animation/animation_catalogue.h"
#include "ui/animation/drawn_animations.h"
#include "ui/animation/gif_player.h"
#include "ui/shell/clavora_app.h"
#include "ui/widgets/flat_button.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QRandomGenerator>
#include <QTimer>
#include <QTimerEvent>

#include <cstdio>
#include <random>

namespace clavora {

namespace {

// The events of a key on its way to a widget, the text an input method
// commits for it (a dead key's letter) included.
bool is_key_event(QEvent::Type type)
{
    return type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride ||
           type == QEvent::InputMethod;
}

// The congratulation: an emoji and a text, one of four at random.
QString congratulation(int which)
{
    switch (which) {
        case 0:
            return QStringLiteral("🎉 ") + _("Bravo !");
        case 1:
            return QStringLiteral("⭐ ") + _("Excellent !");
        case 2:
            return QStringLiteral("🏆 ") + _("Félicitations !");
        default:
            return QStringLiteral("👏 ") + _("Très bien !");
    }
}

}  // namespace

AnimationWindow::AnimationWindow(QWidget* parent, ClavoraApp& app, const QString& anim_name,
                                 std::optional<std::uint32_t> seed)
    : QFrame(parent), app_(app), anim_name_(anim_name), seed_(seed ? *seed : QRandomGenerator::global()->generate())
{
    setObjectName(QStringLiteral("animation_window"));
    setFrameShape(QFrame::NoFrame);
    const QColor bg = app_.colors()["bg"];
    // Opaque, so that the pages under it are not painted while it is open.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, bg);
    setPalette(pal);
    if (parent) {
        setGeometry(parent->rect());
        parent->installEventFilter(this);  // follows the window's size
    }
    // The learner's hands are on the keys: a key closes the overlay and is
    // typed nowhere (keys reach the focused field, not this frame).
    qApp->installEventFilter(this);

    canvas_ = new Canvas(this);
    canvas_->setObjectName(QStringLiteral("animation_canvas"));
    canvas_->set_background(bg);
    canvas_->setGeometry(rect());
    connect(canvas_, &Canvas::clicked, this, [this](QPointF, Qt::MouseButton button) {
        if (button == Qt::LeftButton)
            close_overlay();
    });
    connect(canvas_, &Canvas::resized, this, [this](QSize) { place_close_button_(); });

    read_size_();

    std::mt19937 pick(seed_);
    const int which = std::uniform_int_distribution<int>(0, 3)(pick);
    // Without motion the message stands alone in the middle, with what closes it.
    const bool still = app_.reduce_motion();
    message_id_ = canvas_->create_text(W_ / 2.0, still ? H_ / 2.0 - 30 : 50, congratulation(which),
                                       {.fill = app_.colors()["accent2"], .font = app_.ui_font(28, true)});
    if (still)
        canvas_->create_text(W_ / 2.0, H_ / 2.0 + 30, _("Appuyez sur une touche pour continuer"),
                             {.fill = app_.colors()["text"], .font = app_.ui_font(14)});

    close_btn_ = new FlatButton(canvas_, {{"text", QStringLiteral("✕")},
                                          {"font", app_.ui_font(13)},
                                          {"bg", app_.colors()["surface2"]},
                                          {"fg", app_.colors()["text"]},
                                          {"padx", 10},
                                          {"pady", 4},
                                          {"cursor", int(Qt::PointingHandCursor)}});
    close_btn_->setObjectName(QStringLiteral("animation_close"));
    close_btn_->set_command([this] { close_overlay(); });
    place_close_button_();

    show();
    raise();

    auto_close_ = new QTimer(this);
    auto_close_->setSingleShot(true);
    connect(auto_close_, &QTimer::timeout, this, &AnimationWindow::close_overlay);
    auto_close_->start(AUTO_CLOSE_MS);

    if (!still)
        dispatch_(anim_name_);
}

AnimationWindow::~AnimationWindow()
{
    running_ = false;
    qApp->removeEventFilter(this);
    if (parentWidget())
        parentWidget()->removeEventFilter(this);
}

void AnimationWindow::read_size_()
{
    // The frame's size, else the host's, else the size kept so far.
    QSize size = canvas_ ? canvas_->size() : QSize();
    if (size.isEmpty())
        size = this->size();
    if (size.isEmpty() && parentWidget())
        size = parentWidget()->size();
    if (!size.isEmpty()) {
        W_ = size.width();
        H_ = size.height();
    }
}

void AnimationWindow::place_close_button_()
{
    if (!close_btn_)
        return;
    close_btn_->adjustSize();
    close_btn_->move(canvas_->width() - close_btn_->width() - 10, 10);
    close_btn_->raise();
}

bool AnimationWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (running_ && is_key_event(event->type()) && in_my_window_(watched)) {
        if (event->type() == QEvent::ShortcutOverride)
            event->accept();  // no shortcut (Escape leaving full screen) fires under the overlay
        else if (event->type() == QEvent::KeyPress)
            close_overlay();
        return true;
    }
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        canvas_->setGeometry(rect());
    }
    return QFrame::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Timers

void AnimationWindow::schedule(int delay_ms, std::function<void()> fn)
{
    if (!running_)
        return;
    const int id = startTimer(std::max(0, delay_ms), Qt::PreciseTimer);
    if (id != 0)
        after_ids_.emplace(id, std::move(fn));
}

void AnimationWindow::timerEvent(QTimerEvent* event)
{
    const auto it = after_ids_.find(event->timerId());
    if (it == after_ids_.end()) {
        QFrame::timerEvent(event);
        return;
    }
    killTimer(event->timerId());
    std::function<void()> fn = std::move(it->second);
    after_ids_.erase(it);
    if (running_ && fn)
        fn();
}

bool AnimationWindow::auto_close_pending() const
{
    return auto_close_ && auto_close_->isActive();
}

bool AnimationWindow::in_my_window_(QObject* watched) const
{
    auto* widget = qobject_cast<QWidget*>(watched);
    return widget && widget->window() == window();
}

void AnimationWindow::close_overlay()
{
    if (!running_)
        return;
    running_ = false;
    qApp->removeEventFilter(this);
    for (const auto& [id, fn] : after_ids_)
        killTimer(id);
    after_ids_.clear();
    auto_close_->stop();
    hide();
    deleteLater();
}

void AnimationWindow::play_to(int frame)
{
    if (!running_)
        return;
    for (const auto& [id, fn] : after_ids_)
        killTimer(id);
    after_ids_.clear();
    if (drawn_) {
        while (drawn_->counter() < frame && drawn_->step(*canvas_)) {
        }
        drawn_step_();
    } else if (gif_) {
        for (int i = 0; i < frame; ++i)
            gif_->advance();
        gif_step_();
    }
}

// ---------------------------------------------------------------------------
// Animations

void AnimationWindow::dispatch_(const QString& name)
{
    read_size_();
    if (is_builtin_animation(name)) {
        start_drawn_(name);
        return;
    }
    const QFileInfo file(name);
    if (name.endsWith(QStringLiteral(".gif"), Qt::CaseInsensitive) && file.isFile()) {
        anim_gif_(name);
        return;
    }
    start_drawn_(QString::fromUtf8(DEFAULT_ANIMATION));
}

void AnimationWindow::start_drawn_(const QString& key)
{
    drawn_ = make_drawn_animation(key, W_, H_, seed_);
    drawn_step_();
}

void AnimationWindow::drawn_step_()
{
    if (!running_ || !drawn_)
        return;
    if (drawn_->step(*canvas_))
        schedule(drawn_->step_delay_ms(), [this] { drawn_step_(); });
}

void AnimationWindow::anim_gif_(const QString& path)
{
    if (!QImageReader::supportedImageFormats().contains(QByteArrayLiteral("gif"))) {
        // Qt was installed without its GIF reader: say so, and play nothing else.
        canvas_->create_text(W_ / 2.0, H_ / 2.0 - 30,
                             _("Les fichiers GIF ont besoin du module d'images GIF de Qt.\n"
                               "Installez les modules d'images de Qt 6 ou réinstallez Clavora."),
                             {.fill = app_.colors()["text_dim"],
                              .font = app_.ui_font(12),
                              .justify = Justify::Center,
                              .tags = {QStringLiteral("gif_error")}});
        return;
    }
    gif_path_ = path;
    gif_ = std::make_unique<GifPlayer>();
    if (!gif_->open(path, W_, H_)) {
        const QString error = gif_->error();
        gif_.reset();
        gif_failed_(path, error);
        return;
    }
    if (!gif_->has_frame()) {
        // A large GIF: the worker is on its first frame.
        schedule(GifPlayer::POLL_MS, [this] { gif_step_(); });
        return;
    }
    gif_img_id_ = canvas_->create_image(W_ / 2.0, H_ / 2.0 + 20, gif_->frame(), {.tags = {QStringLiteral("gif")}});
    // The first frame stays for its own delay.
    schedule(gif_->delay_ms(), [this] { gif_step_(); });
}

void AnimationWindow::gif_step_()
{
    if (!running_ || !gif_)
        return;
    if (!gif_->advance()) {
        // A frame that could be read on an earlier loop fails now (the file
        // changed under us): stop on the frame shown. Before any frame (the
        // worker refused the first one): as a file that cannot be played.
        const QString error = gif_->error();
        if (!gif_->has_frame())
            gif_.reset();
        gif_failed_(gif_path_, error);
        return;
    }
    if (gif_->waiting()) {
        // The worker has not finished the next frame: the last one stays.
        schedule(GifPlayer::POLL_MS, [this] { gif_step_(); });
        return;
    }
    if (!gif_->error().isEmpty() && !gif_error_told_) {
        // Cut short: what could be read plays, and the console says why.
        gif_error_told_ = true;
        std::printf("[GIF] %s: %s\n", qPrintable(gif_path_), qPrintable(gif_->error()));
        std::fflush(stdout);
    }
    if (gif_img_id_ == 0)
        gif_img_id_ =
            canvas_->create_image(W_ / 2.0, H_ / 2.0 + 20, gif_->frame(), {.tags = {QStringLiteral("gif")}});
    else
        canvas_->set_image(gif_img_id_, gif_->frame());
    schedule(gif_->delay_ms(), [this] { gif_step_(); });
}

void AnimationWindow::gif_failed_(const QString& path, const QString& error)
{
    if (!gif_error_told_) {
        gif_error_told_ = true;
        std::printf("[GIF] %s: %s\n", qPrintable(path), qPrintable(error));
        std::fflush(stdout);
    }
    if (gif_)  // already playing: the frame shown stays
        return;
    // Something is always played: the fireworks, with the reason under them.
    canvas_->create_text(W_ / 2.0, H_ - 30, _("Erreur GIF :\n{error}").replace(QStringLiteral("{error}"), error),
                         {.fill = app_.colors()["error"],
                          .font = app_.ui_font(11),
                          .justify = Justify::Center,
                          .tags = {QStringLiteral("gif_error")}});
    start_drawn_(QString::fromUtf8(DEFAULT_ANIMATION));
}

}  // namespace clavora
