// The practice page's widgets: metric bar, text area, toolbar, result panel
// holder and keyboard area, built once at creation.

#include "ui/practice/practice_frame.h"

#include "core/config.h"
#include "core/i18n.h"
#include "ui/widgets/canvas.h"
#include "ui/shell/clavora_app.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/input_entry.h"
#include "ui/practice/virtual_keyboard.h"
#include "ui/shell/shell_widgets.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace clavora {
namespace {

QString frame_style(const QString& bg)
{
    return QStringLiteral("QFrame { background: %1; border: none; }").arg(bg);
}

QString label_style(const QString& fg, const QString& bg)
{
    return QStringLiteral("QLabel { color: %1; background: %2; }").arg(fg, bg);
}

QFrame* plain_frame(QWidget* parent, const QString& bg)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QStringLiteral("plain"));
    f->setStyleSheet(frame_style(bg));
    return f;
}

}  // namespace

void PracticeFrame::build_ui_()
{
    setStyleSheet(QString());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, app_.colors["bg"]);
    setPalette(pal);

    page_layout_ = new QVBoxLayout(this);
    page_layout_->setContentsMargins(0, 0, 0, 0);
    page_layout_->setSpacing(0);

    build_metrics_(page_layout_);
    build_text_area_(page_layout_);
    build_toolbar_(page_layout_);

    // The result panel, built empty and shown at the finish.
    result_holder_ = new QWidget(this);
    auto* holder = new QVBoxLayout(result_holder_);
    holder->setContentsMargins(30, 10, 30, 10);
    result_frame = plain_frame(result_holder_, app_.colors.hex("surface"));
    new QVBoxLayout(result_frame);
    holder->addWidget(result_frame);
    result_holder_->hide();
    page_layout_->addWidget(result_holder_);

    // The keyboard area keeps the bottom edge.
    build_keyboard_area_(page_layout_);
}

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
                           {"font", font_of(family, 9)},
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
        caption->setFont(font_of(family, 8));
        caption->setStyleSheet(label_style(app_.colors.hex("text_dim"), surface));
        caption->setAlignment(Qt::AlignCenter);
        auto* value = new QLabel(QString::fromUtf8(c.reset), cell);
        value->setFont(font_of(family, 16, true));
        value->setStyleSheet(label_style(app_.colors.hex("accent"), surface));
        value->setAlignment(Qt::AlignCenter);
        v->addWidget(caption);
        v->addWidget(value);
        row->addWidget(cell, 1);
        metric_labels.insert(QString::fromLatin1(c.key), value);
    }
    page->addWidget(metrics_bar);
}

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
    lesson_title_lbl->setTextFormat(Qt::PlainText);  // lesson names are the learner's
    lesson_title_lbl->setFont(font_of(family, 13, true));
    lesson_title_lbl->setStyleSheet(label_style(app_.colors.hex("accent2"), bg));
    v->addWidget(lesson_title_lbl);
    v->addSpacing(10);

    canvas_frame_ = plain_frame(text_area_, ex_bg_.name());
    auto* h = new QHBoxLayout(canvas_frame_);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    text_canvas = new Canvas(canvas_frame_);
    text_canvas->set_background(ex_bg_);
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
        syncing_scroll_ = true;
        const int page = std::max(1, int((last - first) * 10000));
        text_scroll->setPageStep(page);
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
    status_lbl->setTextFormat(Qt::PlainText);
    status_lbl->setFont(font_of(family, 11));
    status_lbl->setStyleSheet(label_style(dim, bg));
    v->addWidget(status_lbl);
    v->addSpacing(5);

    input_entry = new InputEntry(text_area_);
    input_entry->setFont(font_of(family, 1));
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
    hint->setFont(font_of(family, 9));
    hint->setStyleSheet(label_style(dim, bg));
    v->addWidget(hint);

    page->addWidget(text_area_, 1);
}

void PracticeFrame::build_toolbar_(QVBoxLayout* page)
{
    const QString family = app_.current_font;
    const QString surface2 = app_.colors.hex("surface2");
    const QString text = app_.colors.hex("text");

    toolbar_ = plain_frame(this, app_.colors.hex("bg"));
    auto* row = new QHBoxLayout(toolbar_);
    row->setContentsMargins(30, 10, 30, 10);
    row->setSpacing(5);

    auto tool_button = [&](const QString& label, FlatButton::Command command) {
        auto* b = new FlatButton(toolbar_, {{"text", label},
                                            {"font", font_of(family, 11)},
                                            {"bg", surface2},
                                            {"fg", text},
                                            {"padx", 15},
                                            {"pady", 8}});
        b->set_command(std::move(command));
        row->addWidget(b);
        return b;
    };
    restart_btn = tool_button(QStringLiteral("↺  ") + _("Recommencer"), [this] { restart(); });
    if (mode_ == u"free")
        paste_btn = tool_button(QStringLiteral("📋  ") + _("Coller mon texte"), [this] { paste_text_(); });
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
                                            {"font", font_of(family, 12, true)},
                                            {"bg", surface2},
                                            {"fg", app_.colors.hex("text_dim")},
                                            {"padx", 8},
                                            {"pady", 8}});
    font_minus_btn->set_command([this] { font_decrease_(); });
    font_size_var_lbl = new QLineEdit(QString::number(exercise_font_size_), group);
    font_size_var_lbl->setReadOnly(true);
    font_size_var_lbl->setFocusPolicy(Qt::NoFocus);
    font_size_var_lbl->setAlignment(Qt::AlignCenter);
    font_size_var_lbl->setFont(font_of(family, 11));
    font_size_var_lbl->setFixedWidth(QFontMetrics(font_size_var_lbl->font()).horizontalAdvance(u'0') * 3 + 8);
    font_size_var_lbl->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: %2; border: none; }")
                                         .arg(app_.colors.hex("accent"), app_.colors.hex("bg")));
    font_plus_btn = new FlatButton(group, {{"text", QStringLiteral("A+")},
                                           {"font", font_of(family, 12, true)},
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
        c->setFont(font_of(app_.current_font, 11));
        c->setStyleSheet(check_style);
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

    const bool show_vkb = cfg.get_bool("show_vkb", true);
    vkb_check->setChecked(show_vkb);
    vkb_container->setVisible(show_vkb);
    spaces_check->setChecked(cfg.get_bool("show_spaces", false));
    connect(vkb_check, &QCheckBox::toggled, this, &PracticeFrame::set_vkb_visible);
    connect(spaces_check, &QCheckBox::toggled, this, &PracticeFrame::set_show_spaces);

    page->addWidget(area);
}

}  // namespace clavora
