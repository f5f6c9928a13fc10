// The class page on a real ClavoraApp (offscreen) against the real server:
// for a teacher only, the learners of the teacher's class with the figures
// computed from their sessions, sorted by each column; a task set from the
// course and then met by a learner's session; the class report as CSV and
// PDF with the names as plain text.

#include "class_samples.h"
#include "core/database.h"
#include "core/school/class_overview.h"
#include "core/school/class_table.h"
#include "support/ask_script.h"
#include "support/pdf_tools.h"
#include "ui/school/class_page.h"
#include "ui/shell/clavora_app.h"
#include "ui/widgets/flat_button.h"

#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace clavora::school::test {
namespace {

// Runs the whole application with a temporary HOME and a teacher already signed in, and checks
// what the class page shows and exports. Each test fills a database with two_classes(), builds the
// app through teacher_app(), fixes the page's clock and only then shows the page, because the
// figures depend on the current time. Later changes are written straight to the server and appear
// after refresh(). The temporary HOME must be declared before the app, so that it outlives it: the
// local store is created below it.
class ScopedHomeDir {
public:
    // The body runs once both members are set, so the old value is saved and the folder exists
    // before HOME changes.
    ScopedHomeDir() : old_(qgetenv("HOME")) { qputenv("HOME", dir_.path().toLocal8Bit()); }
    // HOME is put back before the members are destroyed, so it does not name a folder that has
    // been removed.
    ~ScopedHomeDir() { qputenv("HOME", old_); }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QByteArray old_;
};

// The main window of a teacher signed in (the store is a home file: the
// teacher types nothing in these tests).
std::unique_ptr<ClavoraApp> teacher_app(const TestDatabase& db, const TwoClasses& c)
{
    // Copied, because the function given to the app captures them by value and so does not depend
    // on the arguments of teacher_app().
    const ServerConfig server = db.config();
    const Credentials who{c.teacher, c.teacher_password};
    return std::make_unique<ClavoraApp>(query_system_keyboard, page_table(), [server, who](ClavoraApp& app) {
        StoreSetup setup;
        setup.store = std::make_unique<Database>(app.config().data_dir());
        // This is what makes the app a teacher's: without it there is neither a class page nor a
        // button for it, as the next test shows.
        setup.teacher = std::make_unique<TeacherAccess>(TeacherAccess{server, who});
        return std::optional<StoreSetup>(std::move(setup));
    });
}

QStringList column_texts(const QTableWidget& table, ClassColumn column)
{
    QStringList out;
    // Reads the rows as they are sorted at the moment. Every cell must hold an item, even an empty
    // one, since item() returns null for a cell never filled.
    for (int r = 0; r < table.rowCount(); ++r)
        out.append(table.item(r, int(column))->text());
    return out;
}

TEST(ClassPage, ALearnerNeverSeesIt)
{
    ScopedHomeDir home;
    ClavoraApp app;
    EXPECT_EQ(app.teacher_access(), nullptr);
    EXPECT_EQ(app.nav_button(QStringLiteral("class")), nullptr);
    EXPECT_EQ(app.page(QStringLiteral("class")), nullptr);
    // Asking for a page that does not exist must do no harm and leave another page current.
    app.show_page(QStringLiteral("class"));
    EXPECT_NE(app.current_page(), QStringLiteral("class"));
}

TEST(ClassPage, TheTeachersClassWithItsFiguresSortedByEachColumn)
{
    TestDatabase db;
    const TwoClasses c = two_classes(db);
    ScopedHomeDir home;
    auto app = teacher_app(db, c);
    ASSERT_NE(app->nav_button(QStringLiteral("class")), nullptr);
    auto* page = app->page<ClassPage>(QStringLiteral("class"));
    ASSERT_NE(page, nullptr);
    // Set before the page is shown: the time of this week and the learners who stand out are
    // reckoned from this moment.
    page->set_clock(class_now);
    app->show_page(QStringLiteral("class"));
    ASSERT_EQ(page->problem(), QString());

    // Only the teacher's class, only its learners.
    ASSERT_EQ(page->class_choice()->count(), 1);
    EXPECT_EQ(page->class_choice()->itemText(0), QStringLiteral("5A"));
    // The same table is kept through sorting and refresh(), so this reference serves to the end of
    // the test.
    const QTableWidget& table = *page->table();
    ASSERT_EQ(table.rowCount(), 3);
    // Name order is the starting order; the fixed row numbers below count on it: 0 is Ann, 1 is
    // Bob, 2 is Carl.
    EXPECT_EQ(column_texts(table, ClassColumn::Name),
              (QStringList{QStringLiteral("Ann"), QStringLiteral("Bob"), QStringLiteral("Carl")}));
    EXPECT_EQ(column_texts(table, ClassColumn::Cpm),
              (QStringList{QStringLiteral("150"), QStringLiteral("—"), QStringLiteral("200")}));
    // A word is five characters: 150 / 5 = 30 and 200 / 5 = 40. Bob has no session, hence a dash
    // and not a zero.
    EXPECT_EQ(column_texts(table, ClassColumn::Wpm),
              (QStringList{QStringLiteral("30"), QStringLiteral("—"), QStringLiteral("40")}));
    EXPECT_EQ(column_texts(table, ClassColumn::Trend),
              (QStringList{QStringLiteral("↗"), QString(), QString()}));
    EXPECT_EQ(column_texts(table, ClassColumn::Week),
              (QStringList{QStringLiteral("2m"), QStringLiteral("0s"), QStringLiteral("0s")}));
    // Carl's minute counts in the total but not in the week, as his last session is ten days old.
    EXPECT_EQ(column_texts(table, ClassColumn::Total),
              (QStringList{QStringLiteral("10m"), QStringLiteral("0s"), QStringLiteral("1m")}));
    EXPECT_EQ(table.item(1, int(ClassColumn::LastSession))->text(), QStringLiteral("Jamais"));
    EXPECT_EQ(table.item(0, int(ClassColumn::WeakKeys))->text(), QStringLiteral("q z k"));
    EXPECT_EQ(table.item(0, int(ClassColumn::Reached))->text(), QStringLiteral("Leçon 3 · lettre s"));
    // Bob (never) and Carl (ten days) stand out; Ann does not.
    const QColor plain = table.item(0, 0)->background().color();
    EXPECT_EQ(table.item(1, 0)->background().color(), table.item(2, 0)->background().color());
    EXPECT_NE(table.item(1, 0)->background().color(), plain);

    // Each column sorts both ways; a learner without the figure goes below.
    const struct {
        // Below means lower than any figure, not at the bottom of the table: by Cpm Bob comes last
        // going down (200, 150, none) and first going up (none, 150, 200).
        ClassColumn column;
        Qt::SortOrder order;
        QStringList names;
    } sorts[] = {
        {ClassColumn::Name, Qt::DescendingOrder, {QStringLiteral("Carl"), QStringLiteral("Bob"), QStringLiteral("Ann")}},
        {ClassColumn::Cpm, Qt::DescendingOrder, {QStringLiteral("Carl"), QStringLiteral("Ann"), QStringLiteral("Bob")}},
        {ClassColumn::Cpm, Qt::AscendingOrder, {QStringLiteral("Bob"), QStringLiteral("Ann"), QStringLiteral("Carl")}},
        {ClassColumn::Total, Qt::DescendingOrder, {QStringLiteral("Ann"), QStringLiteral("Carl"), QStringLiteral("Bob")}},
        {ClassColumn::LastSession, Qt::DescendingOrder,
         {QStringLiteral("Ann"), QStringLiteral("Carl"), QStringLiteral("Bob")}},
        {ClassColumn::Accuracy, Qt::DescendingOrder,
         {QStringLiteral("Carl"), QStringLiteral("Ann"), QStringLiteral("Bob")}},
        {ClassColumn::Reached, Qt::AscendingOrder,
         {QStringLiteral("Bob"), QStringLiteral("Carl"), QStringLiteral("Ann")}},
    };
    // The order must follow the values and not the texts: by Total, Ann's 10m stands above Carl's
    // 1m, while as text 1m would be the greater.
    for (const auto& s : sorts) {
        // Moving the indicator sorts the table just as a click on the column's title does.
        page->table()->horizontalHeader()->setSortIndicator(int(s.column), s.order);
        EXPECT_EQ(column_texts(table, ClassColumn::Name), s.names)
            << class_column_title(s.column).toStdString() << (s.order == Qt::AscendingOrder ? " up" : " down");
    }
    // The order chosen stays when the page reads the class again.
    page->table()->horizontalHeader()->setSortIndicator(int(ClassColumn::Cpm), Qt::DescendingOrder);
    page->refresh();
    EXPECT_EQ(column_texts(table, ClassColumn::Name),
              (QStringList{QStringLiteral("Carl"), QStringLiteral("Ann"), QStringLiteral("Bob")}));
}

TEST(ClassPage, ATaskSetFromTheCourseIsMarkedOnceALearnerMeetsIt)
{
    TestDatabase db;
    const TwoClasses c = two_classes(db);
    ScopedHomeDir home;
    auto app = teacher_app(db, c);
    auto* page = app->page<ClassPage>(QStringLiteral("class"));
    page->set_clock(class_now);
    app->show_page(QStringLiteral("class"));
    // The test uses the entry at index 2, so there must be at least three lessons.
    ASSERT_GT(page->lesson_choice()->count(), 2);
    // The file behind the same entry the task is set on; Bob's sessions below must carry it to
    // count for the task.
    const QString file = page->lesson_choice()->itemData(2).toString();
    // The lesson's place in the list, then the least speed and the least accuracy.
    ASSERT_TRUE(page->set_task(2, 120, 90));
    ASSERT_EQ(page->overview().tasks.size(), 1u);
    EXPECT_EQ(page->overview().tasks[0].lesson_file, file);
    // The columns of the tasks come after the fixed ones, so the first has the index
    // CLASS_COLUMNS.
    const int task_column = CLASS_COLUMNS;
    ASSERT_EQ(page->table()->columnCount(), task_column + 1);
    EXPECT_EQ(page->table()->item(0, task_column)->text(), QString());

    // Bob types the lesson once too slowly, then well enough.
    {
        auto su = db.su();
        // 99 % is above the 90 asked, but 100 is below the 120: both limits must be met in the
        // session.
        add_session(*su, c.bob, class_now().addSecs(-120), 100, 99, 40, file, QStringLiteral("L"));
    }
    page->refresh();
    EXPECT_EQ(page->table()->item(1, task_column)->text(), QString());
    {
        auto su = db.su();
        // 130 and 92 pass both limits, so this one session meets the task.
        add_session(*su, c.bob, class_now().addSecs(-60), 130, 92, 40, file, QStringLiteral("L"));
    }
    page->refresh();
    // Makes sure row 1 is still Bob before the cells are read by row number.
    EXPECT_EQ(column_texts(*page->table(), ClassColumn::Name),
              (QStringList{QStringLiteral("Ann"), QStringLiteral("Bob"), QStringLiteral("Carl")}));
    EXPECT_EQ(page->table()->item(1, task_column)->text(), QStringLiteral("✓"));
    EXPECT_EQ(page->table()->item(0, task_column)->text(), QString());
    // One task met out of one set.
    EXPECT_EQ(page->table()->item(1, int(ClassColumn::Tasks))->text(), QStringLiteral("1/1"));

    // Removed, it is gone for the learners too.
    ASSERT_TRUE(page->remove_task(page->overview().tasks[0].id));
    EXPECT_TRUE(page->overview().tasks.empty());
    // Signed in as Bob himself, so the answer is what a learner's own account gets, not what the
    // teacher sees.
    PgConnection bob(db.config().options_text(), c.bob, QStringLiteral("bob-password"));
    EXPECT_TRUE(learner_tasks(bob, class_now()).empty());
}

TEST(ClassPage, TheClassReportHasTheNamesAsPlainText)
{
    TestDatabase db;
    const TwoClasses c = two_classes(db);
    // If this were taken for rich text, the tags would vanish and only Bob would be left.
    const QString markup = QStringLiteral("<b>Bob</b>");
    // A spreadsheet takes a cell that begins with an equals sign for a formula.
    const QString formula = QStringLiteral("=HYPERLINK(\"http://x\";\"Carl\")");
    {
        auto su = db.su();
        su->exec(QStringLiteral("UPDATE clavora.learners SET name = ? WHERE login = ?"), {markup, c.bob});
        su->exec(QStringLiteral("UPDATE clavora.learners SET name = ? WHERE login = ?"), {formula, c.carl});
    }
    ScopedHomeDir home;
    auto app = teacher_app(db, c);
    auto* page = app->page<ClassPage>(QStringLiteral("class"));
    page->set_clock(class_now);
    app->show_page(QStringLiteral("class"));
    // One task that nobody has met, so that the report has a task column to check.
    ASSERT_TRUE(page->set_task(0, 100, 90));
    EXPECT_TRUE(column_texts(*page->table(), ClassColumn::Name).contains(markup));

    const QString csv_path = home.path() + QStringLiteral("/5A.csv");
    ASSERT_TRUE(page->export_csv_to(csv_path));
    QFile csv(csv_path);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QByteArray bytes = csv.readAll();
    // The UTF-8 byte order mark, by which spreadsheets recognise the encoding; its three bytes are
    // skipped before the text is split.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // The header and three learners; the empty part after the last line break has been dropped.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Élève,Cette semaine,"))) << lines[0].toStdString();
    // Gives an empty string when no line fits, so a missing learner fails the checks below.
    auto line_of = [&](const QString& start) {
        for (const QString& l : lines)
            if (l.startsWith(start))
                return l;
        return QString();
    };
    // Ann's week and total as in the table, with the unmet task in the last column.
    EXPECT_TRUE(line_of(QStringLiteral("Ann,2m,10m,")).endsWith(QStringLiteral(",non atteint")));
    // The tags hold neither comma nor quote, so this name is written without quotes around it.
    EXPECT_FALSE(line_of(markup + u',').isEmpty());
    // The formula is defused: a quote mark before it, and the cell quoted.
    EXPECT_FALSE(line_of(QStringLiteral("\"'=HYPERLINK(\"\"http://x\"\";\"\"Carl\"\")\",")).isEmpty()) << lines.join(u'\n').toStdString();

    const QString pdf_path = home.path() + QStringLiteral("/5A.pdf");
    ASSERT_TRUE(page->export_pdf_to(pdf_path));
    // The file must be a well-formed PDF before its text is worth reading.
    EXPECT_EQ(clavora::testing::qpdf_check(pdf_path).exit_code, 0);
    const QString pdf = clavora::testing::pdf_text(pdf_path);
    EXPECT_TRUE(pdf.contains(QStringLiteral("Classe 5A"))) << pdf.toStdString();
    // The tags must appear in the extracted text as they were typed.
    EXPECT_TRUE(pdf.contains(markup)) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("Jamais"))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(page->overview().tasks[0].lesson_name)) << pdf.toStdString();

    // An unwritable place: a message, and the page keeps its figures.
    clavora::testing::AskScript answers({clavora::testing::ok(ask::Kind::Error)});
    // The folder does not exist, so the writing fails; the scripted answer closes the error
    // message, which would otherwise wait for a click.
    EXPECT_FALSE(page->export_csv_to(home.path() + QStringLiteral("/no/such/folder/5A.csv")));
    EXPECT_EQ(page->table()->rowCount(), 3);
}

}  // namespace
}  // namespace clavora::school::test
