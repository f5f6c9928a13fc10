/*
 * Builds the lessons page as a split: a course box, the lesson list, an information box and two
 * buttons on the left, a practice frame on the right. Row i of the list stands for lessons[i];
 * refresh replaces both together, and the other methods rely on that match. Selecting a row goes
 * through on_select_, which copies the lesson into selected_lesson for the buttons and fills the
 * information box, but loads nothing. Launching hands that copy to the practice frame, whose
 * signals come back to move the selection and renew the marks. Progress is read again from the
 * database for each of these updates. The list stays empty until refresh is called.
 */
#include "ui/lessons/lesson_selector.h"
#include "ui/widgets/text_scale.h"

#include "core/progress_store.h"
#include "core/i18n.h"
#include "core/lessons/builtin_courses.h"
#include "core/lessons/layout_course.h"
#include "core/lessons/lesson_manager.h"
#include "core/number_format.h"
#include "ui/shell/clavora_app.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/label_style.h"
#include "ui/lessons/lesson_row_delegate.h"
#include "ui/practice/practice_frame.h"
#include "ui/shell/shell_widgets.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <exception>

namespace clavora {

namespace {

constexpr int SASH_WIDTH = 5;
// A run of letters longer than this gets break opportunities, so that a long
// file name or a word without spaces wraps instead of running out of the box.
constexpr int LONGEST_UNBROKEN_RUN = 18;

QString opt(const char* key)
{
    return QString::fromLatin1(key);
}

// "  ✅  Name": the name of a lesson is its own, never translated.
QString row_label(const char* mark, const QString& name)
{
    // LessonRowDelegate::split_row cuts the row at exactly this spacing, two spaces before the
    // mark and two after it, so both have to change together.
    return QStringLiteral("  ") + QString::fromUtf8(mark) + QStringLiteral("  ") + name;
}

// `text` with a zero-width space after every LONGEST_UNBROKEN_RUN characters
// of a run without white space: shown the same, but a label can wrap it.
QString breakable(const QString& text)
{
    QString out;
    out.reserve(text.size() + text.size() / LONGEST_UNBROKEN_RUN);
    int run = 0;
    for (const QChar c : text) {
        out.append(c);
        run = c.isSpace() ? 0 : run + 1;
        // A run of 40 letters gets a break after the 18th and the 36th. When the 18th unit is the
        // first half of a surrogate pair, the break waits for the 19th, since a space between the
        // halves would destroy the character.
        if (run >= LONGEST_UNBROKEN_RUN && !c.isHighSurrogate()) {
            out.append(QChar(0x200B));
            run = 0;
        }
    }
    return out;
}

// The result points into `all`, so it is good only while that hash lives unchanged; null means no
// progress is known for the lesson.
const LessonProgress* progress_of(const QHash<QString, LessonProgress>& all, const Lesson& lesson)
{
    const auto it = all.constFind(lesson.filename);
    return it == all.constEnd() ? nullptr : &*it;
}

// Completion is tested first, so it wins whatever the number of attempts. A record with no
// attempts that is not completed gets the same mark as no record at all.
const char* progress_mark(const LessonProgress* progress)
{
    if (progress && progress->completed)
        return LessonSelector::MARK_COMPLETED;
    if (progress && progress->attempts > 0)
        return LessonSelector::MARK_STARTED;
    return LessonSelector::MARK_NEW;
}

}  // namespace

// "Deutsch · QWERTZ": the language's own name and the keyboard of its course.
QString course_label(const BuiltinCourse& course)
{
    for (const LanguageInfo& language : LANGUAGES)
        if (qstrcmp(language.code, course.code) == 0)
            return QString::fromUtf8(language.native_name) + QStringLiteral(" · ") + QString::fromUtf8(course.layout);
    // A course whose code matches no entry of LANGUAGES is still listed, under its bare code.
    return QString::fromLatin1(course.code);
}

namespace {

// "Pour votre clavier BÉPO": the course made for the keyboard in use.
QString layout_course_label(const QString& layout_name)
{
    // The text is translated before the layout name goes in, so a translation has to keep
    // "{layout}" as it stands.
    return _("Pour votre clavier {layout}").replace(QStringLiteral("{layout}"), layout_name);
}

}  // namespace

// course_ is computed from layout_, and members are initialised in the order the class declares
// them, so layout_ has to be declared first.
LessonSelector::LessonSelector(QWidget* main_area, ClavoraApp& app)
    : Page(main_area, app), layout_(app.settings().keyboard_layout()),
      course_(layout_course_id(interface_language(), layout_))
{
    build_ui_();
}

void LessonSelector::build_ui_()
{
    const QColor bg = app_.colors()["bg"];
    paint_widget(this, bg, app_.colors()["text"]);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header_row = new QHBoxLayout;
    header_row->setContentsMargins(40, 20, 40, 10);
    header_row->addWidget(
        make_label(this, QStringLiteral("📚  ") + _("Leçons"), app_.ui_font(22, true), app_.colors()["text"], bg));
    header_row->addStretch(1);
    column->addLayout(header_row);

    paned_ = new QSplitter(Qt::Horizontal, this);
    paned_->setObjectName(QStringLiteral("lessons_paned"));
    paned_->setHandleWidth(SASH_WIDTH);
    // Dragging the handle stops at each pane's minimum width instead of folding the pane away. The
    // list is taken out through toggle_panel only.
    paned_->setChildrenCollapsible(false);
    paned_->setOpaqueResize(true);
    paned_->setStyleSheet(QStringLiteral("QSplitter { background: %1; } QSplitter::handle { background: %1; }")
                              .arg(app_.colors().hex("bg")));

    left_pane_ = build_left_pane_();
    paned_->addWidget(left_pane_);

    practice_pane_ = make_frame(paned_, bg);
    practice_pane_->setMinimumWidth(PRACTICE_PANE_MIN_WIDTH);
    auto* practice_lay = new QVBoxLayout(practice_pane_);
    practice_lay->setContentsMargins(0, 0, 0, 0);
    practice_lay->setSpacing(0);
    practice_ = new PracticeFrame(practice_pane_, app_, QStringLiteral("lesson"));
    practice_lay->addWidget(practice_);
    // The list follows the lesson in the practice pane, and a finished attempt
    // shows in the marks and the information at once.
    connect(practice_, &PracticeFrame::lesson_loaded, this, &LessonSelector::select_lesson_);
    connect(practice_, &PracticeFrame::attempt_finished, this, &LessonSelector::refresh_marks_);
    // The search runs in the lessons listed at the time of the call, so the next lesson follows
    // the course on show. The last lesson of the list, or a file that is not in it, has no next
    // one.
    practice_->set_next_lesson([this](const QString& filename) -> std::optional<Lesson> {
        const auto it =
            std::find_if(lessons.begin(), lessons.end(), [&](const Lesson& l) { return l.filename == filename; });
        if (it == lessons.end() || it + 1 == lessons.end())
            return std::nullopt;
        return *(it + 1);
    });
    paned_->addWidget(practice_pane_);

    // The list keeps its width when the window grows; the practice frame takes the rest.
    paned_->setStretchFactor(0, 0);
    paned_->setStretchFactor(1, 1);
    paned_->setSizes({scaled_px(LEFT_PANE_WIDTH), 100000});

    auto* paned_row = new QHBoxLayout;
    paned_row->setContentsMargins(10, 5, 10, 5);
    paned_row->addWidget(paned_);
    column->addLayout(paned_row, 1);
}

QFrame* LessonSelector::build_left_pane_()
{
    const QColor surface = app_.colors()["surface"];
    const QColor surface2 = app_.colors()["surface2"];

    auto* pane = make_frame(this, surface);
    pane->setObjectName(QStringLiteral("lessons_left_pane"));
    pane->setMinimumWidth(scaled_px(LEFT_PANE_MIN_WIDTH));
    auto* lay = new QVBoxLayout(pane);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);

    auto* course_caption = make_label(pane, _("Cours"), app_.ui_font(10), app_.colors()["text_dim"], surface, 10, 5);
    lay->addWidget(course_caption, 0, Qt::AlignLeft);
    course_box_ = build_course_box_(pane);
    auto* course_row = new QHBoxLayout;
    course_row->setContentsMargins(10, 0, 10, 4);
    course_row->addWidget(course_box_);
    lay->addLayout(course_row);

    auto* caption = make_label(pane, _("Ordre suggéré"), app_.ui_font(10), app_.colors()["text_dim"], surface, 10, 5);
    lay->addWidget(caption, 0, Qt::AlignLeft);

    listbox_ = new QListWidget(pane);
    listbox_->setObjectName(QStringLiteral("lessons_list"));
    listbox_->setAccessibleName(_("Leçons"));
    listbox_->setFont(app_.ui_font(11));
    listbox_->setFrameShape(QFrame::NoFrame);
    listbox_->setSelectionMode(QAbstractItemView::SingleSelection);
    listbox_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    listbox_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    listbox_->setUniformItemSizes(true);
    listbox_->setStyleSheet(list_style(page_list_colours(app_.colors()), 1));
    // The delegate measures its mark column from these three marks, the same ones progress_mark
    // returns; a new mark has to be added in both places. The view does not take ownership of a
    // delegate, so the list box is given as its parent to delete it.
    listbox_->setItemDelegate(new LessonRowDelegate(
        {QString::fromUtf8(MARK_COMPLETED), QString::fromUtf8(MARK_STARTED), QString::fromUtf8(MARK_NEW)},
        app_.colors()["text"], app_.colors()["on_accent"], listbox_));
    connect(listbox_, &QListWidget::itemSelectionChanged, this, [this] { on_select_(); });
    // Mouse events of a scrolling view arrive at its viewport and key events at the view itself,
    // so eventFilter has to watch both.
    listbox_->viewport()->installEventFilter(this);
    listbox_->installEventFilter(this);
    lay->addWidget(listbox_, 1);

    // The information box grows with its text: every line wraps at the
    // pane's width and the list above gives up the room.
    auto* info = make_frame(pane, surface2);
    info->setObjectName(QStringLiteral("lessons_info"));
    auto* info_lay = new QVBoxLayout(info);
    info_lay->setContentsMargins(10, 5, 10, 5);
    info_lay->setSpacing(0);
    info_name_ = make_label(info, QString(), app_.ui_font(11, true), app_.colors()["text"], surface2);
    info_desc_ = make_label(info, QString(), app_.ui_font(9), app_.colors()["text_dim"], surface2);
    info_stats_ = make_label(info, QString(), app_.ui_font(9), app_.colors()["accent2"], surface2);
    info_name_->setObjectName(QStringLiteral("lessons_info_name"));
    info_desc_->setObjectName(QStringLiteral("lessons_info_desc"));
    info_stats_->setObjectName(QStringLiteral("lessons_info_stats"));
    for (QLabel* label : {info_name_, info_desc_, info_stats_}) {
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setWordWrap(true);
        // A vertical policy of Minimum makes the size hint the least height, so the layout takes
        // room from the list rather than cutting a label.
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
        info_lay->addWidget(label);
    }
    info_name_->setContentsMargins(0, 0, 0, 5);  // 5 px above (the box's margin) and below
    info_desc_->setContentsMargins(0, 0, 0, 3);
    lay->addWidget(info);

    auto* buttons = new QVBoxLayout;
    buttons->setContentsMargins(10, 4, 10, 4);
    buttons->setSpacing(8);
    start_button_ = new FlatButton(pane, {{opt("text"), QStringLiteral("▶  ") + _("Lancer cette leçon")},
                                          {opt("font"), app_.ui_font(11, true)},
                                          {opt("bg"), colour_option(app_.colors()["accent"])},
                                          {opt("fg"), colour_option(app_.colors()["on_accent"])},
                                          {opt("padx"), 10},
                                          {opt("pady"), 8}});
    start_button_->setObjectName(QStringLiteral("lessons_start"));
    start_button_->set_command([this] { launch_selected_(); });
    cascade_button_ = new FlatButton(pane, {{opt("text"), QStringLiteral("🌧  ") + _("Cascade")},
                                            {opt("font"), app_.ui_font(11)},
                                            {opt("bg"), colour_option(surface2)},
                                            {opt("fg"), colour_option(app_.colors()["text"])},
                                            {opt("padx"), 10},
                                            {opt("pady"), 6}});
    cascade_button_->setObjectName(QStringLiteral("lessons_cascade"));
    // The pointer aims into selected_lesson, which the next selection overwrites, and is null when
    // no lesson is selected.
    cascade_button_->set_command([this] { app_.open_cascade(selected_lesson ? &*selected_lesson : nullptr); });
    buttons->addWidget(start_button_);
    buttons->addWidget(cascade_button_);
    lay->addLayout(buttons);
    lay->addSpacing(4);
    return pane;
}

QComboBox* LessonSelector::build_course_box_(QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("lessons_course"));
    box->setFont(app_.ui_font(10));
    box->setCursor(Qt::PointingHandCursor);
    // A light triangle for the arrow: the style's own is dark on this background.
    box->setStyleSheet(QStringLiteral("QComboBox { background: %1; color: %2; border: none; padding: 4px 8px; }"
                                      "QComboBox::drop-down { border: none; width: 22px; }"
                                      "QComboBox::down-arrow { image: none; width: 0px; height: 0px;"
                                      " border-left: 5px solid %1; border-right: 5px solid %1;"
                                      " border-top: 6px solid %2; }"
                                      "QComboBox QAbstractItemView { background: %1; color: %2;"
                                      " selection-background-color: %3; selection-color: %4; border: none; }")
                           .arg(app_.colors().hex("surface2"), app_.colors().hex("text"), app_.colors().hex("accent"),
                                app_.colors().hex("on_accent")));
    // The course made for the keyboard in use, in the interface language,
    // first; then the written courses, the interface language's first.
    box->addItem(layout_course_label(layout_), layout_course_id(interface_language(), layout_));
    const BuiltinCourse* own = find_builtin_course(interface_language());
    if (own)
        box->addItem(course_label(*own), QString::fromLatin1(own->code));
    // `own` is compared by address, so it has to point into BUILTIN_COURSES for its course not to
    // be listed twice. When it is null, every written course is added here.
    for (const BuiltinCourse& course : BUILTIN_COURSES)
        if (&course != own)
            box->addItem(course_label(course), QString::fromLatin1(course.code));
    box->setCurrentIndex(0);
    // Connected only after the box is filled: adding the first item already changes the index, and
    // set_course uses course_box_, which is not assigned until this method returns.
    connect(box, &QComboBox::currentIndexChanged, this,
            [this, box](int index) { set_course(box->itemData(index).toString()); });
    return box;
}

void LessonSelector::set_course(const QString& code)
{
    // A code naming no course gives the course made for the keyboard.
    const QString known = course_box_->findData(code) >= 0 ? code : course_box_->itemData(0).toString();
    // When the choice came from the box itself the index already matches, and only a call from
    // code has to move it.
    if (const int index = course_box_->findData(known); index >= 0 && index != course_box_->currentIndex()) {
        // Without the blocker, the index change would call this method again through the box's
        // signal.
        const QSignalBlocker quiet(course_box_);
        course_box_->setCurrentIndex(index);
    }
    // Choosing the course already listed ends here, with no new reading of lessons or progress.
    if (known == course_)
        return;
    course_ = known;
    refresh();
}

void LessonSelector::refresh()
{
    // The file name is copied before the list is replaced, because rows may shift or vanish: the
    // lesson is found again by its file, not by its row number.
    QString kept =
        practice_->lesson() ? practice_->lesson()->filename : (selected_lesson ? selected_lesson->filename : QString());
    {
        const QSignalBlocker quiet(listbox_);
        listbox_->clear();
    }
    lessons = app_.lessons().get_course(course_);

    const QHash<QString, LessonProgress> progress = read_progress_();

    {
        // With the signals muted, filling the list and choosing the row do not run on_select_; the
        // call at the end does it once. An unknown file gives row -1, which max turns into the
        // first row.
        const QSignalBlocker quiet(listbox_);
        for (const Lesson& lesson : lessons)
            listbox_->addItem(row_label(progress_mark(progress_of(progress, lesson)), lesson.name));
        // The lesson in the practice pane stays selected (then the one
        // selected before, then the first).
        if (!lessons.empty())
            listbox_->setCurrentRow(std::max(0, row_of_(kept)));
    }

    if (lessons.empty()) {
        // Nothing left to launch: forget a lesson selected before the folder emptied.
        selected_lesson.reset();
        clear_info_();
        return;
    }
    // Needed even when the same row is selected again, since selected_lesson has to be copied from
    // the new list.
    on_select_();
}

// After a failed read the hash is empty, so every row gets the mark of a new lesson.
QHash<QString, LessonProgress> LessonSelector::read_progress_() const
{
    try {
        return app_.db().get_all_lesson_progress();
    } catch (const std::exception& e) {
        // The list is still worth showing; the marks are simply unknown.
        std::fprintf(stderr, "[lessons] progress unreadable: %s\n", e.what());
        return {};
    }
}

void LessonSelector::refresh_marks_()
{
    // A finished attempt changes the progress only: the lessons stay as listed.
    const QHash<QString, LessonProgress> progress = read_progress_();
    // Only the texts change, so the selection and the scroll position are left alone. This works
    // because the rows are in the order of `lessons`.
    for (std::size_t i = 0; i < lessons.size(); ++i)
        if (QListWidgetItem* item = listbox_->item(int(i)))
            item->setText(row_label(progress_mark(progress_of(progress, lessons[i])), lessons[i].name));
    // The selection has not changed and sends no signal, so the call is made by hand to renew the
    // statistics in the information box.
    on_select_();
}

void LessonSelector::clear_info_()
{
    info_name_->clear();
    info_desc_->clear();
    info_stats_->clear();
}

void LessonSelector::on_select_()
{
    const QList<QListWidgetItem*> chosen = listbox_->selectedItems();
    // With nothing selected, the last selected_lesson and its information stay as they are; only
    // an empty course clears them, in refresh.
    if (chosen.isEmpty() || lessons.empty())
        return;
    const int row = listbox_->row(chosen.first());
    if (row < 0 || row >= int(lessons.size()))
        return;

    // A copy, not a reference, so the selected lesson survives the replacement of `lessons` in
    // refresh.
    selected_lesson = lessons[std::size_t(row)];
    const Lesson& lesson = *selected_lesson;
    info_name_->setText(breakable(lesson.name));
    info_desc_->setText(breakable(lesson.description));

    // Stays empty when the read fails, and the statistics line then takes the same branch as a
    // lesson without attempts.
    std::optional<LessonProgress> progress;
    try {
        progress = app_.db().get_lesson_progress(lesson.filename);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "[lessons] progress unreadable: %s\n", e.what());
    }
    if (progress && progress->attempts > 0) {
        // "{acc:.1f}" is searched for as plain text and its format part is not interpreted: the
        // decimal comes from format_one_decimal. A translation has to keep the three placeholders
        // letter for letter.
        info_stats_->setText(_("Meilleur : {cpm} CPM  •  {acc:.1f}%  •  {attempts} essai(s)")
                                 .replace(QStringLiteral("{cpm}"), QString::number(progress->best_cpm))
                                 .replace(QStringLiteral("{acc:.1f}"), format_one_decimal(progress->best_accuracy))
                                 .replace(QStringLiteral("{attempts}"), QString::number(progress->attempts)));
    } else {
        info_stats_->setText(_("{count} caractères • Jamais joué")
                                 .replace(QStringLiteral("{count}"), QString::number(lesson.char_count)));
    }
}

// Takes the lesson from selected_lesson, not from the list, so a caller that wants another row has
// to select it first. The focus then moves to the input, so that typing can start at once.
void LessonSelector::launch_selected_()
{
    if (!selected_lesson)
        return;
    practice_->load_lesson(*selected_lesson);
    practice_->input_entry()->setFocus(Qt::OtherFocusReason);
}

// Asking for the state the panel is already in does nothing, so a width the user gave the list by
// dragging is not reset by a repeated call.
void LessonSelector::toggle_panel(bool hide)
{
    const bool shown = panel_shown();
    if (hide && shown) {
        // Taking the pane out of the split leaves the whole width to the practice frame.
        left_pane_->hide();
        // The new parent takes the pane out of the splitter, which is what panel_shown tests, and
        // the page keeps owning it until it is put back.
        left_pane_->setParent(this);
    } else if (!hide && !shown) {
        paned_->insertWidget(0, left_pane_);
        left_pane_->setMinimumWidth(scaled_px(LEFT_PANE_MIN_WIDTH));
        // Stretch factors go by index, and while the list was out the practice pane was at 0. Both
        // are set again now that the list is back in front of it.
        paned_->setStretchFactor(0, 0);
        paned_->setStretchFactor(1, 1);
        left_pane_->show();
        // The handle is not part of either pane: a split 1005 px wide with its 5 px handle leaves
        // 1000 px to share. In a narrow split the rest could fall below the practice pane's
        // minimum or even below zero, hence the max.
        const int total = paned_->width() - paned_->handleWidth();
        paned_->setSizes(
            {scaled_px(LEFT_PANE_WIDTH), std::max(total - scaled_px(LEFT_PANE_WIDTH), PRACTICE_PANE_MIN_WIDTH)});
    }
}

// Gives -1 for an empty name or a file that is not in the course listed; callers test for it or
// clamp it.
int LessonSelector::row_of_(const QString& filename) const
{
    if (filename.isEmpty())
        return -1;
    const auto it =
        std::find_if(lessons.begin(), lessons.end(), [&](const Lesson& l) { return l.filename == filename; });
    return it == lessons.end() ? -1 : int(it - lessons.begin());
}

// A lesson from another course leaves the selection alone. The signals are not muted here, so a
// move to another row runs on_select_ and brings selected_lesson and the information along. There
// is no loop back, since selecting a row loads no lesson.
void LessonSelector::select_lesson_(const QString& filename)
{
    const int row = row_of_(filename);
    if (row >= 0 && row != listbox_->currentRow())
        listbox_->setCurrentRow(row);
}

void LessonSelector::fullscreen_changed()
{
    practice_->fullscreen_changed();
}

// Tests membership of the splitter rather than visibility, so the answer is also right while the
// whole page is hidden.
bool LessonSelector::panel_shown() const
{
    return paned_->indexOf(left_pane_) >= 0;
}

// A row outside the list gives an empty text.
QString LessonSelector::row_text(int row) const
{
    const QListWidgetItem* item = listbox_->item(row);
    return item ? item->text() : QString();
}

void LessonSelector::update_layout(const QString& layout_name)
{
    practice_->update_layout(layout_name);
    // The practice frame is told even when the name is the same; only the work on the course box
    // is skipped.
    if (layout_name == layout_)
        return;
    // The course offered is the new keyboard's; what was learnt on the other
    // stays kept under its own files.
    const QString before = course_box_->itemData(0).toString();
    layout_ = layout_name;
    const QString offered = layout_course_id(interface_language(), layout_);
    course_box_->setItemText(0, layout_course_label(layout_));
    course_box_->setItemData(0, offered);
    // Someone on a written course stays there and only sees the first entry of the box change.
    // Someone on the old keyboard's course moves to the new one, which is why its code was read
    // before the item was overwritten.
    if (course_ != before)
        return;
    // The box is already on item 0, so its index does not change and no signal sets the course.
    // While the page is hidden, `lessons` still holds the old course until the next refresh.
    course_ = offered;
    // Made and listed when the page is next shown, not before.
    if (isVisible())
        refresh();
}

// Returning true stops the event here, so the list does not handle it as well; everything not
// taken goes on to the base class.
bool LessonSelector::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == listbox_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            launch_selected_();
            return true;
        }
        // Typing goes to the exercise once a lesson is in the practice pane;
        // the arrows and page keys still move through the list.
        const QString text = key->text();
        // Backspace carries a control character as its text, which is not printable, so it is
        // named apart. Arrows have no text and Ctrl+A gives a control character, so both stay with
        // the list.
        const bool typing = !text.isEmpty() && (text.at(0).isPrint() || key->key() == Qt::Key_Backspace);
        // Before any lesson is loaded, typed characters reach the list as usual.
        if (typing && practice_->lesson()) {
            practice_->input_entry()->setFocus(Qt::OtherFocusReason);
            // The focus change affects only later keys, so this first one is passed on by hand or
            // it would be lost.
            QCoreApplication::sendEvent(practice_->input_entry(), event);
            return true;
        }
    }
    if (watched == listbox_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            // Select the row under the pointer first, then launch it.
            if (QListWidgetItem* item = listbox_->itemAt(mouse->position().toPoint())) {
                // The selection signal runs on_select_ before this call returns, so
                // launch_selected_ already finds the lesson of this row in selected_lesson.
                listbox_->setCurrentItem(item);
                launch_selected_();
            }
            // Also reached for a double click below the last row, which is taken without launching
            // anything.
            return true;
        }
    }
    return Page::eventFilter(watched, event);
}

}  // namespace clavora
