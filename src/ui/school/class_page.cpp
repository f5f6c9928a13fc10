/*
 * Shows a teacher one class at a time and keeps the table, the task list and the exports in step
 * with one snapshot, overview_. refresh() fills the class choice, then read_class_() replaces the
 * snapshot and has fill_table_() and fill_tasks_() redraw from it; setting or removing a task
 * writes to the server and goes through read_class_() again. The exports write the snapshot as
 * last read, without asking the server. Server calls go through pg_(), and its errors end in the
 * problem line or in a message box. The constructor only builds widgets, so the page stays empty
 * until refresh() or choose_class() is called.
 */
#include "ui/school/class_page.h"

#include "core/i18n.h"
#include "core/lessons/lesson.h"
#include "core/lessons/lesson_manager.h"
#include "core/progress_transfer.h"
#include "core/school/class_table.h"
#include "core/school/pg_connection.h"
#include "ui/ask/ask.h"
#include "ui/school/class_report.h"
#include "ui/shell/clavora_app.h"
#include "ui/shell/shell_widgets.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/label_style.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace clavora {

namespace {

// Turns a literal into a key for the button's option list. The key must be Latin-1, since it is
// converted byte by byte.
QString class_option(const char* key)
{
    return QString::fromLatin1(key);
}

// The value a cell sorts by is kept apart from its text, so a formatted figure can still be
// ordered by its number.
constexpr int CLASS_SORT_ROLE = Qt::UserRole;
// The learner's login is set on the Name cell alone; code that needs it must look there, whichever
// column was clicked.
constexpr int CLASS_LOGIN_ROLE = Qt::UserRole + 1;

// Sorts by the cell's value (class_table.h), numbers as numbers, texts in
// the reader's alphabetical order.
class ClassTableItem : public QTableWidgetItem {
public:
    ClassTableItem(const QString& text, const QVariant& sort) : QTableWidgetItem(text) { setData(CLASS_SORT_ROLE, sort); }
    // Numbers are compared as numbers only when both cells hold a double: 9 comes before 10, where
    // a text comparison would put "10" first. If either value has another type, both are compared
    // as text, so a column should give all its cells the same type.
    bool operator<(const QTableWidgetItem& other) const override
    {
        const QVariant a = data(CLASS_SORT_ROLE);
        const QVariant b = other.data(CLASS_SORT_ROLE);
        if (a.typeId() == QMetaType::Double && b.typeId() == QMetaType::Double)
            return a.toDouble() < b.toDouble();
        return QString::localeAwareCompare(a.toString(), b.toString()) < 0;
    }
};

}  // namespace

// The clock defaults to the system's. The three build steps add to the same column, so their order
// is the order on screen from top to bottom.
ClassPage::ClassPage(QWidget* main_area, ClavoraApp& app)
    : Page(main_area, app), now_([] { return QDateTime::currentDateTime(); })
{
    const QColor bg = app.colors()["bg"];
    paint_widget(this, bg, app.colors()["text"]);
    setObjectName(QStringLiteral("class_page"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(40, 20, 40, 15);
    column->setSpacing(8);
    build_header_(column);
    build_tasks_(column);
    build_table_(column);
}

// Defined here, where pg_connection.h is included, because destroying the unique_ptr needs the
// complete PgConnection type.
ClassPage::~ClassPage() = default;

void ClassPage::build_header_(QVBoxLayout* column)
{
    const QColor bg = app_.colors()["bg"];
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    auto* title = make_label(this, _("Classe"), app_.ui_font(22, true), app_.colors()["text"], bg);
    row->addWidget(title);
    classes_ = new QComboBox(this);
    classes_->setObjectName(QStringLiteral("class_choice"));
    classes_->setAccessibleName(_("Classe"));
    classes_->setFont(app_.ui_font(12));
    classes_->setMinimumContentsLength(8);
    // Clearing and refilling the list also changes the current index. filling_ keeps those changes
    // from reading a class each time; refresh() does one read at the end instead.
    connect(classes_, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_)
            read_class_();
    });
    row->addWidget(classes_);
    row->addStretch(1);
    // The lambda captures by reference, which holds because it is called only inside this
    // function. The command is passed by value and handed to the button, which outlives the call.
    auto button = [&](const char* name, const QString& text, auto command) {
        auto* b = new FlatButton(this, {{class_option("text"), text},
                                        {class_option("font"), QVariant::fromValue(app_.ui_font(11))},
                                        {class_option("bg"), colour_option(app_.colors()["surface2"])},
                                        {class_option("fg"), colour_option(app_.colors()["text"])},
                                        {class_option("activebackground"), colour_option(app_.colors()["surface2"].darker(125))},
                                        {class_option("padx"), 12},
                                        {class_option("pady"), 6},
                                        {class_option("cursor"), int(Qt::PointingHandCursor)}});
        b->setObjectName(QString::fromLatin1(name));
        b->set_command(command);
        row->addWidget(b);
    };
    button("class_export_csv", _("📑 Tableau CSV"), [this] { ask_export_csv_(); });
    button("class_export_pdf", _("📄 Rapport PDF"), [this] { ask_export_pdf_(); });
    column->addLayout(row);

    problem_ = make_label(this, {}, app_.ui_font(11), app_.colors()["error"], bg);
    problem_->setObjectName(QStringLiteral("class_problem"));
    // The message can carry the server's own words, so it is shown as plain text and anything
    // resembling markup stays visible as written.
    problem_->setTextFormat(Qt::PlainText);
    problem_->setWordWrap(true);
    problem_->hide();
    column->addWidget(problem_);
}

void ClassPage::build_tasks_(QVBoxLayout* column)
{
    const QColor surface = app_.colors()["surface"];
    auto* box = make_frame(this, surface);
    box->setObjectName(QStringLiteral("class_tasks"));
    auto* lay = new QVBoxLayout(box);
    lay->setContentsMargins(12, 8, 12, 8);
    lay->setSpacing(4);
    lay->addWidget(make_label(box, _("Travail de la semaine"), app_.ui_font(12, true), app_.colors()["accent2"], surface));
    task_lines_ = new QVBoxLayout;
    task_lines_->setSpacing(2);
    lay->addLayout(task_lines_);

    auto* form = new QHBoxLayout;
    form->setSpacing(8);
    lessons_ = new QComboBox(box);
    lessons_->setObjectName(QStringLiteral("class_task_lesson"));
    lessons_->setAccessibleName(_("Leçon"));
    // The file name travels as item data beside the displayed name, and set_task() reads both back
    // by index. The list is filled once, for the interface language at the time the page is built.
    for (const Lesson& l : app_.lessons().get_course(interface_language()))
        lessons_->addItem(l.name, l.filename);
    form->addWidget(lessons_, 1);
    // Adds a label and a spin box to the form and returns the box, so that its value can be read
    // when the task is given. The label doubles as the accessible name.
    auto spin = [&](const char* name, const QString& label, int low, int high, int value, const QString& suffix) {
        form->addWidget(make_label(box, label, app_.ui_font(11), app_.colors()["text"], surface));
        auto* s = new QSpinBox(box);
        s->setObjectName(QString::fromLatin1(name));
        s->setAccessibleName(label);
        s->setRange(low, high);
        s->setValue(value);
        s->setSuffix(suffix);
        s->setStyleSheet(QStringLiteral("QSpinBox { background: %1; color: %2; border: 1px solid %3; padding: 2px; }")
                             .arg(app_.colors()["surface2"].name(), app_.colors()["text"].name(),
                                  app_.colors()["border"].name()));
        form->addWidget(s);
        return s;
    };
    target_cpm_ = spin("class_task_cpm", _("Vitesse visée"), 0, 1000, 150, QStringLiteral(" CPM"));
    target_accuracy_ = spin("class_task_accuracy", _("Précision visée"), 0, 100, 95, QStringLiteral(" %"));
    auto* give = new FlatButton(box, {{class_option("text"), _("Donner ce travail")},
                                      {class_option("font"), QVariant::fromValue(app_.ui_font(11, true))},
                                      {class_option("bg"), colour_option(app_.colors()["accent"])},
                                      {class_option("fg"), colour_option(app_.colors()["on_accent"])},
                                      {class_option("activebackground"), colour_option(app_.colors()["accent"].darker(120))},
                                      {class_option("padx"), 12},
                                      {class_option("pady"), 6},
                                      {class_option("cursor"), int(Qt::PointingHandCursor)}});
    give->setObjectName(QStringLiteral("class_task_add"));
    give->set_command([this] { add_task_from_form_(); });
    form->addWidget(give);
    lay->addLayout(form);
    column->addWidget(box);
}

void ClassPage::build_table_(QVBoxLayout* column)
{
    table_ = new QTableWidget(this);
    table_->setObjectName(QStringLiteral("class_table"));
    table_->setAccessibleName(_("Élèves de la classe"));
    table_->setFont(app_.ui_font(10));
    table_->horizontalHeader()->setFont(app_.ui_font(10, true));
    const Palette& colors = app_.colors();
    // The colours are passed in one arg() call, so each number is a position in that list: %2 and
    // %3 are used in two rules each, and so is %6. Adding a colour in the middle shifts the ones
    // after it.
    table_->setStyleSheet(QStringLiteral("QTableWidget { background: %1; color: %2; gridline-color: %3; border: none; }"
                                         "QTableWidget::item:selected { background: %4; color: %5; }"
                                         "QHeaderView::section { background: %6; color: %2; border: none; "
                                         "border-right: 1px solid %3; padding: 4px 6px; }"
                                         "QTableCornerButton::section { background: %6; border: none; }")
                              .arg(colors["surface"].name(), colors["text"].name(), colors["border"].name(),
                                   colors["accent"].name(), colors["on_accent"].name(), colors["surface2"].name()));
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setSortingEnabled(true);
    // Set while the table still has no columns. The header remembers it, and fill_table_() reads
    // it back, so the first fill comes out in alphabetical order of names.
    table_->horizontalHeader()->setSortIndicator(int(school::ClassColumn::Name), Qt::AscendingOrder);
    // The row is the one on screen after sorting. Items move with their row, so the Name cell
    // found there belongs to the learner that was chosen, and it holds both the login and the name
    // to emit.
    connect(table_, &QTableWidget::cellActivated, this, [this](int row, int) {
        const QTableWidgetItem* item = table_->item(row, int(school::ClassColumn::Name));
        if (item)
            emit learner_chosen(item->data(CLASS_LOGIN_ROLE).toString(), item->text());
    });
    // Forwards a single click to the activation signal, so mouse and keyboard share the handler
    // above.
    connect(table_, &QTableWidget::cellClicked, table_, &QTableWidget::cellActivated);
    column->addWidget(table_, 1);
    legend_ = make_label(this, _("Sur fond orangé : aucune séance depuis une semaine ou plus."), app_.ui_font(10),
                         app_.colors()["text_dim"], app_.colors()["bg"]);
    column->addWidget(legend_);
}

// Replaces the clock without reading anything; the new time counts from the next read, fill or
// export. The function must not be empty, since it is called unchecked.
void ClassPage::set_clock(Now now)
{
    now_ = std::move(now);
}

// Returns a live connection, opening one when there is none or the last one has died. The
// reference lasts only until a later call replaces the connection, so callers fetch it afresh for
// each operation. Opening can throw PgError, which is why callers call it inside their try block.
school::PgConnection& ClassPage::pg_()
{
    if (!pg_connection_ || !pg_connection_->alive()) {
        // Drops the dead connection first, so that if the steps below throw, the next call starts
        // again from none.
        pg_connection_.reset();
        const school::TeacherAccess* access = app_.teacher_access();
        // Uses the same exception type as a server failure, so a missing teacher sign-in reaches
        // the user by the callers' existing error handling.
        if (!access)
            throw school::PgError(school::PgFault::NotAllowed, _("Cette page est réservée aux enseignants."));
        pg_connection_ = std::make_unique<school::PgConnection>(
            access->server.options_text(), access->credentials.login, access->credentials.password);
    }
    return *pg_connection_;
}

void ClassPage::show_problem_(const QString& text)
{
    problem_->setText(text);
    problem_->setVisible(!text.isEmpty());
}

QString ClassPage::problem() const
{
    return problem_->isVisible() ? problem_->text() : QString();
}

void ClassPage::refresh()
{
    try {
        // Read before the list is touched: if the server fails here, the class choice and the
        // table keep what they showed, and only the problem line changes.
        const std::vector<QString> names = school::teacher_classes(pg_());
        // Taken before clear(), which would empty it. With "5B" chosen and a new list of "5A",
        // "5B", findText() below gives 1 and the choice is kept; if "5B" is gone it gives -1 and
        // the first class is taken.
        const QString chosen = classes_->currentText();
        filling_ = true;
        classes_->clear();
        for (const QString& n : names)
            classes_->addItem(n);
        const int at = classes_->findText(chosen);
        classes_->setCurrentIndex(at >= 0 ? at : 0);
        filling_ = false;
        // read_class_() returns at once when no class is chosen, so the old figures have to be
        // emptied here.
        if (names.empty()) {
            overview_ = {};
            fill_table_();
            fill_tasks_();
            show_problem_(_("Aucune classe ne vous est confiée sur ce serveur."));
            return;
        }
    } catch (const school::PgError& e) {
        filling_ = false;
        show_problem_(_("Le serveur de l'école n'a pas répondu : {reason}").replace(QStringLiteral("{reason}"),
                                                                                   e.message()));
        return;
    }
    read_class_();
}

// Ends in one read of a class whatever the name. Choosing a different index reads through the
// change signal; the index already current emits nothing, so it is read directly. An unknown name
// leaves the choice alone and reads the current class again.
void ClassPage::choose_class(const QString& name)
{
    const int at = classes_->findText(name);
    if (at >= 0 && at != classes_->currentIndex())
        classes_->setCurrentIndex(at);  // reads it
    else
        read_class_();
}

// Replaces the snapshot and redraws both views from it. With no class chosen it returns without
// touching them.
void ClassPage::read_class_()
{
    const QString name = classes_->currentText();
    if (name.isEmpty())
        return;
    try {
        overview_ = school::read_class(pg_(), name, now_());
        show_problem_({});
    } catch (const school::PgError& e) {
        // Emptied on failure so that the figures of the previously read class do not stay under
        // the name of the one now chosen.
        overview_ = {};
        show_problem_(_("Le serveur de l'école n'a pas répondu : {reason}").replace(QStringLiteral("{reason}"),
                                                                                   e.message()));
    }
    fill_table_();
    fill_tasks_();
}

// Rebuilds the whole table from overview_, with the fixed columns first and one column per task
// after them. Relies on each learner's tasks_met having an entry for every task, in the same
// order.
void ClassPage::fill_table_()
{
    // The teacher's sort choice is saved before the rebuild and applied again at the end.
    const int sorted_by = table_->horizontalHeader()->sortIndicatorSection();
    const Qt::SortOrder order = table_->horizontalHeader()->sortIndicatorOrder();
    // With sorting on, setting a cell in the sorted column could move its row at once, and the
    // remaining cells of that learner would land in another row.
    table_->setSortingEnabled(false);
    table_->clear();
    const int task_count = int(overview_.tasks.size());
    table_->setColumnCount(school::CLASS_COLUMNS + task_count);
    table_->setRowCount(int(overview_.learners.size()));
    QStringList titles;
    for (int c = 0; c < school::CLASS_COLUMNS; ++c)
        titles.append(school::class_column_title(school::ClassColumn(c)));
    for (const school::ClassTask& t : overview_.tasks)
        titles.append(QStringLiteral("✓ ") + t.lesson_name);
    table_->setHorizontalHeaderLabels(titles);
    const QDateTime now = now_();
    QColor idle_bg = app_.colors()["warning"];
    idle_bg.setAlpha(60);
    for (int r = 0; r < int(overview_.learners.size()); ++r) {
        const school::ClassLearner& l = overview_.learners[std::size_t(r)];
        const bool idle = l.idle(now);
        for (int c = 0; c < school::CLASS_COLUMNS + task_count; ++c) {
            ClassTableItem* item = nullptr;
            if (c < school::CLASS_COLUMNS) {
                const school::ClassCell cell = school::class_cell(l, school::ClassColumn(c), overview_.tasks.size());
                item = new ClassTableItem(cell.text, cell.sort);
            } else {
                const bool met = l.tasks_met[std::size_t(c - school::CLASS_COLUMNS)];
                // Stored as doubles so that the column sorts numerically: in ascending order,
                // learners who have not met the task come first.
                item = new ClassTableItem(met ? QStringLiteral("✓") : QString(), met ? 1.0 : 0.0);
                item->setToolTip(met ? _("Travail atteint") : _("Travail pas encore atteint"));
            }
            // Must stay on the same column that the activation handler reads.
            if (c == int(school::ClassColumn::Name))
                item->setData(CLASS_LOGIN_ROLE, l.login);
            // Comes after the task tooltip on purpose of order: for an idle learner this tooltip
            // replaces it on the task cells too.
            if (idle) {
                item->setBackground(idle_bg);
                item->setToolTip(_("Aucune séance depuis une semaine ou plus"));
            }
            // Columns up to Name, and Reached, keep the default alignment; the others, task
            // columns included, are centred.
            if (c > int(school::ClassColumn::Name) && c != int(school::ClassColumn::Reached))
                item->setTextAlignment(Qt::AlignCenter);
            table_->setItem(r, c, item);
        }
    }
    table_->setSortingEnabled(true);
    // The number of task columns can shrink between reads. If the table was sorted by its second
    // task column and only one task remains, that index is past the end and column 0 is used, in
    // the same direction.
    table_->sortItems(sorted_by >= 0 && sorted_by < table_->columnCount() ? sorted_by : 0, order);
}

void ClassPage::fill_tasks_()
{
    // Taking an item out of the layout does not delete its widget, so both are deleted, the widget
    // first because it is reached through the item. The loop ends when takeAt() returns null.
    while (QLayoutItem* item = task_lines_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QColor surface = app_.colors()["surface"];
    if (overview_.tasks.empty()) {
        task_lines_->addWidget(make_label(this, _("Aucun travail donné cette semaine."), app_.ui_font(11),
                                          app_.colors()["text_dim"], surface));
        return;
    }
    for (std::size_t t = 0; t < overview_.tasks.size(); ++t) {
        // Counts the learners who met task t: with 3 of 24 the line reads 3 out of 24.
        int met = 0;
        for (const school::ClassLearner& l : overview_.learners)
            met += l.tasks_met[t] ? 1 : 0;
        auto* row = make_frame(this, surface);
        auto* lay = new QHBoxLayout(row);
        lay->setContentsMargins(0, 0, 0, 0);
        auto* line = make_label(row,
                                _("{task} : atteint par {met} sur {count}")
                                    .replace(QStringLiteral("{task}"), school::task_text(overview_.tasks[t]))
                                    .replace(QStringLiteral("{met}"), QString::number(met))
                                    .replace(QStringLiteral("{count}"), QString::number(overview_.learners.size())),
                                app_.ui_font(11), app_.colors()["text"], surface);
        line->setTextFormat(Qt::PlainText);
        line->setObjectName(QStringLiteral("class_task_line"));
        lay->addWidget(line, 1);
        // Copied, because overview_ may have been replaced by the time the button is pressed and
        // the queued call runs.
        const QString id = overview_.tasks[t].id;
        // Queued: removing reads the class again, which deletes this button.
        auto* remove = new FlatButton(row, _("Retirer"), [this, id] {
            QTimer::singleShot(0, this, [this, id] { remove_task(id); });
        });
        remove->setObjectName(QStringLiteral("class_task_remove"));
        lay->addWidget(remove);
        task_lines_->addWidget(row);
    }
}

// Returns false without a message when the index is outside the list or no class is chosen; a
// server error shows one. After a successful write the class is read again to show the task. True
// means the task was stored, even if that second read fails and fills the problem line.
bool ClassPage::set_task(int lesson_index, int target_cpm, double target_accuracy)
{
    if (lesson_index < 0 || lesson_index >= lessons_->count() || classes_->currentText().isEmpty())
        return false;
    school::ClassTask task;
    task.class_name = classes_->currentText();
    task.lesson_file = lessons_->itemData(lesson_index).toString();
    task.lesson_name = lessons_->itemText(lesson_index);
    task.target_cpm = target_cpm;
    task.target_accuracy = target_accuracy;
    // The week comes from the page's clock, so a fixed clock also decides which week the task
    // belongs to.
    task.week_start = school::week_start_of(now_().date());
    try {
        school::add_class_task(pg_(), task);
    } catch (const school::PgError& e) {
        ask::error(window(), _("Travail non donné"), e.message());
        return false;
    }
    read_class_();
    return true;
}

// The class name is taken from the snapshot rather than from the class choice, so that it matches
// the reading the task's id came from.
bool ClassPage::remove_task(const QString& id)
{
    try {
        school::remove_class_task(pg_(), overview_.class_name, id);
    } catch (const school::PgError& e) {
        ask::error(window(), _("Travail non retiré"), e.message());
        return false;
    }
    read_class_();
    return true;
}

// The result can be ignored because set_task() reports server errors itself.
void ClassPage::add_task_from_form_()
{
    set_task(lessons_->currentIndex(), target_cpm_->value(), target_accuracy_->value());
}

bool ClassPage::export_csv_to(const QString& path)
{
    try {
        // The separator is worked out from the user's setting and the system's locale, not the
        // interface language.
        school::write_class_csv(path, overview_, csv_separator_from(app_.settings().csv_separator(), QLocale::system()));
    } catch (const std::exception& e) {
        ask::error(window(), _("Échec de l'export"), QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

bool ClassPage::export_pdf_to(const QString& path)
{
    // Building the PDF and saving it can both throw, so both are inside the try and end in the
    // same message.
    try {
        write_class_report(path, overview_, now_());
    } catch (const std::exception& e) {
        ask::error(window(), _("Échec de l'export"), QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

void ClassPage::ask_export_csv_()
{
    // Both values go into one arg() call, so a percent sign in the class name is not taken for a
    // placeholder. Class "5B" on 3 March 2025 gives Clavora_5B_20250303.csv in the home folder.
    const QString proposed = QDir::home().filePath(QStringLiteral("Clavora_%1_%2.csv")
                                                       .arg(overview_.class_name,
                                                            now_().date().toString(QStringLiteral("yyyyMMdd"))));
    const QString path =
        ask::save_file(window(), {_("Exporter la classe"), proposed, {}, {QStringLiteral("CSV (*.csv)")}, {}});
    // An empty path means that no file was chosen, so nothing is written.
    if (!path.isEmpty())
        export_csv_to(path);
}

// Works as the CSV export does, with the class name and date in the proposed file name.
void ClassPage::ask_export_pdf_()
{
    const QString proposed = QDir::home().filePath(QStringLiteral("Clavora_%1_%2.pdf")
                                                       .arg(overview_.class_name,
                                                            now_().date().toString(QStringLiteral("yyyyMMdd"))));
    const QString path = ask::save_file(
        window(), {_("Rapport de la classe"), proposed, {}, {QStringLiteral("PDF (*.pdf)")}, QStringLiteral("pdf")});
    if (!path.isEmpty())
        export_pdf_to(path);
}

}  // namespace clavora
