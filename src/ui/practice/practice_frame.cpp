// The practice page: construction, operations, toggles, toolbar actions
// (clipboard, full screen, Cascade, font size). The widgets are built in
// practice_widgets.cpp, typing lives in practice_input.cpp, drawing of the text
// in practice_render.cpp, the result panel in result_panel.cpp.

#include "ui/practice/practice_frame.h"

#include "core/config.h"
#include "core/practice/exercise.h"
#include "core/i18n.h"
#include "core/lessons/lesson.h"
#include "ui/animation/animation_catalogue.h"
#include "ui/widgets/canvas.h"
#include "ui/cascade/cascade_game.h"
#include "ui/shell/clavora_app.h"
#include "ui/shell/save_setting.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/input_entry.h"
#include "ui/widgets/key_mapping.h"
#include "ui/practice/metric_bar.h"
#include "ui/keyboard/virtual_keyboard.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace clavora {
namespace {

// The text of the free page before anything is pasted (not translated).
const char* const DEFAULT_TEXT =
    "La pratique régulière est la clé du progrès. Tapez ce texte pour commencer, ou collez "
    "votre propre contenu avec le bouton ci-dessous. Essayez de taper sans regarder le "
    "clavier !";

constexpr int FONT_SIZE_MIN = 10;
constexpr int FONT_SIZE_MAX = 40;

QString frame_style(const QString& bg)
{
    return QStringLiteral("QFrame { background: %1; border: none; }").arg(bg);
}

QString label_style(const QString& fg, const QString& bg)
{
    return QStringLiteral("QLabel { color: %1; background: %2; }").arg(fg, bg);
}

}  // namespace

std::optional<KeyBeep> key_beep_for(bool key_sound_on, bool correct, SoundPlatform platform)
{
    if (!key_sound_on || platform != SoundPlatform::Windows)
        return std::nullopt;
    return correct ? KeyBeep{880, 30} : KeyBeep{220, 80};
}

SoundPlatform current_sound_platform()
{
#ifdef Q_OS_WIN
    return SoundPlatform::Windows;
#else
    return SoundPlatform::Other;
#endif
}

PracticeFrame::PracticeFrame(QWidget* parent, ClavoraApp& app, const QString& mode, const Lesson* lesson)
    : Page(parent, app), mode_(mode), clock_(steady_seconds)
{
    // The exercise reads the page's clock, so that tests can replace it later.
    exercise_ = std::make_unique<Exercise>([this] { return clock_(); });

    clock_timer_ = new QTimer(this);
    clock_timer_->setSingleShot(true);
    connect(clock_timer_, &QTimer::timeout, this, &PracticeFrame::clock_tick_);
    congrats_timer_ = new QTimer(this);
    congrats_timer_->setSingleShot(true);
    connect(congrats_timer_, &QTimer::timeout, this,
            [this] { emit animation_requested(app_.settings().congrats_anim(), app_.settings().custom_anim_dir()); });
    // The congratulation opens over the whole main window.
    connect(this, &PracticeFrame::animation_requested, this,
            [this](const QString& name, const QString& dir) { launch_animation(this, app_, name, dir); });

    load_exercise_colors_();
    build_ui_();
    reset_metrics_();
    if (mode_ == u"lesson")
        lesson_title_lbl_->setText(_("Choisissez une leçon dans la liste"));

    if (lesson)
        load_lesson(*lesson);
    else if (mode_ == u"free")
        QTimer::singleShot(200, this, [this] {
            // A text set meanwhile (pasted, or a lesson) is not replaced.
            if (!text_set_)
                load_default_text_();
        });
    else
        render_text_();
}

PracticeFrame::~PracticeFrame() = default;

// ---------------------------------------------------------------------------
// Appearance

void PracticeFrame::load_exercise_colors_()
{
    // The toolbar keeps the size within 10..40; a size from a hand-edited file
    // or typed into the appearance dialog is brought back there (0 would give
    // lines of no height and nothing drawn).
    exercise_font_size_ = std::clamp(app_.settings().exercise_font_size(), FONT_SIZE_MIN, FONT_SIZE_MAX);

    // Cursor colours of older versions were hard to tell from the text: use the
    // new one (kept for this run even when the file cannot be written).
    const QString stored_cursor = app_.settings().exercise_cursor().toLower();
    if (stored_cursor == u"#e94560" || stored_cursor == u"#22c55e")
        save_setting(app_, "exercise_cursor", QStringLiteral("#53d8fb"));

    ex_bg_ = QColor(app_.settings().exercise_bg());
    ex_text_ = QColor(app_.settings().exercise_text());
    ex_cursor_ = QColor(app_.settings().exercise_cursor());
    ex_correct_ = QColor(app_.settings().exercise_correct());
    ex_wrong_ = QColor(app_.settings().exercise_wrong());
    ex_pending_ = QColor(app_.settings().exercise_pending());
}

QColor PracticeFrame::exercise_color(const QString& name) const
{
    if (name == u"bg")
        return ex_bg_;
    if (name == u"text")
        return ex_text_;
    if (name == u"cursor")
        return ex_cursor_;
    if (name == u"correct")
        return ex_correct_;
    if (name == u"wrong")
        return ex_wrong_;
    if (name == u"pending")
        return ex_pending_;
    return {};
}

void PracticeFrame::apply_exercise_config()
{
    load_exercise_colors_();
    text_canvas_->set_background(ex_bg_);
    canvas_frame_->setStyleSheet(frame_style(ex_bg_.name()));
    font_size_var_lbl_->setText(QString::number(exercise_font_size_));
    full_redraw_ = true;
    render_text_();
}

void PracticeFrame::showEvent(QShowEvent* event)
{
    Page::showEvent(event);
    // Another page may have switched full screen meanwhile.
    refresh_fullscreen_button_();
}

void PracticeFrame::fullscreen_changed()
{
    refresh_fullscreen_button_();
}

void PracticeFrame::set_next_lesson(NextLesson next)
{
    next_lesson_ = std::move(next);
}

void PracticeFrame::hideEvent(QHideEvent* event)
{
    Page::hideEvent(event);
    // The congratulation belongs to this page: another page does not get it.
    congrats_timer_->stop();
}

// ---------------------------------------------------------------------------
// Operations

void PracticeFrame::load_lesson(const Lesson& lesson)
{
    drill_.reset();
    lesson_ = std::make_unique<Lesson>(lesson);
    exercise_->set_lesson(lesson.name, lesson.filename);
    lesson_title_lbl_->setText(lesson.name);
    set_text(lesson.text);
    emit lesson_loaded(lesson.filename);
}

void PracticeFrame::set_text(const QString& text)
{
    text_set_ = true;
    congrats_timer_->stop();  // a restart or a new text within the 400 ms
    exercise_->set_text(text);
    clear_render_caches_();
    reset_metrics_();
    render_text_();
    input_entry_->clear();
    input_entry_->setFocus();
    hide_result_();
    // The start hint stays until the first key.
    status_lbl_->setText(_("Appuyez sur une touche pour commencer…"));
    status_lbl_->setStyleSheet(label_style(app_.colors.hex("text_dim"), app_.colors.hex("bg")));
    status_lbl_->show();
    QTimer::singleShot(50, this, [this] { input_entry_->setFocus(); });
}

void PracticeFrame::restart()
{
    if (lesson_)
        set_text(lesson_->text);
    else
        set_text(QString::fromStdU32String(exercise_->text()));
}

void PracticeFrame::update_layout(const QString& layout_name)
{
    vkb_->update_layout(layout_name);
    // The rebuilt keyboard has lost its outline: outline the next key again.
    render_text_();
}

void PracticeFrame::start_drill(const QString& text, DrillFocus focus)
{
    drill_ = std::move(focus);
    lesson_title_lbl_->setText(QStringLiteral("🎯  ") + _("Exercice ciblé : vos touches faibles"));
    set_text(text);
}

void PracticeFrame::load_default_text_()
{
    drill_.reset();
    lesson_title_lbl_->setText(_("Pratique libre"));
    set_text(QString::fromUtf8(DEFAULT_TEXT));
}

void PracticeFrame::prepare_for_screenshot()
{
    if (exercise_->length() == 0)
        load_default_text_();
    else
        restart();
    // A steady typist: a key every quarter of a second, one slip on the way.
    auto now = std::make_shared<double>(0.0);
    set_clock([now] { return *now; });
    const std::u32string text = exercise_->text();
    const std::size_t keys = std::min<std::size_t>(text.size() / 2, 64);
    for (std::size_t i = 0; i < keys; ++i) {
        *now += 0.25;
        if (i + 1 == keys)
            vkb_->reset_all();  // only the last key still flashes
        const char32_t ch = i == 9 ? U'x' : text[i];
        on_key_(QString::fromUcs4(&ch, 1), key_name_for_character(ch));
    }
    clock_tick_();
    render_text_();
}

void PracticeFrame::set_clock(Clock clock)
{
    clock_ = clock ? std::move(clock) : Clock(steady_seconds);
}

// ---------------------------------------------------------------------------
// Toggles

void PracticeFrame::toggle_stats()
{
    stats_visible_ = !stats_visible_;
    metrics_bar_->setVisible(stats_visible_);
    fit_to_room_();
    stats_toggle_btn_->set_text((stats_visible_ ? QStringLiteral("▼  ") : QStringLiteral("▶  ")) + _("Statistiques"));
}

bool PracticeFrame::vkb_visible() const
{
    return vkb_check_->isChecked();
}

bool PracticeFrame::show_spaces() const
{
    return spaces_check_->isChecked();
}

void PracticeFrame::set_vkb_visible(bool visible)
{
    if (vkb_check_->isChecked() != visible) {
        vkb_check_->setChecked(visible);  // comes back here through toggled()
        return;
    }
    save_setting(app_, "show_vkb", visible);
    vkb_container_->setVisible(visible);
    fit_to_room_();
}

void PracticeFrame::set_show_spaces(bool visible)
{
    if (spaces_check_->isChecked() != visible) {
        spaces_check_->setChecked(visible);
        return;
    }
    save_setting(app_, "show_spaces", visible);
    full_redraw_ = true;
    render_text_();
}

// ---------------------------------------------------------------------------
// Toolbar actions

void PracticeFrame::paste_text_()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data || !data->hasText()) {
        show_message_(_("Presse-papiers"), _("Impossible de lire le presse-papiers."));
        return;
    }
    QString text = clipboard->text();
    if (text.trimmed().isEmpty()) {
        show_message_(_("Presse-papiers vide"), _("Le presse-papiers ne contient pas de texte."));
        return;
    }
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    drill_.reset();
    lesson_title_lbl_->setText(_("Texte collé"));
    set_text(text.trimmed());
}

void PracticeFrame::show_message_(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);  // reasons may hold paths and names of the learner's
    box.exec();
}

void PracticeFrame::toggle_fullscreen_()
{
    app_.toggle_fullscreen_practice();
    refresh_fullscreen_button_();
}

void PracticeFrame::refresh_fullscreen_button_()
{
    const auto entry = std::find_if(tool_buttons_.begin(), tool_buttons_.end(),
                                    [this](const IconButton& b) { return b.button == fs_btn_; });
    if (entry == tool_buttons_.end())
        return;
    if (app_.fullscreen()) {
        relabel_(*entry, QStringLiteral("✕"), _("Quitter plein écran"));
        fs_btn_->config({{"bg", app_.colors.hex("accent")}, {"fg", QStringLiteral("#ffffff")}});
    } else {
        relabel_(*entry, QStringLiteral("⛶"), _("Plein écran"));
        fs_btn_->config({{"bg", app_.colors.hex("surface2")}, {"fg", app_.colors.hex("text")}});
    }
}

void PracticeFrame::launch_cascade_()
{
    if (lesson_) {
        if (auto* cascade = app_.page<CascadeGame>(QStringLiteral("cascade")))
            cascade->set_lesson(*lesson_);
    }
    app_.show_page(QStringLiteral("cascade"));
}

void PracticeFrame::font_increase_()
{
    set_font_size_(std::min(exercise_font_size_ + 2, FONT_SIZE_MAX));
}

void PracticeFrame::font_decrease_()
{
    set_font_size_(std::max(exercise_font_size_ - 2, FONT_SIZE_MIN));
}

void PracticeFrame::set_font_size_(int size)
{
    // Saved first; the size applies either way (a failed save is reported).
    save_setting(app_, "exercise_font_size", size);
    exercise_font_size_ = size;
    font_size_var_lbl_->setText(QString::number(size));
    full_redraw_ = true;
    render_text_();
}

}  // namespace clavora
