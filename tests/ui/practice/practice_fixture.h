#pragma once
// The practice page driven through its real input path, shared by the tests of
// the page and of its parts: key events and input-method events on
// input_entry, clicks on the on-screen keyboard and the toolbar, a real
// ClavoraApp on a temporary HOME with its SQLite file.

#include "ui/practice/practice_frame.h"
#include "ui/practice/exercise_text_view.h"
#include "ui/practice/keyboard_area.h"
#include "ui/practice/practice_toolbar.h"
#include "ui/practice/result_panel.h"
#include "ui/practice/stats_toggle_bar.h"

#include "support/console_capture.h"
#include "support/ask_script.h"

#include "core/config.h"
#include "core/database.h"
#include "core/practice/exercise.h"
#include "core/lessons/lesson.h"
#include "ui/widgets/canvas.h"
#include "ui/shell/clavora_app.h"
#include "ui/widgets/flat_button.h"
#include "ui/practice/metric_bar.h"
#include "ui/keyboard/virtual_keyboard.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPaintEvent>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "support/comma_locale.h"
#include "support/unwritable_folder.h"

namespace clavora::testing {

// Calls `on_paint` whenever a widget of `window` is painted, while it lives.
class PaintProbe : public QObject {
public:
    using OnPaint = std::function<void(QWidget*, const QPaintEvent&)>;
    PaintProbe(QWidget* window, OnPaint on_paint) : window_(window), on_paint_(std::move(on_paint))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w == window_ || window_->isAncestorOf(w))
                on_paint_(w, *static_cast<QPaintEvent*>(event));
        }
        return false;
    }

private:
    QWidget* window_;
    OnPaint on_paint_;
};

class PracticeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home_.isValid());
        old_home_ = qgetenv("HOME");
        qputenv("HOME", home_.path().toLocal8Bit());
        app_ = std::make_unique<ClavoraApp>();
        host_ = std::make_unique<QWidget>();
        host_->resize(1100, 900);
        new QVBoxLayout(host_.get());
        host_->layout()->setContentsMargins(0, 0, 0, 0);
    }

    void TearDown() override
    {
        host_.reset();
        app_.reset();
        qputenv("HOME", old_home_);
    }

    PracticeFrame& make(const QString& mode, const Lesson* lesson = nullptr)
    {
        frame_ = new PracticeFrame(host_.get(), *app_, mode, lesson);
        host_->layout()->addWidget(frame_);
        host_->show();
        QApplication::setActiveWindow(host_.get());
        QApplication::processEvents();
        frame_->set_clock([this] { return now_; });
        return *frame_;
    }

    // A lesson file in the temporary folder, parsed as the library does.
    Lesson lesson(const QString& body)
    {
        return Lesson::from_content(home_.path() + QStringLiteral("/lessons/test_lesson.txt"),
                                    QStringLiteral("# Leçon 1 - Essai\n") + body);
    }

    // One key press with a given text through the input field.
    void press(const QString& text, int key = Qt::Key_unknown, Qt::KeyboardModifiers mods = {})
    {
        QKeyEvent ev(QEvent::KeyPress, key, mods, text);
        QCoreApplication::sendEvent(frame_->input_entry(), &ev);
    }

    void type(const char* ascii)
    {
        for (const char* p = ascii; *p; ++p)
            QTest::keyClick(frame_->input_entry(), *p);
    }

    void commit(const QString& text)
    {
        QInputMethodEvent ev;
        ev.setCommitString(text);
        QCoreApplication::sendEvent(frame_->input_entry(), &ev);
    }

    QString metric(const char* key) const { return frame_->metrics_bar()->value_text(QString::fromLatin1(key)); }

    const CanvasItem& char_item(std::size_t index) const
    {
        const CanvasItem* it = frame_->text_view()->canvas()->item(frame_->text_view()->text_item_at(index));
        static const CanvasItem none;
        return it ? *it : none;
    }

    // The colour each character of the text should have for the exercise's
    // state, and the colour it has on the canvas, as "index:colour" texts.
    QStringList expected_fills() const
    {
        const Exercise& ex = frame_->exercise();
        QStringList out;
        for (std::size_t i = 0; i < ex.length(); ++i) {
            // Blocked on a wrong key, the awaited character shows the error.
            const char* state = i == ex.current_pos()  ? (ex.blocked_on_error() ? "wrong" : "cursor")
                                : i > ex.current_pos() ? "pending"
                                : ex.record(i).correct ? "correct"
                                                       : "wrong";
            out << QStringLiteral("%1:%2").arg(i).arg(frame_->exercise_color(QString::fromLatin1(state)).name());
        }
        return out;
    }
    QStringList drawn_fills() const
    {
        QStringList out;
        for (std::size_t i = 0; i < frame_->exercise().length(); ++i)
            out << QStringLiteral("%1:%2").arg(i).arg(char_item(i).fill.name());
        return out;
    }

    // Runs the event loop until a whole pass paints nothing: what was changed
    // so far is on screen.
    void settle()
    {
        int paints = 0;
        PaintProbe probe(host_.get(), [&paints](QWidget*, const QPaintEvent&) { ++paints; });
        QDeadlineTimer deadline(2000);
        do {
            paints = 0;
            QApplication::processEvents();
            QApplication::processEvents();
        } while (paints > 0 && !deadline.hasExpired());
        ASSERT_EQ(paints, 0) << "the window kept repainting";
    }

    QColor key_fill(const char* ch) const
    {
        const auto items = frame_->vkb()->key_items(QString::fromUtf8(ch));
        return items ? frame_->vkb()->canvas()->item(items->tile)->fill : QColor();
    }

    void click_key(const char* ch)
    {
        const auto items = frame_->vkb()->key_items(QString::fromUtf8(ch));
        ASSERT_TRUE(items.has_value()) << ch;
        Canvas* c = frame_->vkb()->canvas();
        QTest::mouseClick(c, Qt::LeftButton, {}, c->to_widget(items->rect.center()).toPoint());
    }

    QString config_file() const { return app_->config().config_path(); }
    static QByteArray read_file(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    std::vector<FlatButton*> result_buttons() const
    {
        std::vector<FlatButton*> out;
        for (auto* b : frame_->result_panel()->findChildren<FlatButton*>())
            if (b->objectName() == u"result_button")
                out.push_back(b);
        return out;
    }

    QTemporaryDir home_;
    QByteArray old_home_;
    std::unique_ptr<ClavoraApp> app_;
    std::unique_ptr<QWidget> host_;
    PracticeFrame* frame_ = nullptr;
    double now_ = 100.0;
};

}  // namespace clavora::testing
