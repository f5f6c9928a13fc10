#pragma once
// Shared by the lessons page's tests: a real main window on the lessons page,
// in a temporary HOME with its own application folder, the real progress
// database and the built-in lessons.

#include "ui/lessons/lesson_selector.h"

#include "support/console_capture.h"

#include "core/database.h"
#include "core/practice/exercise.h"
#include "core/lessons/builtin_courses.h"
#include "core/lessons/lesson_manager.h"
#include "ui/cascade/cascade_game.h"
#include "ui/shell/clavora_app.h"
#include "ui/widgets/flat_button.h"
#include "ui/shell/home_page.h"
#include "ui/widgets/input_entry.h"
#include "ui/practice/practice_frame.h"
#include "ui/keyboard/virtual_keyboard.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

#include "support/comma_locale.h"


namespace clavora {

class LessonSelectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home_.isValid());
        // The application folder follows HOME; set it before the window exists.
        qputenv("HOME", home_.path().toLocal8Bit());
        qputenv("LANGUAGE", "fr");
        start_app();
        // The library's own tests list the lessons folder: the written French
        // course and the imports.
        page_->set_course(QStringLiteral("fr"));
    }

    // A main window on the lessons page, in the language of LANGUAGE.
    void start_app()
    {
        app_ = std::make_unique<ClavoraApp>();
        // A laptop-sized window, whatever the offscreen screen measures.
        app_->setWindowState(Qt::WindowNoState);
        app_->resize(1366, 768);
        app_->show();
        app_->show_page(QStringLiteral("lessons"));
        page_ = app_->page<LessonSelector>(QStringLiteral("lessons"));
        ASSERT_NE(page_, nullptr);
    }

    void TearDown() override { app_.reset(); }

    QString lessons_dir() const { return app_->lessons().lessons_dir(); }

    // Clicks the left mouse button on the middle of a flat button.
    static void click(FlatButton* button) { QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center()); }

    // Drives the practice frame's exercise clock by hand.
    void use_manual_clock()
    {
        page_->practice()->set_clock([this] { return now_; });
    }

    // Types `text` on the practice frame's input field with real key events,
    // the clock advancing `step` seconds before each key.
    void type_text(const QString& text, double step)
    {
        for (const QChar c : text) {
            now_ += step;
            type_char(c);
        }
    }

    // One key with the character `c` (QTest spells only ASCII keys; others
    // arrive as the key event a layout with that character sends).
    void type_char(QChar c)
    {
        if (c.unicode() < 0x80) {
            QTest::keyClicks(page_->practice()->input_entry(), QString(c));
            return;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(page_->practice()->input_entry(), &press);
    }

    // Types `text` so that its last key comes exactly `seconds` after its first.
    void type_text_in(const QString& text, double seconds)
    {
        const double start = now_;
        const qsizetype last = text.size() - 1;
        for (qsizetype i = 0; i <= last; ++i) {
            now_ = i == last ? start + seconds : start + seconds * double(i) / double(last);
            type_char(text[i]);
        }
        now_ += 1.0;
    }

    static QString typed_form(const Lesson& lesson)
    {
        const std::u32string cps = normalize_text(lesson.text);
        return QString::fromUcs4(cps.data(), qsizetype(cps.size()));
    }

    int row_of(const QString& file) const
    {
        for (std::size_t i = 0; i < page_->lessons.size(); ++i)
            if (page_->lessons[i].filename == file)
                return int(i);
        return -1;
    }

    QStringList home_table_texts() const
    {
        QStringList texts;
        for (const QLabel* label :
             app_->page<HomePage>(QStringLiteral("home"))->recent_frame()->findChildren<QLabel*>())
            texts << label->text();
        return texts;
    }

    QTemporaryDir home_;
    std::unique_ptr<ClavoraApp> app_;
    LessonSelector* page_ = nullptr;
    double now_ = 1000.0;
};

}  // namespace clavora
