// The practice page: construction, widgets, toolbar, toggles, clipboard and
// font size. Typing lives in practice_input.cpp, drawing of the text in
// practice_render.cpp, the result panel in result_panel.cpp.

#include "ui/practice_frame.h"

#include "core/config.h"
#include "core/exercise.h"
#include "core/i18n.h"
#include "core/lesson.h"
#include "ui/canvas.h"
#include "ui/cascade_game.h"
#include "ui/clavora_app.h"
#include "ui/flat_button.h"
#include "ui/input_entry.h"
#include "ui/key_mapping.h"
#include "ui/virtual_keyboard.h"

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

// Limits applied by font_increase_ and font_decrease_, which move two points at a time. An odd
// size still ends on the limit: 39 + 2 gives 40, and 11 - 2 gives 10.
constexpr int FONT_SIZE_MIN = 10;
constexpr int FONT_SIZE_MAX = 40;

QFont ui_font(const QString& family, int size, bool bold = false)
{
    QFont f(family);
    f.setPointSize(size);
    f.setBold(bold);
    return f;
}

// The QFrame selector also matches subclasses and child widgets, QLabel among them. Labels inside
// such a frame therefore carry a style of their own with the background spelled out.
QString frame_style(const QString& bg)
{
    return QStringLiteral("QFrame { background: %1; border: none; }").arg(bg);
}

QString label_style(const QString& fg, const QString& bg)
{
    return QStringLiteral("QLabel { color: %1; background: %2; }").arg(fg, bg);
}

// The frame belongs to `parent`, which deletes it; callers keep plain pointers.
QFrame* plain_frame(QWidget* parent, const QString& bg)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QStringLiteral("plain"));
    f->setStyleSheet(frame_style(bg));
    return f;
}

}  // namespace

// Decides without playing anything: the result depends on the three arguments alone. nullopt means
// silence, which covers both the setting being off and a platform other than Windows. With sound
// on under Windows, a right key gives {880, 30} and a wrong one {220, 80}.
std::optional<KeyBeep> key_beep_for(bool key_sound_on, bool correct, SoundPlatform platform)
{
    if (!key_sound_on || platform != SoundPlatform::Windows)
        return std::nullopt;
    return correct ? KeyBeep{880, 30} : KeyBeep{220, 80};
}

// Settled when compiling, through Qt's platform macro, so only one of the two returns exists in a
// given build.
SoundPlatform current_sound_platform()
{
#ifdef Q_OS_WIN
    return SoundPlatform::Windows;
#else
    return SoundPlatform::Other;
#endif
}

PracticeFrame::PracticeFrame(QWidget* parent, ClavoraApp& app, const QString& mode,
                             const Lesson* lesson)
    : Page(parent, app), mode_(mode), clock_(steady_seconds)
{
    // The exercise reads the page's clock, so that tests can replace it later.
    exercise_ = std::make_unique<Exercise>([this] { return clock_(); });

    // Single shot: one start gives one call of clock_tick_, and the ticking goes on only if the
    // timer is started again.
    clock_timer_ = new QTimer(this);
    clock_timer_->setSingleShot(true);
    connect(clock_timer_, &QTimer::timeout, this, &PracticeFrame::clock_tick_);
    render_timer_ = new QTimer(this);
    render_timer_->setSingleShot(true);
    connect(render_timer_, &QTimer::timeout, this, [this] {
        render_pending_ = false;
        render_text_();
    });
    congrats_timer_ = new QTimer(this);
    congrats_timer_->setSingleShot(true);
    connect(congrats_timer_, &QTimer::timeout, this, [this] {
        // The settings are read when the timer fires, not when it is started, so a choice changed
        // in between still counts.
        const Config& cfg = *app_.config_mgr;
        emit animation_requested(
            cfg.get_string("congrats_anim", QStringLiteral("Feu d'artifice")),
            cfg.get_string("custom_anim_dir", QString()));
    });

    // The colours and the font size come first because build_ui_ reads ex_bg_ for the canvas and
    // exercise_font_size_ for the toolbar field. The metrics are reset once their labels exist.
    load_exercise_colors_();
    build_ui_();
    reset_metrics_();

    // A given lesson is loaded at once, whatever the mode. The free page waits 200 ms for its
    // default text, and text_set_ tells the timer whether something else arrived first. Any other
    // mode starts by drawing the page without a text. With `this` as context, the delayed call is
    // dropped if the page is destroyed before.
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

// Defined here, where Exercise and Lesson are complete types, as unique_ptr needs in order to
// delete them.
PracticeFrame::~PracticeFrame() = default;

// ---------------------------------------------------------------------------
// Appearance

void PracticeFrame::load_exercise_colors_()
{
    Config& cfg = *app_.config_mgr;
    // A size chosen for the exercise wins; without one the general font size is used, and 14 when
    // neither is stored.
    exercise_font_size_ = cfg.get_int("exercise_font_size", cfg.get_int("font_size", 14));

    // Cursor colours of older versions were hard to tell from the text: use the new one.
    const QString stored_cursor = cfg.get_string("exercise_cursor", QString()).toLower();
    // The stored value was put in lower case above, so "#E94560" matches as well. The replacement
    // has to be written before the cursor colour is read below, or this load would still show the
    // old one. Any other stored colour is kept.
    if (stored_cursor == u"#e94560" || stored_cursor == u"#22c55e")
        cfg.set("exercise_cursor", QStringLiteral("#53d8fb"));

    ex_bg_ = QColor(cfg.get_color("exercise_bg", QStringLiteral("#16213e")));
    ex_text_ = QColor(cfg.get_color("exercise_text", QStringLiteral("#eaeaea")));
    ex_cursor_ = QColor(cfg.get_color("exercise_cursor", QStringLiteral("#53d8fb")));
    ex_correct_ = QColor(cfg.get_color("exercise_correct", QStringLiteral("#4ecca3")));
    ex_wrong_ = QColor(cfg.get_color("exercise_wrong", QStringLiteral("#ff6b6b")));
    ex_pending_ = QColor(cfg.get_color("exercise_pending", QStringLiteral("#8892a4")));
}

// The names are those of the configuration keys without "exercise_". An unknown name gives a
// default QColor, which is invalid, so isValid() tells the difference.
QColor PracticeFrame::exercise_color(const QString& name) const
{
    if (name == u"bg") return ex_bg_;
    if (name == u"text") return ex_text_;
    if (name == u"cursor") return ex_cursor_;
    if (name == u"correct") return ex_correct_;
    if (name == u"wrong") return ex_wrong_;
    if (name == u"pending") return ex_pending_;
    return {};
}

// Brings a page already built in line with changed settings. The values are reloaded first, then
// handed to the widgets that hold their own copy: canvas, surrounding frame and size field.
// full_redraw_ must be set before render_text_, since colours and font apply to text already
// drawn.
void PracticeFrame::apply_exercise_config()
{
    load_exercise_colors_();
    text_canvas->set_background(ex_bg_);
    canvas_frame_->setStyleSheet(frame_style(ex_bg_.name()));
    font_size_var_lbl->setText(QString::number(exercise_font_size_));
    full_redraw_ = true;
    render_text_();
}

// ---------------------------------------------------------------------------
// Widgets

void PracticeFrame::build_ui_()
{
    setStyleSheet(QString());
    setAutoFillBackground(true);
    QPalette pal = palette();
    // The page paints its background from the palette, which works only together with
    // autoFillBackground.
    pal.setColor(QPalette::Window, app_.colors["bg"]);
    setPalette(pal);

    page_layout_ = new QVBoxLayout(this);
    page_layout_->setContentsMargins(0, 0, 0, 0);
    page_layout_->setSpacing(0);

    // The order of these calls is the order on the page, top to bottom. Only the text area is
    // added with a stretch, so it takes the spare height and shrinks first when the result panel
    // appears.
    build_metrics_(page_layout_);
    build_text_area_(page_layout_);
    build_toolbar_(page_layout_);

    // The result panel, built empty and shown at the finish.
    result_holder_ = new QWidget(this);
    auto* holder = new QVBoxLayout(result_holder_);
    holder->setContentsMargins(30, 10, 30, 10);
    result_frame = plain_frame(result_holder_, app_.colors.hex("surface"));
    // The layout installs itself on result_frame and is owned by it, so the pointer need not be
    // kept.
    new QVBoxLayout(result_frame);
    holder->addWidget(result_frame);
    result_holder_->hide();
    page_layout_->addWidget(result_holder_);

    // The keyboard area keeps the bottom edge.
    build_keyboard_area_(page_layout_);
}

// Builds the fold bar and, below it, the six figures. They are separate widgets of the page so
// that toggle_stats can hide the figures while the button to bring them back stays.
void PracticeFrame::build_metrics_(QVBoxLayout* page)
{
    const QString family = app_.current_font;
    const QString surface = app_.colors.hex("surface");

    stats_toggle_bar = plain_frame(this, surface);
    stats_toggle_bar->setFixedHeight(28);
    auto* bar = new QHBoxLayout(stats_toggle_bar);
    bar->setContentsMargins(0, 0, 0, 0);
    stats_toggle_btn = new FlatButton(
        stats_toggle_bar, {{"text", QStringLiteral("▼  ") + _("Statistiques")},
                           {"font", ui_font(family, 9)},
                           {"bg", surface},
                           {"fg", app_.colors.hex("text_dim")},
                           {"activebackground", app_.colors.hex("surface2")},
                           {"padx", 10},
                           {"pady", 0}});
    stats_toggle_btn->set_command([this] { toggle_stats(); });
    bar->addWidget(stats_toggle_btn);
    bar->addStretch(1);
    page->addWidget(stats_toggle_bar);

    metrics_bar = plain_frame(this, surface);
    metrics_bar->setFixedHeight(60);
    auto* row = new QHBoxLayout(metrics_bar);
    row->setContentsMargins(15, 5, 15, 5);
    row->setSpacing(30);
    struct Cell {
        const char* key;
        QString caption;
        const char* reset;
    };
    // Each entry holds the key under which the value label is found in metric_labels, the
    // translated caption, and the text shown before typing starts. Code that updates a figure
    // looks it up by this key, so a key changed here must change there too.
    const std::array<Cell, 6> cells{{{"cpm_val", _("CPM"), "0"},
                                     {"wpm_val", _("MPM"), "0"},
                                     {"acc_val", _("Précision"), "100%"},
                                     {"err_val", _("Erreurs"), "0"},
                                     {"time_val", _("Temps"), "0:00"},
                                     {"prog_val", _("Progression"), "0%"}}};
    for (const Cell& c : cells) {
        auto* cell = new QWidget(metrics_bar);
        auto* v = new QVBoxLayout(cell);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(0);
        auto* caption = new QLabel(c.caption, cell);
        caption->setFont(ui_font(family, 8));
        caption->setStyleSheet(label_style(app_.colors.hex("text_dim"), surface));
        caption->setAlignment(Qt::AlignCenter);
        auto* value = new QLabel(QString::fromUtf8(c.reset), cell);
        value->setFont(ui_font(family, 16, true));
        value->setStyleSheet(label_style(app_.colors.hex("accent"), surface));
        value->setAlignment(Qt::AlignCenter);
        v->addWidget(caption);
        v->addWidget(value);
        // Equal stretch gives the six cells the same width, so a figure growing from "0" to "100"
        // does not push its neighbours.
        row->addWidget(cell, 1);
        metric_labels.insert(QString::fromLatin1(c.key), value);
    }
    page->addWidget(metrics_bar);
}

// Builds the title, the canvas with its scroll bar, the status line and the entry that receives
// the keys. The canvas only displays: keys go to input_entry, whose signals lead to on_key_ and
// on_backspace_.
void PracticeFrame::build_text_area_(QVBoxLayout* page)
{
    const QString family = app_.current_font;
    const QString bg = app_.colors.hex("bg");
    const QString dim = app_.colors.hex("text_dim");

    text_area_ = plain_frame(this, bg);
    auto* v = new QVBoxLayout(text_area_);
    v->setContentsMargins(30, 15, 30, 5);
    v->setSpacing(0);

    lesson_title_lbl = new QLabel(_("Pratique libre"), text_area_);
    lesson_title_lbl->setFont(ui_font(family, 13, true));
    lesson_title_lbl->setStyleSheet(label_style(app_.colors.hex("accent2"), bg));
    v->addWidget(lesson_title_lbl);
    v->addSpacing(10);

    canvas_frame_ = plain_frame(text_area_, ex_bg_.name());
    auto* h = new QHBoxLayout(canvas_frame_);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    text_canvas = new Canvas(canvas_frame_);
    text_canvas->set_background(ex_bg_);
    // The canvas never takes the focus itself; a left click on it is passed to input_entry below.
    // Otherwise a click on the text would stop the typing.
    text_canvas->setFocusPolicy(Qt::NoFocus);
    text_canvas->setMinimumSize(200, 80);
    text_scroll = new QScrollBar(Qt::Vertical, canvas_frame_);
    text_scroll->setStyleSheet(
        QStringLiteral("QScrollBar:vertical { background: %1; width: 12px; margin: 0; }"
                       "QScrollBar::handle:vertical { background: %2; min-height: 20px; }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }")
            .arg(bg, app_.colors.hex("surface2")));
    text_scroll->setRange(0, 0);
    h->addWidget(text_canvas, 1);
    h->addWidget(text_scroll);
    v->addWidget(canvas_frame_, 1);
    v->addSpacing(10);

    connect(text_canvas, &Canvas::clicked, this, [this](QPointF, Qt::MouseButton button) {
        if (button == Qt::LeftButton)
            input_entry->setFocus();
    });
    connect(text_canvas, &Canvas::resized, this, [this](QSize) { render_text_(); });
    connect(text_canvas, &Canvas::wheel_turned, this, [this](QPoint delta) {
        // One unit per notch of 120; smaller turns do not scroll.
        const int units = -delta.y() / 120;
        if (units != 0)
            text_canvas->yview_scroll(units);
    });
    connect(text_canvas, &Canvas::yview_changed, this, [this](double first, double last) {
        // setRange and setValue can emit valueChanged, which would move the canvas again and come
        // back here. The flag makes the handler below ignore changes that come from the canvas, so
        // only the user's own moves of the bar reach it.
        syncing_scroll_ = true;
        // The bar counts in ten-thousandths of the text. A view from 0.25 to 0.75 gives a page of
        // 5000, a range of 0 to 5000 and a value of 2500; a view of 0 to 1 gives a range of 0 to
        // 0, with nothing to scroll. The page is at least 1 even for a tiny view.
        const int page = std::max(1, int((last - first) * 10000));
        text_scroll->setPageStep(page);
        // The range is set before the value, since QScrollBar clamps a value to the range it has
        // at that moment.
        text_scroll->setRange(0, std::max(0, 10000 - page));
        text_scroll->setValue(int(first * 10000));
        syncing_scroll_ = false;
        on_view_changed_();
    });
    connect(text_scroll, &QScrollBar::valueChanged, this, [this](int value) {
        if (!syncing_scroll_)
            text_canvas->yview_moveto(value / 10000.0);
    });

    status_lbl = new QLabel(_("Chargez une leçon ou tapez librement ci-dessous"), text_area_);
    status_lbl->setFont(ui_font(family, 11));
    status_lbl->setStyleSheet(label_style(dim, bg));
    v->addWidget(status_lbl);
    v->addSpacing(5);

    // One pixel in size and coloured like the page, the entry is not seen, yet it stays a real,
    // visible widget: a hidden one could not hold the focus and would get no keys.
    input_entry = new InputEntry(text_area_);
    input_entry->setFont(ui_font(family, 1));
    input_entry->setFixedSize(1, 1);
    input_entry->setStyleSheet(
        QStringLiteral("QLineEdit { background: %1; color: %1; border: none; "
                       "selection-background-color: %1; selection-color: %1; }")
            .arg(bg));
    v->addWidget(input_entry, 0, Qt::AlignHCenter);
    connect(input_entry, &InputEntry::key_typed, this, &PracticeFrame::on_key_);
    connect(input_entry, &InputEntry::backspace_pressed, this, &PracticeFrame::on_backspace_);

    auto* hint = new QLabel(QStringLiteral("👆 ") + _("Cliquez sur le texte pour commencer à taper"),
                            text_area_);
    hint->setFont(ui_font(family, 9));
    hint->setStyleSheet(label_style(dim, bg));
    v->addWidget(hint);

    page->addWidget(text_area_, 1);
}

// Builds the row of buttons, a separator and the font size group. The trailing stretch keeps them
// at the left.
void PracticeFrame::build_toolbar_(QVBoxLayout* page)
{
    const QString family = app_.current_font;
    const QString surface2 = app_.colors.hex("surface2");
    const QString text = app_.colors.hex("text");

    toolbar_ = plain_frame(this, app_.colors.hex("bg"));
    auto* row = new QHBoxLayout(toolbar_);
    row->setContentsMargins(30, 10, 30, 10);
    row->setSpacing(5);

    // Captures locals by reference, so it may be used only while this function runs. The commands
    // are stored in the buttons and outlive it, which is why those passed below capture `this`
    // alone.
    auto tool_button = [&](const QString& label, FlatButton::Command command) {
        auto* b = new FlatButton(toolbar_, {{"text", label},
                                            {"font", ui_font(family, 11)},
                                            {"bg", surface2},
                                            {"fg", text},
                                            {"padx", 15},
                                            {"pady", 8}});
        b->set_command(std::move(command));
        row->addWidget(b);
        return b;
    };
    restart_btn = tool_button(QStringLiteral("↺  ") + _("Recommencer"), [this] { restart(); });
    // paste_btn is created in free mode only; code that uses it elsewhere must allow for its
    // absence.
    if (mode_ == u"free")
        paste_btn = tool_button(QStringLiteral("📋  ") + _("Coller mon texte"), [this] { paste_text_(); });
    // Created with the windowed label and colours; showEvent sets them to the real state each time
    // the page appears.
    fs_btn = tool_button(QStringLiteral("⛶  ") + _("Plein écran"), [this] { toggle_fullscreen_(); });
    cascade_btn = tool_button(QStringLiteral("🌧  ") + _("Cascade"), [this] { launch_cascade_(); });

    auto* sep_holder = new QWidget(toolbar_);
    auto* sep_layout = new QHBoxLayout(sep_holder);
    sep_layout->setContentsMargins(12, 4, 12, 4);
    auto* sep = plain_frame(sep_holder, surface2);
    sep->setFixedSize(2, 32);
    sep_layout->addWidget(sep);
    row->addWidget(sep_holder);

    auto* group = new QWidget(toolbar_);
    auto* g = new QHBoxLayout(group);
    g->setContentsMargins(0, 0, 0, 0);
    g->setSpacing(2);
    font_minus_btn = new FlatButton(group, {{"text", QStringLiteral("A\u2212")},
                                            {"font", ui_font(family, 12, true)},
                                            {"bg", surface2},
                                            {"fg", app_.colors.hex("text_dim")},
                                            {"padx", 8},
                                            {"pady", 8}});
    font_minus_btn->set_command([this] { font_decrease_(); });
    font_size_var_lbl = new QLineEdit(QString::number(exercise_font_size_), group);
    font_size_var_lbl->setReadOnly(true);
    font_size_var_lbl->setFocusPolicy(Qt::NoFocus);
    font_size_var_lbl->setAlignment(Qt::AlignCenter);
    font_size_var_lbl->setFont(ui_font(family, 11));
    // Wide enough for three digits and 8 px more, so the buttons beside it stay put when the
    // number changes. With a digit 9 px wide that makes 35 px.
    font_size_var_lbl->setFixedWidth(QFontMetrics(font_size_var_lbl->font()).horizontalAdvance(u'0') * 3 + 8);
    font_size_var_lbl->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: %2; border: none; }")
                                         .arg(app_.colors.hex("accent"), app_.colors.hex("bg")));
    font_plus_btn = new FlatButton(group, {{"text", QStringLiteral("A+")},
                                           {"font", ui_font(family, 12, true)},
                                           {"bg", surface2},
                                           {"fg", text},
                                           {"padx", 8},
                                           {"pady", 8}});
    font_plus_btn->set_command([this] { font_increase_(); });
    g->addWidget(font_minus_btn);
    g->addWidget(font_size_var_lbl);
    g->addWidget(font_plus_btn);
    row->addWidget(group);
    row->addStretch(1);

    page->addWidget(toolbar_);
}

// Builds the two check boxes and the on-screen keyboard under them. The check boxes stay outside
// vkb_container, so hiding the keyboard leaves the means to show it again.
void PracticeFrame::build_keyboard_area_(QVBoxLayout* page)
{
    const QString bg = app_.colors.hex("bg");
    const Config& cfg = *app_.config_mgr;

    auto* area = plain_frame(this, bg);
    auto* v = new QVBoxLayout(area);
    v->setContentsMargins(20, 5, 20, 5);
    v->setSpacing(0);

    auto* options = new QWidget(area);
    auto* row = new QHBoxLayout(options);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(20);
    const QString check_style =
        QStringLiteral("QCheckBox { color: %1; background: %2; }"
                       "QCheckBox::indicator { width: 13px; height: 13px; background: %3; border: 1px solid %1; }"
                       "QCheckBox::indicator:checked { background: %4; }")
            .arg(app_.colors.hex("text_dim"), bg, app_.colors.hex("surface"), app_.colors.hex("accent"));
    vkb_check = new QCheckBox(_("Afficher le clavier virtuel"), options);
    spaces_check = new QCheckBox(_("Afficher les espaces (·)"), options);
    for (QCheckBox* c : {vkb_check, spaces_check}) {
        c->setFont(ui_font(app_.current_font, 11));
        c->setStyleSheet(check_style);
        // Ticking a box leaves the focus in input_entry, so typing can go on directly.
        c->setFocusPolicy(Qt::NoFocus);
        row->addWidget(c);
    }
    row->addStretch(1);
    v->addWidget(options);

    vkb_container = plain_frame(area, bg);
    auto* h = new QHBoxLayout(vkb_container);
    h->setContentsMargins(0, 5, 0, 5);
    vkb = new VirtualKeyboard(vkb_container, app_);
    vkb->set_click_callback([this](const QString& ch) { on_vkb_click_(ch); });
    h->addStretch(1);
    h->addWidget(vkb);
    h->addStretch(1);
    v->addWidget(vkb_container);

    // The stored state is applied before the signals are connected. In the other order, setting
    // the boxes would call set_vkb_visible and set_show_spaces, writing the settings back and
    // drawing the text in the middle of construction.
    const bool show_vkb = cfg.get_bool("show_vkb", true);
    vkb_check->setChecked(show_vkb);
    vkb_container->setVisible(show_vkb);
    spaces_check->setChecked(cfg.get_bool("show_spaces", false));
    connect(vkb_check, &QCheckBox::toggled, this, &PracticeFrame::set_vkb_visible);
    connect(spaces_check, &QCheckBox::toggled, this, &PracticeFrame::set_show_spaces);

    page->addWidget(area);
}

void PracticeFrame::showEvent(QShowEvent* event)
{
    Page::showEvent(event);
    // Another page may have switched full screen meanwhile.
    refresh_fullscreen_button_();
}

// ---------------------------------------------------------------------------
// Operations

void PracticeFrame::load_lesson(const Lesson& lesson)
{
    // The page keeps its own copy, so the caller's lesson may go away; restart and launch_cascade_
    // use this copy later.
    lesson_ = std::make_unique<Lesson>(lesson);
    exercise_->set_lesson(lesson.name, lesson.filename);
    lesson_title_lbl->setText(lesson.name);
    set_text(lesson.text);
}

// The common way in for every text: lesson, pasted, default and restart. The exercise takes the
// text first, then what was cached for drawing the former one is cleared, and only then is it
// drawn; drawing earlier could reuse stale pieces. A result still on show is hidden.
void PracticeFrame::set_text(const QString& text)
{
    // Set before anything else, so the delayed default text of the free page finds it and holds
    // back.
    text_set_ = true;
    exercise_->set_text(text);
    clear_render_caches_();
    reset_metrics_();
    render_text_();
    input_entry->clear();
    input_entry->setFocus();
    hide_result_();
    status_lbl->setText(_("Appuyez sur une touche pour commencer…"));
    status_lbl->setStyleSheet(label_style(app_.colors.hex("text_dim"), app_.colors.hex("bg")));
    // The focus is asked for a second time once pending events have been handled, in case one of
    // them moved it elsewhere after the call above.
    QTimer::singleShot(50, this, [this] { input_entry->setFocus(); });
}

// Goes through set_text, so metrics, caches and result panel are reset exactly as for a new text.
// Without a lesson, the exercise's current text is copied out first and then set again.
void PracticeFrame::restart()
{
    if (lesson_)
        set_text(lesson_->text);
    else
        set_text(QString::fromStdU32String(exercise_->text()));
}

void PracticeFrame::update_layout(const QString& layout_name)
{
    vkb->update_layout(layout_name);
    // The rebuilt keyboard has lost its outline: outline the next key again.
    render_text_();
}

void PracticeFrame::load_default_text_()
{
    lesson_title_lbl->setText(_("Pratique libre"));
    set_text(QString::fromUtf8(DEFAULT_TEXT));
}

// Puts the page into a half-typed state without real keys or waiting. Keys go through on_key_ like
// those of the entry, so metrics, colours and keyboard follow their usual path.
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
    // Half of the text, 64 keys at most: 200 characters give 64 keys ending at 16 s, 30 give 15
    // ending at 3.75 s. An empty text gives no keys.
    const std::size_t keys = std::min<std::size_t>(text.size() / 2, 64);
    for (std::size_t i = 0; i < keys; ++i) {
        *now += 0.25;
        if (i + 1 == keys)
            vkb->reset_all();  // only the last key still flashes
        // The slip falls on the tenth key, so a text shorter than 20 characters has none: 19 / 2
        // gives 9 keys, indexes 0 to 8. It counts as a slip only where the text does not itself
        // have an x at that place.
        const char32_t ch = i == 9 ? U'x' : text[i];
        on_key_(QString::fromUcs4(&ch, 1), key_name_for_character(ch));
    }
    // Called directly, so that figures and text are up to date on return instead of after the
    // timers.
    clock_tick_();
    render_text_();
}

// Takes effect at once, since the exercise asks clock_ anew at each reading. An empty function
// restores the real clock, so clock_ can always be called.
void PracticeFrame::set_clock(Clock clock)
{
    clock_ = clock ? std::move(clock) : Clock(steady_seconds);
}

// ---------------------------------------------------------------------------
// Toggles

void PracticeFrame::toggle_stats()
{
    // Kept in the page only: unlike the two check boxes, folding the figures is not written to the
    // settings.
    stats_visible_ = !stats_visible_;
    metrics_bar->setVisible(stats_visible_);
    stats_toggle_btn->set_text((stats_visible_ ? QStringLiteral("▼  ") : QStringLiteral("▶  "))
                               + _("Statistiques"));
}

bool PracticeFrame::vkb_visible() const
{
    // The check box itself holds the state, so there is no second flag to keep in step.
    return vkb_check->isChecked();
}

bool PracticeFrame::show_spaces() const
{
    return spaces_check->isChecked();
}

// Serves both as the slot of the box and as a call from code. When the box differs, setting it
// emits toggled and the nested call does the work, so the setting is written once. When it already
// agrees, the work is done directly.
void PracticeFrame::set_vkb_visible(bool visible)
{
    if (vkb_check->isChecked() != visible) {
        vkb_check->setChecked(visible);  // comes back here through toggled()
        return;
    }
    vkb_container->setVisible(visible);
    app_.config_mgr->set("show_vkb", visible);
}

// Same path as set_vkb_visible, ending with a full redraw because the mark for spaces changes in
// text already drawn.
void PracticeFrame::set_show_spaces(bool visible)
{
    if (spaces_check->isChecked() != visible) {
        spaces_check->setChecked(visible);
        return;
    }
    app_.config_mgr->set("show_spaces", visible);
    full_redraw_ = true;
    render_text_();
}

// ---------------------------------------------------------------------------
// Toolbar actions

void PracticeFrame::paste_text_()
{
    // Both refusals return before the title or the text is touched, so a failed paste leaves the
    // current exercise going.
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
    // Pairs go first: "a\r\nb\rc" becomes "a\nb\nc". Replacing single \r first would turn each
    // \r\n into two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    lesson_title_lbl->setText(_("Texte collé"));
    set_text(text.trimmed());
}

void PracticeFrame::show_message_(const QString& title, const QString& text)
{
    // Modal: the call returns only once the user has closed the box.
    QMessageBox::information(this, title, text);
}

void PracticeFrame::toggle_fullscreen_()
{
    // The application makes the switch, and the button is then set from what it reports, not from
    // what was asked for.
    app_.toggle_fullscreen_practice();
    refresh_fullscreen_button_();
}

void PracticeFrame::refresh_fullscreen_button_()
{
    if (app_.fullscreen())
        fs_btn->config({{"text", QStringLiteral("✕  ") + _("Quitter plein écran")},
                        {"bg", app_.colors.hex("accent")},
                        {"fg", QStringLiteral("#ffffff")}});
    else
        fs_btn->config({{"text", QStringLiteral("⛶  ") + _("Plein écran")},
                        {"bg", app_.colors.hex("surface2")},
                        {"fg", app_.colors.hex("text")}});
}

void PracticeFrame::launch_cascade_()
{
    // The lesson is handed over before the page is shown, so the game opens with it. Without a
    // lesson, or if no such page is found, nothing is handed over and only the page change is
    // requested.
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

// Does not check the range itself: the two callers clamp before calling. The size is stored at
// once, so a later apply_exercise_config reads the same value back, and the whole text is redrawn
// because every character changes its width.
void PracticeFrame::set_font_size_(int size)
{
    exercise_font_size_ = size;
    app_.config_mgr->set("exercise_font_size", size);
    font_size_var_lbl->setText(QString::number(size));
    full_redraw_ = true;
    render_text_();
}

}  // namespace clavora
