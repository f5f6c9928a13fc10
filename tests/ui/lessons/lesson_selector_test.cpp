// The lessons page inside a real main window: the list, its marks and
// information, launching and typing a lesson, the library it reads.
#include "lesson_selector_test_support.h"

namespace clavora {
namespace {

// On a fresh start no progress is stored, so each row carries "○" and the figures line reads
// "Jamais joué". The expected order comes from get_all(), which ties the rows to the library's own
// sorting rather than to names repeated here.
TEST_F(LessonSelectorTest, ListsTheLibraryInOrderAndSelectsTheFirstLesson)
{
    const std::vector<Lesson> expected = app_->lessons().get_all();
    // Both counts are asserted before the loop, since expected[i] would run past the end if the
    // library returned fewer than ten lessons.
    ASSERT_EQ(expected.size(), 10u);
    ASSERT_EQ(page_->listbox()->count(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(page_->row_text(i), QStringLiteral("  ○  ") + expected[std::size_t(i)].name) << i;

    ASSERT_TRUE(page_->selected_lesson.has_value());
    EXPECT_EQ(page_->selected_lesson->filename, expected[0].filename);
    EXPECT_EQ(page_->listbox()->currentRow(), 0);
    EXPECT_EQ(page_->info_name()->text(), expected[0].name);
    EXPECT_EQ(page_->info_desc()->text(), expected[0].description);
    EXPECT_EQ(page_->info_stats()->text(), QStringLiteral("%1 caractères • Jamais joué").arg(expected[0].char_count));
}

// Selecting and launching are separate steps: a new current row updates selected_lesson and the
// information box, while the practice frame keeps its title and has no lesson until something
// launches one.
TEST_F(LessonSelectorTest, SelectingShowsInformationWithoutLoading)
{
    const QString title_before = page_->practice()->lesson_title_lbl()->text();
    page_->listbox()->setCurrentRow(3);
    ASSERT_TRUE(page_->selected_lesson.has_value());
    EXPECT_EQ(page_->selected_lesson->filename, page_->lessons[3].filename);
    EXPECT_EQ(page_->info_name()->text(), page_->lessons[3].name);
    EXPECT_EQ(page_->practice()->lesson_title_lbl()->text(), title_before);
    EXPECT_EQ(page_->practice()->lesson(), nullptr);
}

// Follows one attempt through every place that must know of it: start button, practice frame,
// typed text, result panel, list mark, stored progress and session, home page, then back to the
// lessons page.
TEST_F(LessonSelectorTest, FullRoadOfOneLessonAttempt)
{
    use_manual_clock();
    // Row 1 rather than row 0, so that a selection falling back to the first row on a refresh or a
    // page change would show in the currentRow() checks below.
    page_->listbox()->setCurrentRow(1);
    // A copy, because selected_lesson belongs to the page and the later comparisons need the
    // lesson as it was at launch.
    const Lesson lesson = *page_->selected_lesson;
    click(page_->start_button());

    ASSERT_NE(page_->practice()->lesson(), nullptr);
    EXPECT_EQ(page_->practice()->lesson()->filename, lesson.filename);
    EXPECT_EQ(page_->practice()->lesson_title_lbl()->text(), lesson.name);
    // The launch puts the focus in the input field, so the learner can type without another click.
    EXPECT_EQ(app_->focusWidget(), page_->practice()->input_entry());
    EXPECT_EQ(app_->current_page(), QStringLiteral("lessons"));

    // The finished attempt shows in the list and the information at once.
    type_text(typed_form(lesson), 0.05);
    EXPECT_TRUE(page_->practice()->result_panel()->isVisibleTo(page_->practice()));
    // No refresh() is called before this check: finishing the attempt has to update the row by
    // itself, and without moving the selection.
    EXPECT_EQ(page_->row_text(1), QStringLiteral("  ✅  ") + lesson.name);
    EXPECT_EQ(page_->listbox()->currentRow(), 1);
    EXPECT_TRUE(page_->info_stats()->text().endsWith(QStringLiteral("•  1 essai(s)")));

    const auto progress = app_->db().get_lesson_progress(lesson.filename);
    ASSERT_TRUE(progress.has_value());
    EXPECT_EQ(progress->attempts, 1);
    const std::vector<SessionRow> sessions = app_->db().get_recent_sessions(5);
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0].lesson_name, lesson.name);
    EXPECT_EQ(sessions[0].lesson_file, lesson.filename);
    // typed_form() gives the text as it has to be typed, so an attempt without a mistake is stored
    // as exactly 100 %.
    EXPECT_DOUBLE_EQ(sessions[0].accuracy, 100.0);

    app_->show_page(QStringLiteral("home"));
    EXPECT_TRUE(home_table_texts().contains(lesson.name));

    // Coming back, the selection is still the lesson of the practice pane.
    app_->show_page(QStringLiteral("lessons"));
    EXPECT_EQ(page_->row_text(1), QStringLiteral("  ✅  ") + lesson.name);
    EXPECT_EQ(page_->listbox()->currentRow(), 1);
    EXPECT_EQ(page_->selected_lesson->filename, lesson.filename);
    EXPECT_TRUE(page_->info_stats()->text().startsWith(QStringLiteral("Meilleur : ")));
    EXPECT_TRUE(page_->info_stats()->text().endsWith(QStringLiteral("•  1 essai(s)")));
    // The practice frame kept its lesson and finished attempt across the visit.
    EXPECT_EQ(page_->practice()->lesson()->filename, lesson.filename);
}

// The limit is strict: an attempt of 2.0 s still shows its result panel but stores nothing, one of
// 2.1 s is stored and turns the mark to "✅".
TEST_F(LessonSelectorTest, OnlyAttemptsLongerThanTwoSecondsChangeTheMark)
{
    use_manual_clock();
    const Lesson lesson = page_->lessons[0];
    const QString text = typed_form(lesson);
    struct Case {
        double seconds;
        bool stored;
    };
    // The attempt that must not be stored comes first. Both use the same lesson and the same
    // database, so progress left by the 2.1 s case would make the 2.0 s case find a record.
    for (const Case c : {Case{2.0, false}, Case{2.1, true}}) {
        SCOPED_TRACE(c.seconds);
        page_->refresh();
        click(page_->start_button());
        type_text_in(text, c.seconds);
        ASSERT_TRUE(page_->practice()->result_panel()->isVisibleTo(page_->practice()));
        EXPECT_EQ(app_->db().get_lesson_progress(lesson.filename).has_value(), c.stored);

        // Reads the marks again from the database, so the row and the figures line below show what
        // was stored and not only what the page displayed at the end of the attempt.
        page_->refresh();
        if (c.stored) {
            EXPECT_EQ(page_->row_text(0), QStringLiteral("  ✅  ") + lesson.name);
            EXPECT_TRUE(page_->info_stats()->text().startsWith(QStringLiteral("Meilleur : ")));
        } else {
            EXPECT_EQ(page_->row_text(0), QStringLiteral("  ○  ") + lesson.name);
            EXPECT_EQ(page_->info_stats()->text(),
                      QStringLiteral("%1 caractères • Jamais joué").arg(lesson.char_count));
        }
    }
}

// The mark depends on the best accuracy stored for the lesson: under 90 it is "▶", from 90 on it
// is "✅", and a later, worse attempt does not take the "✅" away.
TEST_F(LessonSelectorTest, MarksFollowTheStoredProgress)
{
    const Lesson lesson = page_->lessons[2];
    // Stores a session directly, without typing, then refreshes and returns the text of the
    // lesson's row. Only the accuracy varies, and the sessions add up from one call to the next,
    // so the order of the calls matters.
    auto attempt = [&](double accuracy) {
        app_->db().save_session(lesson.name, lesson.filename, 150, 30, accuracy, 3, 30.0, 100, QStringLiteral("AZERTY"));
        page_->refresh();
        return page_->row_text(2);
    };
    EXPECT_EQ(attempt(85.0), QStringLiteral("  ▶  ") + lesson.name);
    EXPECT_EQ(attempt(89.9), QStringLiteral("  ▶  ") + lesson.name);
    // 89.9 just above and 90.0 here enclose the limit: 90 itself already counts as done.
    EXPECT_EQ(attempt(90.0), QStringLiteral("  ✅  ") + lesson.name);
    // 40.0 alone would give "▶", but the 90.0 stored before it is still the best.
    EXPECT_EQ(attempt(40.0), QStringLiteral("  ✅  ") + lesson.name);
    // Other lessons are untouched.
    EXPECT_EQ(page_->row_text(1), QStringLiteral("  ○  ") + page_->lessons[1].name);
}

// The best session is the second of three, so neither the first nor the latest would give the
// expected line. 96.34 is shown with one decimal, as 96.3, and the count covers all three
// attempts.
TEST_F(LessonSelectorTest, BestResultLine)
{
    const Lesson lesson = page_->lessons[4];
    // The second figure is a fifth of the first in whole numbers: 250 gives 50, 312 gives 62 and
    // 200 gives 40.
    for (const auto& [cpm, acc] : {std::pair{250, 80.0}, std::pair{312, 96.34}, std::pair{200, 91.0}})
        app_->db().save_session(lesson.name, lesson.filename, cpm, cpm / 5, acc, 2, 40.0, 200, QStringLiteral("AZERTY"));
    page_->refresh();
    // The information box describes the selected lesson only, so row 4 has to be current before
    // its line can be read.
    page_->listbox()->setCurrentRow(4);
    EXPECT_EQ(page_->info_stats()->text(), QStringLiteral("Meilleur : 312 CPM  •  96.3%  •  3 essai(s)"));
}

TEST_F(LessonSelectorTest, DoubleClickSelectsAndLaunches)
{
    QListWidget* list = page_->listbox();
    // visualItemRect() answers in viewport coordinates, which is why the clicks below are sent to
    // list->viewport() and not to the list itself.
    const QRect row = list->visualItemRect(list->item(5));
    ASSERT_TRUE(row.isValid());
    // Row 5 is not selected beforehand: the one double click has to select the lesson, load it and
    // move the focus to the input field.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());

    ASSERT_TRUE(page_->selected_lesson.has_value());
    EXPECT_EQ(page_->selected_lesson->filename, page_->lessons[5].filename);
    EXPECT_EQ(page_->info_name()->text(), page_->lessons[5].name);
    ASSERT_NE(page_->practice()->lesson(), nullptr);
    EXPECT_EQ(page_->practice()->lesson()->filename, page_->lessons[5].filename);
    EXPECT_EQ(app_->focusWidget(), page_->practice()->input_entry());

    // A double click with another button launches nothing.
    const QRect other = list->visualItemRect(list->item(7));
    QTest::mouseDClick(list->viewport(), Qt::RightButton, {}, other.center());
    // The practice frame still holds the lesson of row 5, so the right button on row 7 did not
    // replace it.
    EXPECT_EQ(page_->practice()->lesson()->filename, page_->lessons[5].filename);
}

// The list treats letters in two ways. Before a launch they stay with the list and load nothing;
// once a lesson is loaded, they are passed on to the exercise even while the list has the focus.
TEST_F(LessonSelectorTest, ReturnLaunchesTheSelectedRowAndTypingInTheListReachesTheExercise)
{
    QListWidget* list = page_->listbox();
    list->setFocus();
    list->setCurrentRow(3);
    // Before any launch, letters are the list's own business.
    QTest::keyClick(list, Qt::Key_F);
    EXPECT_EQ(page_->practice()->lesson(), nullptr);

    // Set again because a letter typed in a Qt item view starts its keyboard search, which can
    // move the current row.
    list->setCurrentRow(3);
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_NE(page_->practice()->lesson(), nullptr);
    EXPECT_EQ(page_->practice()->lesson()->filename, page_->lessons[3].filename);
    EXPECT_EQ(app_->focusWidget(), page_->practice()->input_entry());

    // The learner clicks the list, then types: the keys go to the exercise.
    list->setFocus();
    // Two characters are enough: the position must be exactly 2 with no error, which shows that
    // each key arrived once and in order.
    const QString first = typed_form(page_->lessons[3]).left(2);
    QTest::keyClicks(list, first);
    EXPECT_EQ(page_->practice()->exercise().current_pos(), 2u);
    EXPECT_EQ(page_->practice()->exercise().errors(), 0);
    // Had the list also handled the letters, its keyboard search could have left row 3.
    EXPECT_EQ(list->currentRow(), 3);
}

TEST_F(LessonSelectorTest, NextLessonButtonLoadsTheFollowingLessonOfTheList)
{
    use_manual_clock();
    // With ten lessons this is 9, so the test starts on row 8, goes to row 9 through the button
    // and finds nothing after it.
    const int last = int(page_->lessons.size()) - 1;
    // Searches the result panel afresh at each call, since the answer changes from one finished
    // attempt to the next. findChildren() returns hidden widgets too, so a null result means that
    // the panel has no such button, not that it is merely out of sight. The end of the text is
    // compared because something may stand before the words.
    auto next_button = [&]() -> FlatButton* {
        for (FlatButton* b : page_->practice()->result_panel()->findChildren<FlatButton*>())
            if (b->text().endsWith(QStringLiteral("Leçon suivante")))
                return b;
        return nullptr;
    };
    page_->listbox()->setCurrentRow(last - 1);
    click(page_->start_button());
    type_text(typed_form(page_->lessons[std::size_t(last - 1)]), 0.05);
    FlatButton* next = next_button();
    ASSERT_NE(next, nullptr);
    click(next);
    ASSERT_NE(page_->practice()->lesson(), nullptr);
    EXPECT_EQ(page_->practice()->lesson()->filename, page_->lessons[std::size_t(last)].filename);
    EXPECT_EQ(page_->listbox()->currentRow(), last);
    // Loading the next lesson closes the result of the previous one and gives the focus back to
    // the input field, so typing can go on at once.
    EXPECT_FALSE(page_->practice()->result_panel()->isVisibleTo(page_->practice()));
    EXPECT_EQ(app_->focusWidget(), page_->practice()->input_entry());

    // The last lesson of the list has no next one.
    type_text(typed_form(page_->lessons[std::size_t(last)]), 0.05);
    ASSERT_TRUE(page_->practice()->result_panel()->isVisibleTo(page_->practice()));
    EXPECT_EQ(next_button(), nullptr);
}

// Fills the information box with long German texts, then checks at several window widths that each
// label is high enough for its wrapped text, stays inside the box and starts below the label
// before it.
TEST_F(LessonSelectorTest, InformationBoxGrowsWithItsTextWithoutOverlapInGerman)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString source = outside.filePath(QStringLiteral("lang.txt"));
    QString description;
    // The phrase has 46 characters: four copies give 184, a fifth gives 230, and the cut below
    // brings the description to exactly 200.
    while (description.size() < 200)
        description += QStringLiteral("Fingerübungen für die Grundreihe mit Umlauten ");
    description = description.left(200);
    {
        // The block ends the life of the QFile, which flushes and closes it before import_txt()
        // reads the same path. The other tests that write a file in a block of its own rely on
        // this too.
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The title is one very long compound word, which offers the label few places to wrap.
        f.write((QStringLiteral("# Leçon 0 - Donaudampfschifffahrtsgesellschaftskapitänsmütze und Übungen\n"
                                "# Description : ")
                 + description + QStringLiteral("\nasdf jklö\n"))
                    .toUtf8());
    }
    app_->lessons().import_txt(source);
    const std::vector<Lesson> all = app_->lessons().get_all();
    // A reference into `all`, so that vector has to stay alive and unchanged for as long as
    // `imported` is used.
    const Lesson& imported =
        *std::find_if(all.begin(), all.end(), [](const Lesson& l) { return l.filename == u"lang.txt"; });
    app_->db().save_session(imported.name, imported.filename, 312, 62, 96.34, 3, 40.0, 200, QStringLiteral("AZERTY"));
    page_->refresh();
    page_->listbox()->setCurrentRow(row_of(QStringLiteral("lang.txt")));
    // The German figures line is the longest of the nine languages.
    page_->info_stats()->setText(QStringLiteral("Bestleistung: 312 ZPM  •  96.3%  •  3 Versuch(e)"));
    for (const int width : {1024, 1366, 1920}) {
        SCOPED_TRACE(width);
        app_->resize(width, 768);
        // Twice, because handling the resize can post further layout events, and the geometry is
        // read only once these are done too.
        QApplication::processEvents();
        QApplication::processEvents();
        const QWidget* box = page_->info_name()->parentWidget();
        // A default QRect is null, which exempts the first label from the comparison with a
        // previous one.
        QRect previous;
        for (const QLabel* label : {page_->info_name(), page_->info_desc(), page_->info_stats()}) {
            const QRect r = label->geometry();
            // Each label has the height its wrapped text needs, inside the box,
            // and below the previous one.
            EXPECT_GE(
                r.height() - label->contentsMargins().top() - label->contentsMargins().bottom(),
                label->heightForWidth(r.width()) - label->contentsMargins().top() - label->contentsMargins().bottom());
            EXPECT_TRUE(box->rect().contains(r));
            if (!previous.isNull()) {
                // QRect::bottom() is top + height - 1: a label at 10 with a height of 20 ends at
                // 29, so one placed directly below starts at 30 and passes.
                EXPECT_GE(r.top(), previous.bottom());
            }
            previous = r;
        }
        // 200 characters take several lines in a pane of about 300 px.
        EXPECT_GT(page_->info_desc()->height(), 3 * page_->info_desc()->fontMetrics().height());
    }
}

TEST_F(LessonSelectorTest, ImportedLessonTakesItsSortedPlace)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString source = outside.filePath(QStringLiteral("extra.txt"));
    {
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Same suggested order as "Rangée haute", sorted after it by name.
        f.write("# Leçon 3 - Révision\n# Description : En plus\nazer tyui\n");
    }
    // Row 8 lies below the place where the new lesson goes in, so keeping the selection on the
    // same lesson means moving it to row 9.
    page_->listbox()->setCurrentRow(8);
    app_->lessons().import_txt(source);
    page_->refresh();

    ASSERT_EQ(page_->listbox()->count(), 11);
    const int row = row_of(QStringLiteral("extra.txt"));
    // Rows count from 0: "Rangée haute", with the same order 3, is at row 2, and "Révision"
    // follows it at row 3.
    EXPECT_EQ(row, 3);
    EXPECT_EQ(page_->lessons[2].name, QStringLiteral("Rangée haute"));
    EXPECT_EQ(page_->row_text(row), QStringLiteral("  ○  Révision"));
    // The selection stays on the lesson it was on, one row further down now.
    EXPECT_EQ(page_->listbox()->currentRow(), 9);
    EXPECT_EQ(page_->selected_lesson->filename, page_->lessons[9].filename);
}

// On a French or German desktop the C library writes "96,3".

TEST_F(LessonSelectorTest, BestResultKeepsItsDecimalPointUnderACommaLocale)
{
    // Stays in force until the end of the test, so both the storing and the formatting run under
    // the comma locale. The assertion below fails when no such locale is installed, as the test
    // would then show nothing.
    const test::CommaLocale comma;
    ASSERT_TRUE(comma.active()) << "fr_FR.UTF-8 / de_DE.UTF-8 missing: run scripts/install-deps.sh";
    const Lesson lesson = page_->lessons[0];
    app_->db().save_session(lesson.name, lesson.filename, 312, 62, 96.34, 2, 40.0, 200, QStringLiteral("AZERTY"));
    page_->refresh();
    EXPECT_EQ(page_->info_stats()->text(), QStringLiteral("Meilleur : 312 CPM  •  96.3%  •  1 essai(s)"));
}

// A named pipe froze the page for good, a link to /dev/zero was read until
// memory ran out, a huge file cost a gigabyte: all are left out, and the rest
// is listed. (A hang is caught by the alarm rather than by the test runner.)

TEST_F(LessonSelectorTest, PipesDevicesAndOversizedFilesAreLeftOut)
{
    const QDir dir(lessons_dir());
    // Opening a pipe for reading blocks until someone opens it for writing, and nobody does here.
    // The name must therefore be ruled out before the file is opened in the ordinary way.
    ASSERT_EQ(mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe.txt"))).constData(), 0644), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), dir.filePath(QStringLiteral("zero.txt"))));
    QFile big(dir.filePath(QStringLiteral("big.txt")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write("# Leçon 0 - Trop grande\n");
    // The heading is already in the file, so this makes it larger than the limit by the length of
    // that heading.
    big.write(QByteArray(MAX_LESSON_BYTES, 'a'));
    // Closed by hand because `big` lives until the end of the test, and data still buffered would
    // leave the file shorter than intended during the refresh.
    big.close();

    ::alarm(20);
    clavora::testing::capture_stdout();
    page_->refresh();
    const std::string console = clavora::testing::captured_stdout();
    ::alarm(0);
    EXPECT_EQ(page_->listbox()->count(), 10);
    // The whole output is compared: the oversized file gets one message, while the pipe and the
    // device link are passed over silently.
    EXPECT_EQ(console, "[lessons] skipped big.txt: larger than 2 MB\n");
}

// Names and descriptions are the learner's text, shown as written.

TEST_F(LessonSelectorTest, ALessonNamedWithMarkupIsShownAsWritten)
{
    QFile f(QDir(lessons_dir()).filePath(QStringLiteral("markup.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The bytes \xc3\xa7 are "ç" in UTF-8; the escape ends there because "o" is not a hexadecimal
    // digit. Order 0 puts the lesson on row 0. The description holds both an entity and a tag,
    // either of which would look different if read as rich text.
    f.write("# Le\xc3\xa7on 0 - Balises <b> et <i>\n# Description : &lt;b&gt; <u>gras</u>\nabc\n");
    f.close();
    page_->refresh();
    EXPECT_EQ(page_->row_text(0), QStringLiteral("  ○  Balises <b> et <i>"));
    // Needed because a refresh keeps the selection on the lesson it was on, which the new file has
    // pushed down to row 1.
    page_->listbox()->setCurrentRow(0);
    EXPECT_EQ(page_->info_name()->text(), QStringLiteral("Balises <b> et <i>"));
    EXPECT_EQ(page_->info_desc()->text(), QStringLiteral("&lt;b&gt; <u>gras</u>"));
    for (QLabel* label : {page_->info_name(), page_->info_desc(), page_->info_stats()})
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
}

// A symbolic link can be created without its target existing, so the folder lists a name that
// cannot be opened. The other ten lessons and the selection must not suffer from it.
TEST_F(LessonSelectorTest, UnreadableLessonFileIsLeftOut)
{
    // A lesson whose file cannot be opened (a link to nothing).
    ASSERT_TRUE(QFile::link(home_.filePath(QStringLiteral("missing.txt")),
                            QDir(lessons_dir()).filePath(QStringLiteral("broken.txt"))));
    page_->refresh();
    EXPECT_EQ(page_->listbox()->count(), 10);
    EXPECT_EQ(row_of(QStringLiteral("broken.txt")), -1);
    EXPECT_EQ(page_->listbox()->currentRow(), 0);
}

TEST_F(LessonSelectorTest, EmptyLessonsFolderGivesAnEmptyPageThatLaunchesNothing)
{
    QDir dir(lessons_dir());
    // entryList() returns a finished list of names, so removing files during the loop does not
    // disturb it. QDir::Files leaves subfolders alone.
    for (const QString& name : dir.entryList(QDir::Files))
        ASSERT_TRUE(dir.remove(name));
    page_->refresh();

    EXPECT_EQ(page_->listbox()->count(), 0);
    EXPECT_TRUE(page_->lessons.empty());
    EXPECT_FALSE(page_->selected_lesson.has_value());
    EXPECT_TRUE(page_->info_name()->text().isEmpty());
    EXPECT_TRUE(page_->info_desc()->text().isEmpty());
    EXPECT_TRUE(page_->info_stats()->text().isEmpty());

    // With no lesson selected the start button must do nothing: no lesson reaches the practice
    // frame and the page stays the same.
    click(page_->start_button());
    EXPECT_EQ(page_->practice()->lesson(), nullptr);
    EXPECT_EQ(app_->current_page(), QStringLiteral("lessons"));
}

TEST_F(LessonSelectorTest, DamagedProgressDatabaseStillListsTheLessons)
{
    {
        // Overwrites the file while the application is running, so the refresh below meets 4096
        // bytes that are no database. Lessons come from their own files and must still be listed
        // and launched, with the marks falling back to "○".
        QFile db(app_->db().path());
        ASSERT_TRUE(db.open(QIODevice::WriteOnly | QIODevice::Truncate));
        db.write(QByteArray(4096, 'x'));
    }
    page_->refresh();
    ASSERT_EQ(page_->listbox()->count(), 10);
    EXPECT_EQ(page_->row_text(0), QStringLiteral("  ○  ") + page_->lessons[0].name);
    EXPECT_EQ(page_->info_name()->text(), page_->lessons[0].name);
    click(page_->start_button());
    ASSERT_NE(page_->practice()->lesson(), nullptr);
    EXPECT_EQ(page_->practice()->lesson()->filename, page_->lessons[0].filename);
}

TEST_F(LessonSelectorTest, KeyboardLayoutReachesThePracticeFrame)
{
    page_->update_layout(QStringLiteral("DVORAK"));
    EXPECT_EQ(page_->practice()->vkb()->layout_name(), QStringLiteral("DVORAK"));
}

// The course offered first is the interface language's on the keyboard in
// use: made for that layout, it follows the layout setting; the written
// courses stay in the selector; progress stays with each file.
TEST_F(LessonSelectorTest, CourseForTheKeyboardInUseComesFirstAndFollowsTheLayout)
{
    // Each case pairs an interface language with a layout and gives the course code expected from
    // the two. The two French cases differ only in layout, and their first rows name different
    // keys: "f j" on AZERTY, "e t" on BÉPO.
    const struct {
        const char* language;
        const char* layout;
        const char* course;
        const char* first_row;
    } cases[] = {
        {"fr", "AZERTY", "fr-azerty", "  ○  Rangée de base : f j"},
        {"fr", "BÉPO", "fr-bepo", "  ○  Rangée de base : e t"},
        {"en", "DVORAK", "en-dvorak", "  ○  Home row: u h"},
        {"de", "QWERTZ", "de-qwertz", "  ○  Grundreihe: f j"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.course);
        // The layout chosen in the settings, then a new start.
        app_.reset();
        // Set between the end of the old application and the start of the new one, since the
        // interface language is taken up at start.
        qputenv("LANGUAGE", c.language);
        start_app();
        app_->on_keyboard_change(QString::fromUtf8(c.layout));
        // The second start shows that the layout was stored: the new application is told nothing
        // and has to find the course from its settings.
        app_.reset();
        start_app();
        EXPECT_EQ(page_->course(), QString::fromLatin1(c.course));
        QComboBox* box = page_->course_box();
        ASSERT_EQ(box->count(), 10);
        EXPECT_EQ(box->currentIndex(), 0);
        EXPECT_EQ(box->itemData(0).toString(), QString::fromLatin1(c.course));
        EXPECT_EQ(box->itemData(1).toString(), QString::fromLatin1(c.language));  // its written course next
        ASSERT_FALSE(page_->lessons.empty());
        EXPECT_EQ(page_->row_text(0).toStdString(), c.first_row);
        // The files of a keyboard course lie in a subfolder of the lessons folder named after the
        // course code.
        EXPECT_TRUE(QFileInfo::exists(lessons_dir() + u'/' + QString::fromLatin1(c.course) + u'/'
                                      + page_->lessons[0].filename));
    }
    // The environment belongs to the whole process, so French is put back for the tests that run
    // after this one.
    qputenv("LANGUAGE", "fr");
}

TEST_F(LessonSelectorTest, ChangingTheLayoutOffersItsCourseAndKeepsTheProgress)
{
    app_->on_keyboard_change(QStringLiteral("AZERTY"));
    page_->set_course(QStringLiteral("fr-azerty"));
    ASSERT_EQ(page_->course(), QStringLiteral("fr-azerty"));
    EXPECT_EQ(page_->course_box()->itemText(0), QStringLiteral("Pour votre clavier AZERTY"));

    // The first lesson typed through the input field is stored without error.
    use_manual_clock();
    page_->listbox()->setCurrentRow(0);
    click(page_->start_button());
    // A copy, because the practice frame's lesson is reached through a pointer and is compared
    // with the stored session later.
    const Lesson lesson = *page_->practice()->lesson();
    ASSERT_EQ(lesson.filename, QStringLiteral("fr-azerty-01.txt"));
    type_text(typed_form(lesson), 0.2);
    const std::vector<SessionRow> sessions = app_->db().get_recent_sessions(5);
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0].lesson_file, QStringLiteral("fr-azerty-01.txt"));
    EXPECT_EQ(sessions[0].errors, 0);
    EXPECT_EQ(page_->row_text(0), QStringLiteral("  ✅  Rangée de base : f j"));

    // BÉPO in the settings: its course is offered at once, from its own files.
    app_->on_keyboard_change(QStringLiteral("BÉPO"));
    // The page was on the course of the old layout, so it moves to that of the new one without
    // set_course() being called.
    EXPECT_EQ(page_->course(), QStringLiteral("fr-bepo"));
    EXPECT_EQ(page_->course_box()->itemText(0), QStringLiteral("Pour votre clavier BÉPO"));
    EXPECT_EQ(page_->row_text(0), QStringLiteral("  ○  Rangée de base : e t"));
    EXPECT_EQ(page_->practice()->vkb()->layout_name(), QStringLiteral("BÉPO"));

    // A written course chosen by hand stays chosen when the layout changes.
    page_->set_course(QStringLiteral("de"));
    app_->on_keyboard_change(QStringLiteral("DVORAK"));
    EXPECT_EQ(page_->course(), QStringLiteral("de"));
    // The first entry of the box still follows the layout although the page stays on "de". Its
    // language is that of the interface, French, not that of the chosen course.
    EXPECT_EQ(page_->course_box()->itemData(0).toString(), QStringLiteral("fr-dvorak"));

    // Back on AZERTY, the progress is where it was.
    app_->on_keyboard_change(QStringLiteral("AZERTY"));
    // The page is still on "de", and a layout change does not leave a written course, so the
    // keyboard course has to be chosen again.
    page_->set_course(QStringLiteral("fr-azerty"));
    EXPECT_EQ(page_->row_text(0), QStringLiteral("  ✅  Rangée de base : f j"));
    EXPECT_EQ(app_->db().get_recent_sessions(5).size(), 1u);
    // A code naming no course gives the first one.
    page_->set_course(QStringLiteral("xx"));
    // The fallback is the first entry of the box, which is the AZERTY course again since the
    // layout went back.
    EXPECT_EQ(page_->course(), QStringLiteral("fr-azerty"));
}

// The written courses stay offered, each with its own marks.
TEST_F(LessonSelectorTest, WrittenCoursesStayOfferedWithTheirOwnMarks)
{
    QComboBox* box = page_->course_box();
    // Placed in the lessons folder itself, not in a course's subfolder, and still listed with the
    // Spanish course chosen below.
    QFile imported(lessons_dir() + QStringLiteral("/mine.txt"));
    ASSERT_TRUE(imported.open(QIODevice::WriteOnly));
    imported.write("# Leçon 3 - Meine eigene\nhallo");
    imported.close();
    // The entry is found by the course code kept as its data, so the test does not depend on its
    // position. Changing the index switches the course as a choice in the box would.
    box->setCurrentIndex(box->findData(QStringLiteral("es")));
    EXPECT_EQ(page_->course(), QStringLiteral("es"));
    EXPECT_EQ(box->itemText(box->currentIndex()), QStringLiteral("Español · QWERTY-ES"));
    // The ten lessons of the course and the imported one.
    ASSERT_EQ(page_->lessons.size(), 11u);
    EXPECT_EQ(page_->lessons[0].filename, QString::fromUtf8(COURSE_ES[0].filename));
    EXPECT_EQ(page_->row_text(0), QStringLiteral("  ○  Fila guía: índices"));
    EXPECT_EQ(page_->lessons[3].filename, QStringLiteral("mine.txt"));  // sorted in by its order
    page_->set_course(QStringLiteral("fr"));
    // set_course() moves the box as well. The written French course is entry 1 because entry 0 is
    // kept for the course of the keyboard in use.
    EXPECT_EQ(box->currentIndex(), 1);
    EXPECT_EQ(page_->lessons[0].filename, QStringLiteral("01_rangee_base_index.txt"));
}

}  // namespace
}  // namespace clavora
