// The practice page's widgets: metric bar, text area, toolbar, result panel
// holder and keyboard area, built once at creation.

#include "ui/practice/practice_frame.h"

#include "core/config.h"
#include "core/i18n.h"
#include "ui/widgets/canvas.h"
#include "ui/shell/clavora_app.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/input_entry.h"
#include "ui/practice/metric_bar.h"
#include "ui/keyboard/virtual_keyboard.h"
#include "ui/shell/shell_widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace clavora {
namespace {

// A style sheet also reaches the children, and QLabel derives from QFrame, so this rule applies to
// labels inside the frame as well. Labels that need their own colours set label_style() on
// themselves, which takes precedence.
QString frame_style(const QString& bg)
{
    return QStringLiteral("QFrame { background: %1; border: none; }").arg(bg);
}

QString label_style(const QString& fg, const QString& bg)
{
    return QStringLiteral("QLabel { color: %1; background: %2; }").arg(fg, bg);
}

// Brings the layouts of `widget` and everything in it up to date now, inner
// ones first, so that their minimum sizes can be read before the next turn
// of the event loop would do it.
void settle_layouts(QWidget* widget)
{
    // children() also returns layouts and other objects that are not widgets, so the type is
    // checked before the cast. Going down first means that an outer layout adds up sizes its inner
    // layouts have already refreshed.
    for (QObject* child : widget->children())
        if (child->isWidgetType())
            settle_layouts(static_cast<QWidget*>(child));
    if (QLayout* layout = widget->layout()) {
        // invalidate() drops the cached sizes and activate() computes the layout again at once;
        // activate() alone does nothing on a layout that still believes it is up to date.
        layout->invalidate();
        layout->activate();
    }
}

QFrame* plain_frame(QWidget* parent, const QString& bg)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QStringLiteral("plain"));
    f->setStyleSheet(frame_style(bg));
    return f;
}

}  // namespace

// Builds the page from top to bottom; the order of the calls is the order on screen. The text area
// is the only part added with a stretch, so it takes the height the others leave. page_layout_ is
// set first because fit_to_room_() uses a null value to tell that the page is not built yet.
void PracticeFrame::build_ui_()
{
    // The background comes from the palette and not from a style sheet, which would be inherited
    // by every child widget.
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
    result_frame_ = plain_frame(result_holder_, app_.colors.hex("surface"));
    // An empty layout that belongs to the frame from now on, ready for the panel's contents.
    new QVBoxLayout(result_frame_);
    holder->addWidget(result_frame_);
    // A hidden widget takes no room in a box layout, so the text area has the full height until
    // the panel is shown.
    result_holder_->hide();
    page_layout_->addWidget(result_holder_);

    // The keyboard area keeps the bottom edge.
    build_keyboard_area_(page_layout_);
}

// The thin bar with its toggle is separate from the metric bar, so it remains as the way to bring
// the statistics back when they are hidden. Whether the metric bar shows is decided in
// fit_to_room_() from stats_visible_ and the room left.
void PracticeFrame::build_metrics_(QVBoxLayout* page)
{
    const QString family = app_.current_font;
    const QString surface = app_.colors.hex("surface");

    stats_toggle_bar_ = plain_frame(this, surface);
    stats_toggle_bar_->setFixedHeight(28);
    auto* bar = new QHBoxLayout(stats_toggle_bar_);
    bar->setContentsMargins(0, 0, 0, 0);
    stats_toggle_btn_ = new FlatButton(stats_toggle_bar_, {{"text", QStringLiteral("▼  ") + _("Statistiques")},
                                                           {"font", font_of(family, 9)},
                                                           {"bg", surface},
                                                           {"fg", app_.colors.hex("text_dim")},
                                                           {"activebackground", app_.colors.hex("surface2")},
                                                           {"padx", 10},
                                                           {"pady", 0}});
    stats_toggle_btn_->set_command([this] { toggle_stats(); });
    bar->addWidget(stats_toggle_btn_);
    bar->addStretch(1);
    page->addWidget(stats_toggle_bar_);

    metrics_bar_ = new MetricBar(this, app_.colors, family);
    page->addWidget(metrics_bar_);
}

// Joins three parts that have to work together: the canvas that draws the text, the scroll bar
// that mirrors its view, and a tiny input field that receives the keys. The canvas never holds the
// focus; a left click on it is passed on to the field, whose signals lead to on_key_() and
// on_backspace_().
void PracticeFrame::build_text_area_(QVBoxLayout* page)
{
    const QString family = app_.current_font;
    const QString bg = app_.colors.hex("bg");
    const QString dim = app_.colors.hex("text_dim");

    text_area_ = plain_frame(this, bg);
    auto* v = new QVBoxLayout(text_area_);
    v->setContentsMargins(30, 15, 30, 5);
    v->setSpacing(0);

    lesson_title_lbl_ = new QLabel(_("Pratique libre"), text_area_);
    lesson_title_lbl_->setTextFormat(Qt::PlainText);  // lesson names are the learner's
    lesson_title_lbl_->setFont(font_of(family, 13, true));
    lesson_title_lbl_->setStyleSheet(label_style(app_.colors.hex("accent2"), bg));
    lesson_title_lbl_->setWordWrap(true);  // a long lesson name in a narrow pane
    v->addWidget(lesson_title_lbl_);
    v->addSpacing(10);

    canvas_frame_ = plain_frame(text_area_, ex_bg_.name());
    auto* h = new QHBoxLayout(canvas_frame_);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    text_canvas_ = new Canvas(canvas_frame_);
    text_canvas_->set_background(ex_bg_);
    // If the canvas could take the focus, a click on it would draw the keys away from the input
    // field.
    text_canvas_->setFocusPolicy(Qt::NoFocus);
    text_canvas_->setMinimumSize(200, 80);
    // The learner always sees whole lines: the wheel moves one line at a time
    // and a line the view cuts is not painted (fit_whole_lines_).
    text_scroll_ = new QScrollBar(Qt::Vertical, canvas_frame_);
    text_scroll_->setStyleSheet(
        QStringLiteral("QScrollBar:vertical { background: %1; width: 12px; margin: 0; }"
                       "QScrollBar::handle:vertical { background: %2; min-height: 20px; }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }")
            .arg(bg, app_.colors.hex("surface2")));
    // Nothing to scroll until the canvas first reports its view through yview_changed.
    text_scroll_->setRange(0, 0);
    h->addWidget(text_canvas_, 1);
    h->addWidget(text_scroll_);
    v->addWidget(canvas_frame_, 1);
    v->addSpacing(10);

    connect(text_canvas_, &Canvas::clicked, this, [this](QPointF, Qt::MouseButton button) {
        if (button == Qt::LeftButton)
            input_entry_->setFocus();
    });
    // The text is laid out for the canvas's size, so it is rendered again when that changes.
    connect(text_canvas_, &Canvas::resized, this, [this](QSize) { render_text_(); });
    connect(text_canvas_, &Canvas::wheel_turned, this, [this](QPoint delta) {
        // One unit per notch of 120; smaller turns do not scroll.
        const int units = -delta.y() / 120;
        // The division drops the remainder, and the sign is turned because a wheel turned away
        // from the user has a positive delta: -240 gives 2 units down, 180 gives 1 unit up, and 60
        // gives 0 and is ignored.
        if (units != 0)
            text_canvas_->yview_scroll(units);
    });
    // The canvas reports the visible part as fractions of the whole, and the scroll bar needs
    // integers, so the full height maps to 10000. A view from 0.25 to 0.75 gives a page step of
    // 5000, a range of 0 to 5000 and a value of 2500. When the whole text is visible the page is
    // 10000 and the range 0 to 0. The range is set before the value, because setValue() clamps to
    // the range in force.
    connect(text_canvas_, &Canvas::yview_changed, this, [this](double first, double last) {
        // setRange() and setValue() can emit valueChanged, which would move the canvas again to a
        // rounded position. The flag breaks that loop, so only the user's own scrolling reaches
        // yview_moveto().
        syncing_scroll_ = true;
        const int page = std::max(1, int((last - first) * 10000));
        text_scroll_->setPageStep(page);
        text_scroll_->setRange(0, std::max(0, 10000 - page));
        text_scroll_->setValue(int(first * 10000));
        syncing_scroll_ = false;
        // Called after the flag is cleared and for every move of the view, whether it came from
        // the wheel, the scroll bar or the code.
        on_view_changed_();
    });
    connect(text_scroll_, &QScrollBar::valueChanged, this, [this](int value) {
        if (!syncing_scroll_)
            text_canvas_->yview_moveto(value / 10000.0);
    });

    status_lbl_ = new QLabel(_("Chargez une leçon ou tapez librement ci-dessous"), text_area_);
    status_lbl_->setTextFormat(Qt::PlainText);
    status_lbl_->setFont(font_of(family, 11));
    status_lbl_->setStyleSheet(label_style(dim, bg));
    status_lbl_->setWordWrap(true);
    v->addWidget(status_lbl_);
    v->addSpacing(5);

    // The field has to stay a visible widget to hold the keyboard focus, so it is not hidden: it
    // shrinks to one pixel, and its text, selection and background all share the page's colour.
    input_entry_ = new InputEntry(text_area_);
    input_entry_->setFont(font_of(family, 1));
    input_entry_->setFixedSize(1, 1);
    input_entry_->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %1; border: none; "
                                               "selection-background-color: %1; selection-color: %1; }")
                                    .arg(bg));
    v->addWidget(input_entry_, 0, Qt::AlignHCenter);
    connect(input_entry_, &InputEntry::key_typed, this, &PracticeFrame::on_key_);
    connect(input_entry_, &InputEntry::backspace_pressed, this, &PracticeFrame::on_backspace_);

    click_hint_ = new QLabel(QStringLiteral("👆 ") + _("Cliquez sur le texte pour commencer à taper"), text_area_);
    click_hint_->setFont(font_of(family, 9));
    click_hint_->setStyleSheet(label_style(dim, bg));
    click_hint_->setWordWrap(true);
    v->addWidget(click_hint_);
    // The click hint is only needed while typing would go elsewhere.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old_focus, QWidget* now_focus) {
        if (old_focus == input_entry_ || now_focus == input_entry_)
            update_click_hint_();
    });

    page->addWidget(text_area_, 1);
}

// The buttons with an icon go through add_icon_button_() so that fit_to_room_() can shorten them
// later. The two font buttons are already short and stay out of tool_buttons_.
void PracticeFrame::build_toolbar_(QVBoxLayout* page)
{
    const QString family = app_.current_font;
    const QString surface2 = app_.colors.hex("surface2");
    const QString text = app_.colors.hex("text");

    toolbar_ = plain_frame(this, app_.colors.hex("bg"));
    auto* row = new QHBoxLayout(toolbar_);
    row->setContentsMargins(30, 10, 30, 10);
    row->setSpacing(5);

    // The command is moved into the button, and the pointer returned is the one to keep: an
    // entry's address in tool_buttons_ may change as the vector grows.
    auto tool_button = [&](const QString& icon, const QString& words, FlatButton::Command command) {
        auto* b = new FlatButton(
            toolbar_, {{"font", font_of(family, 11)}, {"bg", surface2}, {"fg", text}, {"padx", 15}, {"pady", 8}});
        b->set_command(std::move(command));
        row->addWidget(b);
        return add_icon_button_(tool_buttons_, b, icon, words);
    };
    restart_btn_ = tool_button(QStringLiteral("↺"), _("Recommencer"), [this] { restart(); });
    // Only the free mode has a paste button; otherwise paste_btn_ is not assigned here.
    if (mode_ == u"free")
        paste_btn_ = tool_button(QStringLiteral("📋"), _("Coller mon texte"), [this] { paste_text_(); });
    fs_btn_ = tool_button(QStringLiteral("⛶"), _("Plein écran"), [this] { toggle_fullscreen_(); });
    cascade_btn_ = tool_button(QStringLiteral("🌧"), _("Cascade"), [this] { launch_cascade_(); });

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
    font_minus_btn_ = new FlatButton(group, {{"text", QStringLiteral("A\u2212")},
                                             {"font", font_of(family, 12, true)},
                                             {"bg", surface2},
                                             {"fg", app_.colors.hex("text_dim")},
                                             {"padx", 8},
                                             {"pady", 8}});
    font_minus_btn_->set_command([this] { font_decrease_(); });
    font_size_var_lbl_ = new QLineEdit(QString::number(exercise_font_size_), group);
    font_size_var_lbl_->setReadOnly(true);
    font_size_var_lbl_->setFocusPolicy(Qt::NoFocus);
    font_size_var_lbl_->setAlignment(Qt::AlignCenter);
    font_size_var_lbl_->setFont(font_of(family, 11));
    // Room for three digits and 8 pixels more, so the row keeps its width as the size changes.
    font_size_var_lbl_->setFixedWidth(QFontMetrics(font_size_var_lbl_->font()).horizontalAdvance(u'0') * 3 + 8);
    font_size_var_lbl_->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: %2; border: none; }")
                                          .arg(app_.colors.hex("accent"), app_.colors.hex("bg")));
    font_plus_btn_ = new FlatButton(group, {{"text", QStringLiteral("A+")},
                                            {"font", font_of(family, 12, true)},
                                            {"bg", surface2},
                                            {"fg", text},
                                            {"padx", 8},
                                            {"pady", 8}});
    font_plus_btn_->set_command([this] { font_increase_(); });
    g->addWidget(font_minus_btn_);
    g->addWidget(font_size_var_lbl_);
    g->addWidget(font_plus_btn_);
    row->addWidget(group);
    row->addStretch(1);

    page->addWidget(toolbar_);
    // Read once, when the row is complete. fit_to_room_() switches the buttons to icons when the
    // page is narrower than this.
    toolbar_full_width_ = toolbar_->sizeHint().width();
}

void PracticeFrame::update_click_hint_()
{
    click_hint_->setVisible(!input_entry_->hasFocus());
}

bool PracticeFrame::click_hint_shown() const
{
    // isVisibleTo() asks whether the hint would show if the page did, so the answer is right even
    // while the page itself is not on screen.
    return click_hint_->isVisibleTo(this);
}

// The check boxes and the keyboard sit in one area but are shown separately: the first box hides
// only vkb_container_, so the boxes stay within reach. fit_to_room_() can hide the whole area,
// boxes included.
void PracticeFrame::build_keyboard_area_(QVBoxLayout* page)
{
    const QString bg = app_.colors.hex("bg");

    auto* area = plain_frame(this, bg);
    keyboard_area_ = area;
    auto* v = new QVBoxLayout(area);
    v->setContentsMargins(20, 5, 20, 5);
    v->setSpacing(0);

    auto* options = new QWidget(area);
    options_ = options;
    auto* row = new QBoxLayout(QBoxLayout::LeftToRight, options);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(20);
    const QString check_style =
        QStringLiteral(
            "QCheckBox { color: %1; background: %2; }"
            "QCheckBox::indicator { width: 13px; height: 13px; background: %3; border: 1px solid %1; }"
            "QCheckBox::indicator:checked { background: %4; }")
            .arg(app_.colors.hex("text_dim"), bg, app_.colors.hex("surface"), app_.colors.hex("accent"));
    vkb_check_ = new QCheckBox(_("Afficher le clavier virtuel"), options);
    spaces_check_ = new QCheckBox(_("Afficher les espaces (·)"), options);
    for (QCheckBox* c : {vkb_check_, spaces_check_}) {
        c->setFont(font_of(app_.current_font, 11));
        c->setStyleSheet(check_style);
        // A click on a box leaves the focus where it was, so the learner can go on typing.
        c->setFocusPolicy(Qt::NoFocus);
        row->addWidget(c);
    }
    row->addStretch(1);
    v->addWidget(options);
    // The 40 stands for the area's left and right margins of 20 each, since fit_to_room_()
    // compares this with the width of the whole page.
    options_full_width_ = options->sizeHint().width() + 40;

    vkb_container_ = plain_frame(area, bg);
    auto* h = new QHBoxLayout(vkb_container_);
    h->setContentsMargins(0, 5, 0, 5);
    vkb_ = new VirtualKeyboard(vkb_container_, app_);
    vkb_->set_click_callback([this](const QString& ch) { on_vkb_click_(ch); });
    // Equal stretches on both sides keep the keyboard centred.
    h->addStretch(1);
    h->addWidget(vkb_);
    h->addStretch(1);
    v->addWidget(vkb_container_);

    // The saved settings are applied before the signals are connected, so that building the page
    // does not run set_vkb_visible() or set_show_spaces().
    const bool show_vkb = app_.settings().show_vkb();
    vkb_check_->setChecked(show_vkb);
    vkb_container_->setVisible(show_vkb);
    spaces_check_->setChecked(app_.settings().show_spaces());
    connect(vkb_check_, &QCheckBox::toggled, this, &PracticeFrame::set_vkb_visible);
    connect(spaces_check_, &QCheckBox::toggled, this, &PracticeFrame::set_show_spaces);

    page->addWidget(area);
}

// ---------------------------------------------------------------------------
// Room

FlatButton* PracticeFrame::add_icon_button_(std::vector<IconButton>& group, FlatButton* button, const QString& icon,
                                            const QString& words)
{
    // The entry is stored first and labelled through the vector, so that the icon and words kept
    // for later are the ones on show.
    group.push_back({button, icon, words});
    relabel_(group.back(), icon, words);
    return button;
}

// With words the text reads "↺  Recommencer" and there is no tooltip; in compact form the text is
// "↺" and the words move to the tooltip. The entry is updated too, so apply_compact_() does not
// restore an old label.
void PracticeFrame::relabel_(IconButton& entry, const QString& icon, const QString& words)
{
    entry.icon = icon;
    entry.words = words;
    entry.button->set_text(compact_ ? icon : icon + QStringLiteral("  ") + words);
    entry.button->setToolTip(compact_ ? words : QString());
}

// Takes the form as a parameter and does not read compact_, because the result panel's buttons
// turn to icons at a width of their own, apart from the toolbar's.
void PracticeFrame::apply_compact_(std::vector<IconButton>& group, bool compact)
{
    for (IconButton& entry : group) {
        entry.button->set_text(compact ? entry.icon : entry.icon + QStringLiteral("  ") + entry.words);
        entry.button->setToolTip(compact ? entry.words : QString());
    }
}

// By default the minimum would come from the layout and include the keyboard and an open result
// panel. The page could then not become small enough for fit_to_room_() to hide them.
QSize PracticeFrame::minimumSizeHint() const
{
    // The toolbar in icons, the text's four lines and the bars around them;
    // everything else steps aside when the place is smaller than the page.
    const int height = stats_toggle_bar_->minimumSizeHint().height() + text_area_->minimumSizeHint().height()
                       + toolbar_->minimumSizeHint().height();
    return {360, height};
}

void PracticeFrame::resizeEvent(QResizeEvent* event)
{
    Page::resizeEvent(event);
    fit_to_room_();
}

// Adapts the page to its size in two passes. Across, it compares the width with recorded widths
// and changes only what differs. Down, it first shows again everything the learner wants, then
// hides parts one at a time while the result panel is open and the page is too tall. Starting from
// the full page each time is what brings parts back when the window grows.
void PracticeFrame::fit_to_room_()
{
    // Showing, hiding and relabelling widgets can lead to another resize and so back here; the
    // flag makes such a nested call return at once.
    if (fitting_ || !page_layout_)
        return;
    fitting_ = true;

    // Across: words only where they fit.
    const bool compact = width() < toolbar_full_width_;
    if (compact != compact_) {
        compact_ = compact;
        apply_compact_(tool_buttons_, compact);
    }
    const bool stacked = width() < options_full_width_;
    if (stacked != options_stacked_) {
        options_stacked_ = stacked;
        auto* options_row = static_cast<QBoxLayout*>(options_->layout());
        options_row->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
        options_row->setSpacing(stacked ? 2 : 20);
    }
    // An int and not a bool, so that result_narrow_ can hold -1. That differs from both 0 and 1,
    // so a newly built panel always has its buttons labelled on the first pass.
    const int narrow_result = width() < result_full_width_ ? 1 : 0;
    if (narrow_result != result_narrow_) {  // -1: a panel just built
        result_narrow_ = narrow_result;
        apply_compact_(result_buttons_, narrow_result);
    }
    // With enough width all the cells stand in one row; otherwise the count comes from the widest
    // cell.
    const int columns = narrow_result ? result_columns_fitting_() : int(result_cells_.size());
    if (columns != result_columns_) {
        result_columns_ = columns;
        arrange_result_cells_(columns);
    }

    // Down: what the learner asked for, then give way while the result panel
    // is open and the page is taller than its place.
    metrics_bar_->setVisible(stats_visible_);
    // The area is shown whatever the check box says, because the box only governs the keyboard
    // inside it.
    keyboard_area_->show();
    if (speed_chart_)
        speed_chart_->show();
    for (const auto& line : drill_rows_)
        for (QWidget* cell : line)
            cell->show();
    if (result_holder_->isVisibleTo(this)) {
        // The minimum height is read right below, and the panel may have changed since its layouts
        // last ran. Stale sizes would hide too much or too little.
        settle_layouts(result_holder_);
        page_layout_->invalidate();
        int needed = page_layout_->minimumSize().height();
        // The height of the keyboard at its smallest scale, plus 10 for the container's margins of
        // 5 above and below; 0 when the keyboard is switched off. For a keyboard 300 high and a
        // scale of 0.5 this would be 160. The area goes away as a whole when that much does not
        // fit on top of the height needed.
        const int legible_keyboard =
            vkb_check_->isChecked() ? int(vkb_->keyboard_size().height() * VirtualKeyboard::MIN_SCALE) + 10 : 0;
        if (needed + legible_keyboard > height()) {
            keyboard_area_->hide();
            page_layout_->invalidate();
            needed = page_layout_->minimumSize().height();
        }
        // The height is measured again after each step, so a part is given up only if the earlier
        // ones did not free enough.
        if (needed > height()) {
            metrics_bar_->hide();
            page_layout_->invalidate();
            needed = page_layout_->minimumSize().height();
        }
        // Last, after a drill, the speed curve gives way to the table of the
        // drilled keys, and then the table's last lines, three staying: its
        // lines must not run into one another.
        if (needed > height() && drill_box_ && speed_chart_) {
            speed_chart_->hide();
            page_layout_->invalidate();
            needed = page_layout_->minimumSize().height();
        }
        // Hides whole lines from the end of the table: with 5 lines, first index 4, then index 3,
        // and then it stops with 0 to 2 left. It also stops as soon as the page fits, and a table
        // of three lines or fewer is not cut. The panel's layouts are settled after each line,
        // since the freed height has to pass up through the nested layouts before it counts.
        for (std::size_t shown = drill_rows_.size(); needed > height() && shown > 3; --shown) {
            for (QWidget* cell : drill_rows_[shown - 1])
                cell->hide();
            settle_layouts(result_holder_);
            page_layout_->invalidate();
            needed = page_layout_->minimumSize().height();
        }
    }
    fitting_ = false;
}

// Returns how many columns the grid should have for the page's width: 0 without cells, and
// otherwise from 1 to the number of cells.
int PracticeFrame::result_columns_fitting_() const
{
    const int n = int(result_cells_.size());
    if (n == 0 || !result_cells_box_)
        return n;
    int widest = 0;
    for (QWidget* cell : result_cells_)
        widest = std::max(widest, cell->sizeHint().width());
    const auto* grid = static_cast<QGridLayout*>(result_cells_box_->layout());
    // A grid can report a negative spacing when none is defined, which counts as 0 here. The step
    // is at least 1 because it is used as a divisor.
    const int step = std::max(widest + std::max(grid->horizontalSpacing(), 0), 1);
    // As few rows as the width allows, the cells shared out evenly between them.
    const int fit = std::clamp((width() - 60) / step, 1, n);
    // Both divisions round up. With 7 cells, a step of 100 and a width of 560, 500 remains after
    // the side margins of 30 each, so 5 columns fit; that makes 2 rows, and 7 cells over 2 rows
    // gives 4 columns. The cells stand 4 and 3 rather than 5 and 2.
    const int rows = (n + fit - 1) / fit;
    return (n + rows - 1) / rows;
}

void PracticeFrame::arrange_result_cells_(int columns)
{
    auto* grid = result_cells_box_ ? static_cast<QGridLayout*>(result_cells_box_->layout()) : nullptr;
    if (!grid)
        return;
    // With no cells the caller passes 0, and the column count is a divisor below.
    columns = std::max(columns, 1);
    // All the cells leave the grid before any is placed again, so none keeps its old position.
    // removeWidget() takes a cell out of the layout without deleting or hiding it.
    for (QWidget* cell : result_cells_)
        grid->removeWidget(cell);
    // Fills row by row: with 4 columns, cell 5 goes to row 1, column 1.
    for (int i = 0; i < int(result_cells_.size()); ++i)
        grid->addWidget(result_cells_[std::size_t(i)], i / columns, i % columns);
}

}  // namespace clavora
