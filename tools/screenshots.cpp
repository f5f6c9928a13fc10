// Renders every page of the main window to PNG files, on the offscreen platform
// and with a temporary HOME (the real application folder is never touched).
// Usage: screenshots [output-folder]   (default: ./screenshots)
#include "core/database.h"
#include "core/progress_store.h"
#include "core/i18n.h"
#include "support/gif_writer.h"
#include "ui/ask/ask.h"
#include "ui/adaptive/adaptive_page.h"
#include "ui/animation/animation_window.h"
#include "core/practice/exercise.h"
#include "ui/cascade/cascade_game.h"
#include "ui/cascade/level_banner.h"
#include "ui/shell/clavora_app.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/input_entry.h"
#include "ui/lessons/lesson_selector.h"
#include "ui/keyboard/virtual_keyboard.h"
#include "ui/practice/practice_frame.h"
#include "ui/profiles/profile_dialog.h"
#include "ui/reports/pdf_name_dialog.h"
#include "ui/settings/practice_config_dialog.h"
#include "ui/settings/settings_page.h"

#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QKeyEvent>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

void settle()
{
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QTest::qWait(20);
    }
}

// One key typing `text` on `target`: QTest spells only ASCII keys; any other
// character arrives as the key event a layout with that character sends.
void type_key(QWidget* target, const QString& text)
{
    if (text.size() == 1 && text[0].unicode() < 0x80) {
        QTest::keyClicks(target, text);
        return;
    }
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &release);
}

bool save(QWidget& window, const QDir& out, const QString& name)
{
    settle();
    const QString path = out.filePath(name + QStringLiteral(".png"));
    if (!window.grab().save(path, "PNG")) {
        std::fprintf(stderr, "screenshots: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// A few sessions so that the home page shows its table.
void record_sample_sessions(clavora::ProgressStore& db)
{
    struct Sample {
        const char* lesson;
        int cpm;
        double accuracy;
        double seconds;
    };
    const Sample samples[] = {
        {"Rangée de base — index", 112, 91.4, 75.2},
        {"Rangée de base complète", 134, 95.0, 150.5},
        {"Rangée du haut", 98, 87.25, 3725.0},
    };
    for (const Sample& s : samples)
        db.save_session(QString::fromUtf8(s.lesson), QStringLiteral("sample.txt"), s.cpm, s.cpm / 5, s.accuracy, 3,
                        s.seconds, int(s.seconds * s.cpm / 60), QStringLiteral("AZERTY"));
}

// Fifty sessions over seven weeks for the statistics page, with a speed that
// climbs and an accuracy that wavers, and two more learners for the profiles page.
void record_history(clavora::ProgressStore& db)
{
    const QDateTime start(QDate(2026, 10, 1), QTime(18, 30));
    static const char* const lessons[] = {"Rangée de base — index", "Rangée de base complète", "Rangée du haut",
                                          "Rangée du bas", "Chiffres et symboles"};
    for (int i = 0; i < 47; ++i) {
        db.set_clock([start, i] { return start.addSecs(i * 3600LL * 23 + (i % 3) * 1200); });
        const int cpm = 95 + i * 2 + (i * 37 % 23) - 11;
        const double accuracy = 88.0 + (i * 53 % 100) / 10.0 - (i % 7 == 3 ? 9.5 : 0.0);
        db.save_session(QString::fromUtf8(lessons[i % 5]), QStringLiteral("sample%1.txt").arg(i % 5), cpm, cpm / 5,
                        std::min(accuracy, 99.5), i % 6, 60.0 + i * 7 % 240, cpm * 2, QStringLiteral("AZERTY"));
    }
    db.set_clock({});
    const struct {
        const char* name;
        int sessions;
        int cpm;
    } learners[] = {{"Camille", 12, 160}, {"Yanis", 4, 85}};
    for (const auto& learner : learners) {
        const int id = db.create_user(QString::fromUtf8(learner.name));
        db.set_current_user(id, QString::fromUtf8(learner.name));
        for (int i = 0; i < learner.sessions; ++i)
            db.save_session(QString::fromUtf8(lessons[i % 5]), QStringLiteral("sample%1.txt").arg(i % 5),
                            learner.cpm + i * 3, (learner.cpm + i * 3) / 5, 90.0 + i % 8, 2, 95.0, 300,
                            QStringLiteral("QWERTY"));
    }
    db.set_current_user(clavora::Database::DEFAULT_USER_ID, QString::fromUtf8(clavora::Database::DEFAULT_USER_NAME));
}

// Types the word the Cascade game aims at, whole or its first `letters`.
void type_target(clavora::CascadeGame& game, clavora::InputEntry& input, int letters = -1)
{
    const int target = game.state().target_index();
    if (target < 0)
        return;
    const QString text = game.state().words().at(std::size_t(target)).text;
    QTest::keyClicks(&input, letters < 0 ? text : text.left(letters));
}

// A small animated GIF for the overlay: a smiling ball bouncing on a
// transparent background.
QString write_sample_gif(const QDir& folder)
{
    clavora::testing::GifRecipe recipe;
    recipe.width = 160;
    recipe.height = 160;
    recipe.palette = {0xfffacc15u, 0xff1a1a2eu, 0xffe94560u, 0xff000000u};
    recipe.transparent = 3;
    for (int f = 0; f < 8; ++f) {
        clavora::testing::GifFrame frame{std::vector<std::uint8_t>(160 * 160, 3), 8, true};
        const int cy = 100 - int(40 * std::abs(std::sin(f * 3.14159 / 8)));
        for (int y = 0; y < 160; ++y) {
            for (int x = 0; x < 160; ++x) {
                const int dx = x - 80, dy = y - cy, d2 = dx * dx + dy * dy;
                std::uint8_t c = 3;
                if (d2 <= 50 * 50)
                    c = d2 >= 46 * 46 ? 1 : 0;
                if ((dx + 18) * (dx + 18) + (dy + 12) * (dy + 12) <= 36
                    || (dx - 18) * (dx - 18) + (dy + 12) * (dy + 12) <= 36)
                    c = 1;  // eyes
                if (dy > 8 && dy < 24 && d2 <= 30 * 30 && d2 >= 24 * 24)
                    c = 2;  // smile
                frame.pixels[std::size_t(y * 160 + x)] = c;
            }
        }
        recipe.frames.push_back(std::move(frame));
    }
    const QString path = folder.filePath(QStringLiteral("balle.gif"));
    clavora::testing::write_bytes(path, clavora::testing::make_gif(recipe));
    return path;
}

void click_named(QWidget& parent, const char* name)
{
    if (auto* b = parent.findChild<clavora::FlatButton*>(QString::fromLatin1(name)))
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    if (!home.isValid()) {
        std::fprintf(stderr, "screenshots: no temporary folder\n");
        return 1;
    }
    qputenv("HOME", home.path().toLocal8Bit());
    // The adaptive texts of a known seed: two runs draw the same pictures.
    if (qEnvironmentVariableIsEmpty("CLAVORA_ADAPTIVE_SEED"))
        qputenv("CLAVORA_ADAPTIVE_SEED", "7");

    QApplication qapp(argc, argv);
    const QString out_path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    QDir out(out_path);
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "screenshots: cannot create %s\n", qPrintable(out_path));
        return 1;
    }

    clavora::Startup startup = clavora::run_startup();
    if (!startup.app) {
        std::fprintf(stderr, "screenshots: start-up failed: %s\n", qPrintable(startup.error));
        return 1;
    }
    clavora::ClavoraApp& app = *startup.app;
    app.setWindowState(Qt::WindowNoState);
    app.resize(1366, 768);
    app.show();

    bool ok = save(app, out, QStringLiteral("00_home_empty"));
    app.show_page(QStringLiteral("stats"));
    ok = save(app, out, QStringLiteral("00_stats_empty")) && ok;
    app.show_page(QStringLiteral("home"));
    // The start-up profile question has passed (one profile then).
    (void)QTest::qWaitFor([&] { return !app.profile_question_pending(); }, 2000);
    record_history(app.db());
    record_sample_sessions(app.db());

    // Every page at the screen sizes learners have: a small netbook, the
    // common laptop and a full-HD desktop.
    const QSize sizes[] = {{1024, 600}, {1366, 768}, {1920, 1080}};
    for (const QSize& size : sizes) {
        app.resize(size);
        const QString tag = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        auto shot = [&](int index, const QString& what) {
            ok =
                save(app, out, QStringLiteral("%1_%2_%3").arg(tag).arg(index, 2, 10, QLatin1Char('0')).arg(what)) && ok;
        };
        int index = 1;
        for (const clavora::PageEntry& entry : clavora::page_table()) {
            app.show_page(QString::fromLatin1(entry.key));
            shot(index++, QString::fromLatin1(entry.key));
        }

        // The settings page scrolled to its end, the exercise appearance
        // dialog and the question before clearing the progress.
        app.show_page(QStringLiteral("settings"));
        if (auto* settings = app.page<clavora::SettingsPage>(QStringLiteral("settings"))) {
            QScrollBar* bar = settings->scroll_area()->verticalScrollBar();
            bar->setValue(bar->maximum());
            shot(index++, QStringLiteral("settings_end"));
            bar->setValue(0);
            clavora::PracticeConfigDialog dialog(&app, app);
            dialog.show();
            ok = save(dialog, out,
                      QStringLiteral("%1_%2_exercise_dialog").arg(tag).arg(index++, 2, 10, QLatin1Char('0')))
                 && ok;
            const std::unique_ptr<QMessageBox> question = clavora::ask::make_box(
                &app, {clavora::ask::Kind::YesNo, clavora::_("Confirmation"),
                       QStringLiteral("⚠️  ")
                           + clavora::_("Voulez-vous vraiment effacer TOUTES les données de progression ?\n\n"
                                        "Cette action est irréversible."),
                       clavora::ask::Tone::Warning});
            question->show();
            ok = save(*question, out,
                      QStringLiteral("%1_%2_clear_question").arg(tag).arg(index++, 2, 10, QLatin1Char('0')))
                 && ok;
            question->hide();
        }

        // The profile chooser of the start-up and the PDF report's name question.
        {
            clavora::ProfileDialog chooser(&app, app, true);
            chooser.show();
            ok = save(chooser, out,
                      QStringLiteral("%1_%2_profile_chooser").arg(tag).arg(index++, 2, 10, QLatin1Char('0')))
                 && ok;
            chooser.hide();
            clavora::PdfNameDialog pdf_name(&app, app);
            pdf_name.show();
            ok = save(pdf_name, out, QStringLiteral("%1_%2_pdf_name").arg(tag).arg(index++, 2, 10, QLatin1Char('0')))
                 && ok;
            pdf_name.hide();
        }

        // The lessons page mid-lesson: the second lesson launched, a few keys
        // typed with one mistake; then typed to the end (the result panel).
        app.show_page(QStringLiteral("lessons"));
        if (auto* lessons = app.page<clavora::LessonSelector>(QStringLiteral("lessons"));
            lessons && lessons->listbox()->count() > 1) {
            lessons->listbox()->setCurrentRow(1);
            QTest::mouseClick(lessons->start_button(), Qt::LeftButton, {}, lessons->start_button()->rect().center());
            const std::u32string text = lessons->practice()->exercise().text();
            QString keys = QString::fromUcs4(text.data(), qsizetype(std::min<std::size_t>(text.size(), 9)));
            if (keys.size() > 2)
                keys[2] = keys[2] == u'x' ? u'y' : u'x';  // the mistake
            // A quarter of a second per key, so that the metric bar shows a speed.
            auto now = std::make_shared<double>(0.0);
            lessons->practice()->set_clock([now] { return *now; });
            for (const QChar c : keys) {
                *now += 0.25;
                type_key(lessons->practice()->input_entry(), QString(c));
            }
            shot(index++, QStringLiteral("lessons_mid_lesson"));
            for (std::size_t i = lessons->practice()->exercise().current_pos(); i < text.size(); ++i) {
                *now += 0.25;
                type_key(lessons->practice()->input_entry(), QString::fromUcs4(&text[i], 1));
            }
            shot(index++, QStringLiteral("lessons_result"));
        }

        // The free page half-typed: right and wrong characters, the cursor, the
        // pending text, the metric bar and the keyboard with its next-key
        // outline; then typed to the end.
        app.show_page(QStringLiteral("free"));
        if (auto* free = app.page<clavora::PracticeFrame>(QStringLiteral("free"))) {
            // The default text from its start, typed by a steady typist: a key
            // every quarter of a second, the tenth one a slip.
            (void)QTest::qWaitFor([&] { return free->exercise().length() > 0; }, 2000);
            free->restart();
            auto now = std::make_shared<double>(0.0);
            free->set_clock([now] { return *now; });
            const std::u32string text = free->exercise().text();
            const std::size_t keys = std::min<std::size_t>(text.size() / 2, 64);
            for (std::size_t i = 0; i < keys; ++i) {
                *now += 0.25;
                if (i + 1 == keys) {
                    // The metric bar's clock ticks every half second: it shows
                    // the time of the last key; then only that key flashes.
                    QTest::qWait(600);
                    free->vkb()->reset_all();
                }
                const char32_t ch = i == 9 ? U'x' : text[i];
                type_key(free->input_entry(), QString::fromUcs4(&ch, 1));
            }
            free->redraw();
            shot(index++, QStringLiteral("free_half_typed"));
            for (std::size_t i = free->exercise().current_pos(); i < text.size(); ++i)
                type_key(free->input_entry(), QString::fromUcs4(&text[i], 1));
            shot(index++, QStringLiteral("free_result"));
        }

        // The adaptive training after a text typed to its end.
        app.show_page(QStringLiteral("adaptive"));
        if (auto* adaptive = app.page<clavora::AdaptivePage>(QStringLiteral("adaptive"))) {
            // Typed by the same steady typist: a key every quarter of a second.
            auto now = std::make_shared<double>(0.0);
            adaptive->set_clock([now] { return *now; });
            const std::u32string text = adaptive->exercise().text();
            for (std::size_t i = adaptive->exercise().current_pos(); i < text.size(); ++i) {
                *now += 0.25;
                type_key(adaptive->input_entry(), QString::fromUcs4(&text[i], 1));
            }
            shot(index++, QStringLiteral("adaptive_result"));
            adaptive->next_text();
        }

        // The congratulation overlay: each drawn animation part-way, and a GIF.
        {
            const struct {
                const char* key;
                const char* name;
                int frame;
            } anims[] = {{"Feu d'artifice", "fireworks", 40},
                         {"Fleur qui s'ouvre", "flower", 75},
                         {"Chat amoureux", "cat", 33},
                         {"Tortue applaudit", "turtle", 30},
                         {"Étoiles filantes", "stars", 60}};
            for (const auto& a : anims) {
                auto* overlay = new clavora::AnimationWindow(&app, app, QString::fromUtf8(a.key), 4);
                overlay->play_to(a.frame);
                shot(index++, QStringLiteral("congrats_%1").arg(QLatin1String(a.name)));
                overlay->close_overlay();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
            auto* overlay = new clavora::AnimationWindow(&app, app, write_sample_gif(QDir(home.path())), 4);
            overlay->play_to(3);
            shot(index++, QStringLiteral("congrats_gif"));
            overlay->close_overlay();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }

        // Cascade, replayed on a hand-driven clock: level 1 mid-game with a
        // word half typed and a caught word's effect; level 5 in the Christmas
        // season; the banner of a level-up; the game-over panel.
        app.show_page(QStringLiteral("cascade"));
        if (auto* game = app.page<clavora::CascadeGame>(QStringLiteral("cascade"))) {
            auto* input = game->findChild<clavora::InputEntry*>(QStringLiteral("cascade_input"));
            auto now = std::make_shared<double>(0.0);
            game->set_clock([now] { return *now; });
            game->set_manual_time(true);
            auto play = [&](int level, const QDate& day, std::uint32_t seed) {
                game->set_seed(seed);
                game->set_today([day] { return day; });
                click_named(*game, qPrintable(QStringLiteral("cascade_level_%1").arg(level)));
                click_named(*game, "cascade_start");
            };
            shot(index++, QStringLiteral("cascade_splash"));
            game->set_lesson(clavora::Lesson::from_content(
                QStringLiteral("/x/nature.txt"),
                QString::fromUtf8(
                    "# Nature\nLe soleil brille sur la forêt, les oiseaux chantent et la rivière coule.")));
            play(1, QDate(2026, 6, 1), 3);
            game->advance(8200);
            type_target(*game, *input);
            game->advance(33 * 9);
            type_target(*game, *input, 2);
            game->advance(33);
            shot(index++, QStringLiteral("cascade_level1"));
            click_named(*game, "cascade_stop");
            click_named(*game, "cascade_replay");

            game->set_lesson(clavora::Lesson::from_content(
                QStringLiteral("/x/fable.txt"),
                QString::fromUtf8("# Fable\nMaître corbeau, sur un arbre perché, tenait en son bec un "
                                  "fromage. Maître renard, par l'odeur alléché, lui tint à peu près ce langage.")));
            play(5, QDate(2026, 12, 20), 8);
            game->advance(6100);
            type_target(*game, *input);
            game->advance(33 * 9);
            type_target(*game, *input, 3);
            game->advance(33);
            shot(index++, QStringLiteral("cascade_level5"));
            click_named(*game, "cascade_stop");
            click_named(*game, "cascade_replay");

            play(3, QDate(2026, 6, 1), 5);
            for (int caught = 0; caught < 10;) {
                game->advance(33);
                if (game->state().target_index() >= 0) {
                    type_target(*game, *input);
                    ++caught;
                }
            }
            game->advance(33 * 6);
            // The banner rises into place on its own timer: taken at a known
            // frame, two runs draw the same picture.
            if (auto* banner = game->findChild<clavora::LevelBanner*>())
                (void)QTest::qWaitFor([banner] { return banner->frame() >= 21; }, 2000);
            shot(index++, QStringLiteral("cascade_level_banner"));
            *now += 95;
            while (game->state().running())
                game->advance(33);
            (void)QTest::qWaitFor([&] { return game->game_over_panel() != nullptr; }, 2000);
            shot(index++, QStringLiteral("cascade_game_over"));
            click_named(*game, "cascade_replay");
        }
    }

    // The free page on national keyboards, typed up to a character that takes
    // AltGr or a dead key: the keyboard outlines the keys to press in order.
    struct KeyboardShot {
        const char* layout;
        const char* text;
        int typed;  // characters typed before the shot
    };
    const KeyboardShot keyboard_shots[] = {
        {"QWERTZ", "Für die Übung zahlt Jörg 5 € an der Straße.", 27},
        {"QWERTY-ES", "Mañana escribe a ana@correo.es, señor.", 20},
        {"AZERTY-BE", "Ça coûte 10 € à Bruxelles.", 12},
        {"AZERTY-BE", "Ça coûte 10 € à Bruxelles.", 5},
    };
    app.show_page(QStringLiteral("free"));
    if (auto* free = app.page<clavora::PracticeFrame>(QStringLiteral("free"))) {
        for (const QSize& size : sizes) {
            app.resize(size);
            int index = 0;
            for (const KeyboardShot& k : keyboard_shots) {
                free->update_layout(QString::fromUtf8(k.layout));
                free->set_text(QString::fromUtf8(k.text));
                const std::u32string text = free->exercise().text();
                // Key events with their text, as the system delivers letters
                // beyond ASCII (QTest only types ASCII).
                for (int i = 0; i < k.typed && std::size_t(i) < text.size(); ++i) {
                    const QString ch = QString::fromUcs4(&text[std::size_t(i)], 1);
                    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, ch);
                    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, ch);
                    QApplication::sendEvent(free->input_entry(), &press);
                    QApplication::sendEvent(free->input_entry(), &release);
                }
                // The flashes fade, then the outline is drawn afresh (a flash
                // that ends repaints its key's border).
                QTest::qWait(250);
                free->redraw();
                ok = save(app, out,
                          QStringLiteral("%1x%2_keyboard_%3_%4")
                              .arg(size.width())
                              .arg(size.height())
                              .arg(index++)
                              .arg(QString::fromUtf8(k.layout)))
                     && ok;
            }
        }
        free->update_layout(app.settings().keyboard_layout());
    }

    // The lessons page in three interface languages, each on its people's
    // keyboard: the course made for that keyboard is offered first.
    {
        app.resize(1366, 768);
        const QString language = app.settings().language();
        const QString layout = app.settings().keyboard_layout();
        const struct {
            const char* language;
            const char* layout;
        } courses[] = {{"fr", "AZERTY"}, {"fr", "BÉPO"}, {"de", "QWERTZ"}, {"en", "QWERTY"}, {"en", "DVORAK"}};
        // The language as the settings page changes it, without asking for
        // the profile again.
        const auto use_language = [&app](const QString& code) {
            app.settings().set_language(code);
            clavora::set_language(code);
            app.reload_ui(false);
        };
        for (const auto& c : courses) {
            use_language(QString::fromLatin1(c.language));
            app.on_keyboard_change(QString::fromUtf8(c.layout));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            app.show_page(QStringLiteral("lessons"));
            ok = save(app, out,
                      QStringLiteral("lessons_course_%1_%2").arg(QLatin1String(c.language), QString::fromUtf8(c.layout)))
                 && ok;
        }
        app.on_keyboard_change(layout);
        use_language(language);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Every page in the high-contrast look, then with the interface text at
    // 150 %, on the common laptop screen; the congratulation with less motion.
    app.resize(1366, 768);
    const struct {
        const char* theme;
        int percent;
        const char* tag;
    } looks[] = {{"high_contrast", 100, "contrast"}, {"dark", 150, "text150"}};
    for (const auto& look : looks) {
        app.apply_interface_theme(QString::fromLatin1(look.theme));
        app.apply_text_scale(look.percent);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        int index = 1;
        for (const clavora::PageEntry& entry : clavora::page_table()) {
            app.show_page(QString::fromLatin1(entry.key));
            ok = save(app, out,
                      QStringLiteral("%1_%2_%3")
                          .arg(QLatin1String(look.tag))
                          .arg(index++, 2, 10, QLatin1Char('0'))
                          .arg(QLatin1String(entry.key)))
                 && ok;
        }
        if (auto* settings = app.page<clavora::SettingsPage>(QStringLiteral("settings"))) {
            app.show_page(QStringLiteral("settings"));
            QScrollBar* bar = settings->scroll_area()->verticalScrollBar();
            bar->setValue(bar->maximum() / 2);
            ok =
                save(app, out, QStringLiteral("%1_%2_settings_middle").arg(QLatin1String(look.tag)).arg(index++)) && ok;
            bar->setValue(0);
        }
    }
    app.set_reduce_motion(true);
    auto* still = new clavora::AnimationWindow(&app, app, QStringLiteral("Feu d'artifice"), 4);
    ok = save(app, out, QStringLiteral("text150_congrats_still")) && ok;
    still->close_overlay();
    return ok ? 0 : 1;
}
