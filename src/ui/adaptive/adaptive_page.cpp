// The adaptive training page: builds its parts, generates each text from the
// learner's course and brings the course up to date after each text.

#include "ui/adaptive/adaptive_page.h"

#include "core/adaptive/adaptive_course.h"
#include "core/adaptive/adaptive_store.h"
#include "core/adaptive/language_model.h"
#include "core/adaptive/letter_order.h"
#include "core/adaptive/word_generator.h"
#include "core/i18n.h"
#include "core/key_stats_store.h"
#include "core/practice/exercise.h"
#include "core/practice/keyboard_layouts.h"
#include "core/settings.h"
#include "ui/adaptive/letter_strip.h"
#include "ui/adaptive/speed_chart.h"
#include "ui/ask/ask.h"
#include "ui/keyboard/virtual_keyboard.h"
#include "ui/practice/attempt_recorder.h"
#include "ui/practice/exercise_text_view.h"
#include "ui/practice/keyboard_area.h"
#include "ui/practice/metric_bar.h"
#include "ui/practice/practice_text_area.h"
#include "ui/practice/practice_typing.h"
#include "ui/practice/result_panel.h"
#include "ui/shell/clavora_app.h"
#include "ui/shell/shell_widgets.h"
#include "ui/widgets/flow_layout.h"
#include "ui/widgets/input_entry.h"
#include "ui/widgets/label_style.h"
#include "ui/widgets/settle_layouts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace clavora {

namespace {

// Builds from the full code point, so that a character beyond U+FFFF becomes its surrogate pair
// instead of being cut.
QString letter_text(char32_t ch)
{
    return QString::fromUcs4(&ch, 1);
}


}  // namespace

// The exercise is made before build_ui_(), whose parts are given it. The empty course keeps
// course_ non-null until refresh() loads the learner's own.
AdaptivePage::AdaptivePage(QWidget* parent, ClavoraApp& app)
    : Page(parent, app), clock_(steady_seconds), rng_(std::random_device{}())
{
    // The lambda calls clock_ at each reading, so a clock given later to set_clock() takes effect
    // on this exercise too.
    exercise_ = std::make_unique<Exercise>([this] { return clock_(); });
    exercise_->set_lesson(QString::fromUtf8(LESSON_NAME), QString::fromLatin1(LESSON_FILE));
    course_ = std::make_unique<AdaptiveCourse>(std::u32string{});
    recorder_ = new AttemptRecorder(this, app_);
    // Scripts that type into the real program ask for the texts of a known seed.
    if (qEnvironmentVariableIsSet("CLAVORA_ADAPTIVE_SEED"))
        rng_.seed(unsigned(qEnvironmentVariableIntValue("CLAVORA_ADAPTIVE_SEED")));
    build_ui_();
    metrics_->reset();
}

AdaptivePage::~AdaptivePage() = default;

// ---------------------------------------------------------------------------
// Parts

QWidget* AdaptivePage::build_header_()
{
    const Palette& colors = app_.colors();
    const QString family = app_.current_font();
    const QString surface = colors.hex("surface");
    auto* header = plain_frame(this, surface);
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(20, 8, 20, 8);
    column->setSpacing(6);

    auto* top = new QHBoxLayout;
    top->setSpacing(14);
    auto* title = new QLabel(_("Entraînement adaptatif"), header);
    title->setFont(font_of(family, 14, true));
    title->setStyleSheet(label_style(colors.hex("accent2"), surface));
    top->addWidget(title);
    top->addStretch(1);
    // The line announcing a new letter, at the other end.
    unlock_line_ = new QLabel(header);
    // Starts hidden; finish_() shows the line when a text brings news, and refresh() hides it
    // again when it loads a course.
    unlock_line_->setObjectName(QStringLiteral("adaptive_unlock"));
    unlock_line_->setFont(font_of(family, 11, true));
    unlock_line_->setStyleSheet(label_style(colors.hex("success"), surface));
    unlock_line_->hide();
    top->addWidget(unlock_line_);
    column->addLayout(top);

    // The choices: text language, targets and options, on as many rows as the width needs.
    auto* choices = new QWidget(header);
    auto* flow = new FlowLayout(choices, 18, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    const QString box_style =
        QStringLiteral("QComboBox, QSpinBox { background: %1; color: %2; border: none; padding: 3px 8px; }"
                       "QComboBox::drop-down { border: none; width: 18px; }"
                       "QComboBox::down-arrow { image: none; width: 0px; height: 0px;"
                       " border-left: 4px solid %1; border-right: 4px solid %1;"
                       " border-top: 5px solid %2; }"
                       "QComboBox QAbstractItemView { background: %1; color: %2;"
                       " selection-background-color: %3; border: none; }")
            .arg(colors.hex("surface2"), colors.hex("text"), colors.hex("accent"));
    // A label and its box; the box never takes the focus by a click: the keys stay with the text.
    auto labelled = [&](const QString& text, QWidget* box) {
        // A label and its box share one widget, so that the flow layout moves them to a new row
        // together.
        auto* pair = new QWidget(choices);
        auto* row = new QHBoxLayout(pair);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        auto* label = new QLabel(text, pair);
        label->setFont(font_of(family, 10));
        label->setStyleSheet(label_style(colors.hex("text_dim"), surface));
        label->setBuddy(box);
        box->setFont(font_of(family, 10));
        box->setFocusPolicy(Qt::TabFocus);
        box->setAccessibleName(text);
        box->setStyleSheet(box_style);
        box->setParent(pair);
        row->addWidget(label);
        row->addWidget(box);
        flow->addWidget(pair);
    };
    language_ = new QComboBox(header);
    language_->setObjectName(QStringLiteral("adaptive_language"));
    language_->addItem(_("Langue de l'interface"), QString());
    for (const LanguageInfo& l : LANGUAGES)
        language_->addItem(QString::fromUtf8(l.native_name), QString::fromLatin1(l.code));
    labelled(_("Langue des textes :"), language_);
    target_ = new QSpinBox(header);
    target_->setObjectName(QStringLiteral("adaptive_target"));
    target_->setRange(ConfidenceTarget::MIN_CPM, ConfidenceTarget::MAX_CPM);
    target_->setSingleStep(5);
    target_->setSuffix(u' ' + _("CPM"));
    labelled(_("Objectif :"), target_);
    accuracy_ = new QSpinBox(header);
    accuracy_->setObjectName(QStringLiteral("adaptive_accuracy"));
    accuracy_->setRange(ConfidenceTarget::MIN_ACCURACY_PERCENT, ConfidenceTarget::MAX_ACCURACY_PERCENT);
    accuracy_->setSuffix(QStringLiteral(" %"));
    labelled(_("Précision visée :"), accuracy_);

    const QString check_style =
        QStringLiteral(
            "QCheckBox { color: %1; background: %2; }"
            "QCheckBox::indicator { width: 13px; height: 13px; background: %3; border: 1px solid %1; }"
            "QCheckBox::indicator:checked { background: %4; }")
            .arg(colors.hex("text_dim"), surface, colors.hex("surface2"), colors.hex("accent"));
    capitals_ = new QCheckBox(_("Majuscules"), choices);
    punctuation_ = new QCheckBox(_("Ponctuation"), choices);
    digits_ = new QCheckBox(_("Chiffres"), choices);
    for (QCheckBox* c : {capitals_, punctuation_, digits_}) {
        c->setFont(font_of(family, 10));
        c->setStyleSheet(check_style);
        c->setFocusPolicy(Qt::TabFocus);  // never by a click: the keys stay with the text
        flow->addWidget(c);
    }
    column->addWidget(choices);

    strip_ = new LetterStrip(header, colors, family);
    column->addWidget(strip_);
    focus_line_ = new QLabel(header);
    focus_line_->setObjectName(QStringLiteral("adaptive_focus_line"));
    focus_line_->setFont(font_of(family, 10));
    focus_line_->setStyleSheet(label_style(colors.hex("text"), surface));
    // Plain text keeps a character such as an ampersand from being read as markup.
    focus_line_->setTextFormat(Qt::PlainText);
    focus_line_->setWordWrap(true);
    column->addWidget(focus_line_);
    chart_ = new SpeedChart(header, colors, family);
    column->addWidget(chart_);
    return header;
}

void AdaptivePage::build_ui_()
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, app_.colors()["bg"]);
    setPalette(pal);
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    header_ = build_header_();
    layout_->addWidget(header_);

    metrics_ = new MetricBar(this, app_.colors(), app_.current_font());
    layout_->addWidget(metrics_);
    text_area_ = new PracticeTextArea(this, app_.colors(), app_.current_font(), *exercise_,
                                      [this] { return app_.settings().font_family(); });
    const Settings s = app_.settings();
    text_area_->view()->set_look({QColor(s.exercise_bg()), QColor(s.exercise_text()), QColor(s.exercise_cursor()),
                                  QColor(s.exercise_correct()), QColor(s.exercise_wrong()),
                                  QColor(s.exercise_pending())},
                                 std::clamp(s.exercise_font_size(), EXERCISE_SIZE_MIN, EXERCISE_SIZE_MAX), s.show_spaces());
    input_ = text_area_->input_entry();
    // The filter lets eventFilter() see Enter before the input does.
    input_->installEventFilter(this);
    layout_->addWidget(text_area_, 1);
    result_ = new ResultPanel(this, app_.colors());
    layout_->addWidget(result_);
    keyboard_area_ = new KeyboardArea(
        this, app_, app_.colors().hex("bg"),
        [](QWidget* parent) {
            // The area takes a widget from this callback; the page has nothing to put there and
            // gives one of no height.
            auto* none = new QWidget(parent);
            none->setFixedHeight(0);
            return none;
        },
        s.show_vkb());
    layout_->addWidget(keyboard_area_);

    // Made last, since it is given the parts built above. Its finished signal runs finish_(),
    // which stores the attempt and updates the course.
    auto* typing = new PracticeTyping(this, *exercise_,
                                      {input_, keyboard_area_, text_area_->view(), metrics_, text_area_},
                                      [this] { return app_.settings(); });
    connect(typing, &PracticeTyping::started, text_area_, &PracticeTextArea::hide_start_hint);
    connect(typing, &PracticeTyping::finished, this, &AdaptivePage::finish_);
    connect(result_, &ResultPanel::next_text_requested, this, &AdaptivePage::next_text);
    connect(result_, &ResultPanel::restart_requested, this,
            [this] { show_text_(QString::fromStdU32String(exercise_->text())); });
    connect(result_, &ResultPanel::stats_requested, this, [this] { app_.show_page(QStringLiteral("stats")); });
    // editingFinished comes on Enter or when the box loses focus, so typing a number does not save
    // the course at each digit.
    connect(target_, &QSpinBox::editingFinished, this, &AdaptivePage::targets_changed_);
    connect(accuracy_, &QSpinBox::editingFinished, this, &AdaptivePage::targets_changed_);
    // activated is sent for the learner's choices alone, unlike a change made by
    // setCurrentIndex().
    connect(language_, &QComboBox::activated, this, &AdaptivePage::language_chosen_);
    for (QCheckBox* c : {capitals_, punctuation_, digits_})
        connect(c, &QCheckBox::toggled, this, &AdaptivePage::options_changed_);
}

// ---------------------------------------------------------------------------
// The course

QString AdaptivePage::text_language() const
{
    const QString chosen = app_.settings().adaptive_language();
    for (const LanguageInfo& l : LANGUAGES)
        if (chosen == QLatin1String(l.code))
            return chosen;
    return interface_language();
}

// Loads the course for the current user, text language and layout, then shows a first text.
// Calling it again with none of these changed keeps the text in progress.
void AdaptivePage::refresh()
{
    const QString language = text_language();
    const QString layout = app_.settings().keyboard_layout();
    // The three parts joined by bars, as in 3|fr| followed by the layout, name what is loaded; a
    // change in one of them forces a reload.
    const QString key = QString::number(app_.db().current_user_id()) + u'|' + language + u'|' + layout;
    if (key == loaded_for_ && !exercise_->text().empty())
        return;
    loaded_for_ = key;
    // The model depends on the language alone, so a new user or layout reuses it. A new model also
    // needs a new generator, which is built from it.
    if (!model_ || model_code_ != language) {
        model_ = std::make_unique<LanguageModel>(LanguageModel::load_or_build(LanguageModel::data_dir(), language));
        generator_ = std::make_unique<WordGenerator>(*model_);
        model_code_ = language;
    }
    load_course_();
    unlock_line_->hide();
    next_text();
}

void AdaptivePage::update_layout(const QString& layout_name)
{
    // The drawn keyboard changes at once. refresh() reads the layout from the settings, not from
    // layout_name, so the settings must hold the new layout before this call.
    keyboard_area_->keyboard()->update_layout(layout_name);
    // An empty loaded_for_ means that no course was loaded yet; the first refresh() will pick up
    // the layout by itself.
    if (!loaded_for_.isEmpty())
        refresh();  // another layout unlocks the letters in another order
}

// Starts from a new course whose letters follow the model and the layout, then fills it from the
// database. Needs model_ and model_code_ to be set, which refresh() does before calling.
void AdaptivePage::load_course_()
{
    const LayoutEntry& layout = layout_or_default(app_.settings().keyboard_layout());
    course_ = std::make_unique<AdaptiveCourse>(letter_order(*model_, layout));
    WordOptions options;
    options.french_spacing = model_code_ == u"fr";
    course_->set_options(options);
    const int user = app_.db().current_user_id();
    // A failed read is logged and the page goes on with course_ as it stands, so that the learner
    // can still type.
    try {
        if (!app_.db().load_adaptive(user, course_key_(), *course_)) {
            // A first visit: what the learner already typed elsewhere counts.
            for (const auto& [ch, track] : tracks_from_summary(app_.db().key_summary(user)))
                course_->set_track(ch, track);
        }
    } catch (const std::exception& e) {
        std::cout << "[adaptive] " << e.what() << std::endl;
    }
    show_options_();
    {
        const QSignalBlocker b1(target_), b2(accuracy_), b3(language_);
        target_->setValue(course_->target().cpm);
        accuracy_->setValue(course_->target().accuracy_percent);
        // findData() gives -1 for a code not in the list; the first entry, the interface language,
        // is then shown.
        language_->setCurrentIndex(std::max(0, language_->findData(app_.settings().adaptive_language())));
    }
    show_progress_();
}

// Brings the strip, the chart and the focus line up to date from the course. Called after a load,
// a change of targets and a finished text, so that the three agree.
void AdaptivePage::show_progress_()
{
    strip_->show_course(*course_);
    chart_->show_speeds(course_->text_speeds(), course_->target().cpm);
    const char32_t focus = course_->focus();
    QString line;
    auto it = course_->tracks().find(focus);
    // The order of the tests matters: the iterator is read once it is known to be valid. A last_ms
    // of 0 or less counts as not typed yet. Accuracy is rounded to a whole percent, 0.956 giving
    // 96, and a missing best time shows a dash.
    if (focus == 0 || it == course_->tracks().end() || it->second.last_ms <= 0)
        line = _("« {letter} » : pas encore tapée");
    else
        line = _("« {letter} » : dernière vitesse {last} CPM, meilleure {best} CPM, précision {accuracy} %")
                   .replace(QStringLiteral("{accuracy}"), QString::number(std::lround(it->second.accuracy() * 100)))
                   .replace(QStringLiteral("{last}"), QString::number(cpm_of_ms(it->second.last_ms)))
                   .replace(QStringLiteral("{best}"), it->second.best_ms > 0
                                                          ? QString::number(cpm_of_ms(it->second.best_ms))
                                                          : QStringLiteral("–"));
    line.replace(QStringLiteral("{letter}"), letter_text(focus));
    line += QStringLiteral(" · ");
    // The second test asks whether there is an estimate, not what it is: an estimate of 0 would
    // still be shown.
    if (course_->all_unlocked())
        line += _("Toutes les lettres sont débloquées");
    else if (const std::optional<int> left = course_->texts_to_next_letter())
        line += _("Textes avant la prochaine lettre : environ {count}")
                    .replace(QStringLiteral("{count}"), QString::number(*left));
    else
        line += _("Textes avant la prochaine lettre : pas encore estimés");
    focus_line_->setText(line);
}

void AdaptivePage::targets_changed_()
{
    // The signal also comes when a box is left unchanged; nothing is saved then.
    if (target_->value() == course_->target().cpm && accuracy_->value() == course_->target().accuracy_percent)
        return;
    course_->set_target_cpm(target_->value());
    course_->set_target_accuracy(accuracy_->value());
    save_course_();
    show_progress_();
}

void AdaptivePage::language_chosen_()
{
    const QString code = language_->currentData().toString();
    // Choosing the entry already in force sends the signal too, and must not replace the text.
    if (code == app_.settings().adaptive_language())
        return;
    app_.settings().set_adaptive_language(code);
    // Each language keeps its own course: the one of the new language comes
    // back as it was left, the other stays stored.
    loaded_for_.clear();
    // With the key cleared, refresh() reloads even when the text language stays the same, as when
    // the interface language is picked by name.
    refresh();
}

// The language is the one refresh() resolved, so following the interface language and choosing
// that same language by name share one stored course.
CourseKey AdaptivePage::course_key_() const
{
    return {model_code_, app_.settings().keyboard_layout()};
}

void AdaptivePage::show_options_()
{
    // setChecked() would otherwise send toggled, and options_changed_() would read boxes that are
    // only partly updated, save that and perhaps replace the text.
    const QSignalBlocker b1(capitals_), b2(punctuation_), b3(digits_);
    capitals_->setChecked(course_->options().capitals);
    punctuation_->setChecked(course_->options().punctuation);
    digits_->setChecked(course_->options().digits);
}

// A failed save is logged and typing goes on; the course in memory keeps its progress.
void AdaptivePage::save_course_()
{
    try {
        app_.db().save_adaptive(app_.db().current_user_id(), course_key_(), *course_);
    } catch (const std::exception& e) {
        std::cout << "[adaptive] " << e.what() << std::endl;
    }
}

void AdaptivePage::options_changed_()
{
    // Starting from the present options keeps those without a check box, such as french_spacing.
    WordOptions options = course_->options();
    options.capitals = capitals_->isChecked();
    options.punctuation = punctuation_->isChecked();
    options.digits = digits_->isChecked();
    course_->set_options(options);
    save_course_();
    // A text not begun yet follows the options at once.
    if (!exercise_->running())
        next_text();
}

// ---------------------------------------------------------------------------
// Texts

void AdaptivePage::next_text()
{
    // No generator exists before the first refresh(), so a check box toggled earlier changes no
    // text.
    if (!generator_)
        return;
    // The letters are given again for each text, as the last one may have unlocked a letter.
    generator_->set_letters(course_->unlocked());
    const char32_t focus = course_->focus();
    text_area_->set_title(_("Touche travaillée : « {letter} »").replace(QStringLiteral("{letter}"), letter_text(focus)));
    show_text_(generator_->generate(focus, TEXT_LENGTH, rng_, course_->options()));
}

// Puts the page in its typing state, undoing what finish_() hid or showed. New texts and restarts
// both come through here.
void AdaptivePage::show_text_(const QString& text)
{
    exercise_->set_text(text);
    text_area_->view()->text_changed();
    metrics_->reset();
    metrics_->show();
    text_area_->view()->redraw();
    input_->clear();
    result_->hide();
    // The finger colours as the practice page's check box last set them.
    keyboard_area_->keyboard()->set_finger_colors(app_.settings().finger_colors());
    keyboard_area_->show();
    text_area_->show_start_hint();
    input_->setFocus();
    // Focus is asked for again after 50 ms, once pending events have had time to be handled; with
    // the page as context, the timer does nothing if the page is gone.
    QTimer::singleShot(50, this, [this] { input_->setFocus(); });
}

// Runs when PracticeTyping reports the end: stores the attempt, teaches the course, refreshes the
// figures and swaps the keyboard for the result. An attempt whose result says not to store it
// skips the first two steps.
void AdaptivePage::finish_()
{
    const ExerciseResult result = *exercise_->result();
    QString store_error;
    if (result.store) {
        store_error = recorder_->store(*exercise_);
        // The course learns only from attempts that were stored, which keeps it in step with the
        // saved history.
        if (store_error.isEmpty()) {
            // Both updates to the course come before save_course_(), so that the key results and
            // the speed of one text are saved together.
            const std::optional<char32_t> unlocked = course_->record(exercise_->key_stats());
            course_->add_text_speed(result.cpm);
            save_course_();
            QString news;
            if (unlocked)
                news = _("Nouvelle lettre : {letter}").replace(QStringLiteral("{letter}"), letter_text(*unlocked));
            const QCheckBox* option = nullptr;
            switch (course_->new_option()) {
            case AdaptiveCourse::Option::Capitals: option = capitals_; break;
            case AdaptiveCourse::Option::Punctuation: option = punctuation_; break;
            case AdaptiveCourse::Option::Digits: option = digits_; break;
            case AdaptiveCourse::Option::None: break;
            }
            if (option) {
                // A new option takes the line over from a new letter when one text brings both.
                news = _("Nouvelle étape : {option}").replace(QStringLiteral("{option}"), option->text());
                // The boxes are set from the course with their signals blocked, so
                // options_changed_() does not start another text over the result.
                show_options_();
            }
            unlock_line_->setVisible(!news.isEmpty());
            unlock_line_->setText(QStringLiteral("🔓 ") + news);
        }
    }
    show_progress_();
    // The result takes the place of the keyboard and repeats the live figures.
    keyboard_area_->hide();
    metrics_->hide();
    result_->show_result(*exercise_, nullptr, {.next_text = true}, app_.current_font());
    result_->fit_width(width());
    settle_layouts(result_);
    keyboard_area_->keyboard()->reset_all();
    // The failure is told after the panel is in place, so the learner still gets the figures of
    // the text.
    if (!store_error.isEmpty())
        ask::information(this, _("Séance non enregistrée"),
                         _("La séance n'a pas pu être enregistrée : {error}")
                             .replace(QStringLiteral("{error}"), store_error));
    // Sent for each finished attempt, stored or not.
    emit attempt_finished();
}

QSize AdaptivePage::minimumSizeHint() const
{
    // The parts that fit any place decide: the result panel and the keyboard
    // adapt to the width they get, so they must not widen the window.
    return {360, header_->minimumSizeHint().height() + text_area_->minimumSizeHint().height()};
}

void AdaptivePage::resizeEvent(QResizeEvent* event)
{
    Page::resizeEvent(event);
    // isVisibleTo() tells whether the panel itself is hidden, whatever the page's own visibility,
    // so a page not on screen fits it too.
    if (result_->isVisibleTo(this))
        result_->fit_width(width());
}

bool AdaptivePage::eventFilter(QObject* watched, QEvent* event)
{
    // Enter after a text: the next one.
    if (watched == input_ && event->type() == QEvent::KeyPress && exercise_->finished()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return is the main key and Enter the one on the keypad. Returning true keeps the key
        // from the input.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            next_text();
            return true;
        }
    }
    return Page::eventFilter(watched, event);
}

void AdaptivePage::set_clock(Clock clock)
{
    // An empty function brings back steady_seconds.
    clock_ = clock ? std::move(clock) : Clock(steady_seconds);
}

// The text on screen stays. From the next one on, the same seed with the same course and options
// is meant to repeat the same texts.
void AdaptivePage::set_seed(unsigned seed)
{
    rng_.seed(seed);
}

}  // namespace clavora
