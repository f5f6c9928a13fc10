// The settings page in a running main window: what it shows from the settings
// file, every choice saved at once, the layout reaching the keyboards, the
// interface font, clearing the progress, importing lessons, the wheel, and a
// change of language rebuilding the whole interface.
#include "ui/shell/shell_test_support.h"

#include "support/ask_script.h"
#include "support/po_file.h"

#include "core/config.h"
#include "core/database.h"
#include "core/i18n.h"
#include "core/lessons/lesson_manager.h"
#include "core/practice/keyboard_layouts.h"
#include "ui/lessons/lesson_selector.h"
#include "ui/practice/practice_frame.h"
#include "ui/keyboard/virtual_keyboard.h"
#include "ui/animation/animation_window.h"
#include "ui/settings/settings_page.h"
#include "ui/widgets/layout_combo.h"
#include "ui/settings/wheel_scroll_area.h"
#include "ui/widgets/canvas.h"
#include "ui/widgets/flat_button.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QWheelEvent>

#include "support/settings_json.h"

#include <cmath>
#include <sys/stat.h>
#include "support/click.h"

using namespace clavora;
using clavora::testing::click;
using clavora::test::Json;
using clavora::testing::AskScript;
using clavora::testing::ScopedHome;

namespace {

void write_file(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The settings file as it is on disk now.
Json stored(const ScopedHome& home)
{
    QFile f(home.app_dir() + QStringLiteral("/config.json"));
    if (!f.open(QIODevice::ReadOnly))
        return Json::object();
    return Json::parse(f.readAll().toStdString(), nullptr, false);
}

// Picks `text` in `combo` with the arrow keys, as a learner does from the keyboard.
void choose(QComboBox* combo, const QString& text)
{
    const int target = combo->findText(text);
    ASSERT_GE(target, 0) << text.toStdString();
    combo->setFocus();
    while (combo->currentIndex() != target) {
        const int before = combo->currentIndex();
        QTest::keyClick(combo, combo->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
        // A choice that rebuilds the interface deletes the selector later.
        if (combo->currentIndex() == before)
            break;
    }
}

class SettingsPageTest : public ::testing::Test {
protected:
    // Starts the program on a settings file holding `config` (JSON text).
    void start(const QByteArray& config = {})
    {
        if (!config.isEmpty())
            write_file(home_.app_dir() + QStringLiteral("/config.json"), config);
        app_ = std::make_unique<ClavoraApp>();
        app_->setWindowState(Qt::WindowNoState);
        app_->resize(1366, 768);
        app_->show();
        app_->show_page(QStringLiteral("settings"));
    }
    void TearDown() override
    {
        app_.reset();
        set_language(QStringLiteral("fr"));
    }
    SettingsPage* page() { return app_->page<SettingsPage>(QStringLiteral("settings")); }
    FlatButton* button(const char* name) { return page()->findChild<FlatButton*>(QString::fromLatin1(name)); }

    ScopedHome home_;
    std::unique_ptr<ClavoraApp> app_;
};

}  // namespace

TEST_F(SettingsPageTest, ShowsTheStoredSettingsAndFallsBackOnUnknownNames)
{
    struct Case {
        const char* config;
        const char* layout;    // shown by the layout selector
        const char* language;  // code of the language shown
        bool key_sound, show_vkb;
    } cases[] = {
        {R"({"keyboard_layout": "BÉPO", "language": "de", "key_sound": true, "show_vkb": false})", "BÉPO", "de", true,
         false},
        // Unknown names: the keyboard draws AZERTY, the selector shows "system".
        {R"({"keyboard_layout": "QWERTZ-XL", "language": "xx"})", "AZERTY", "system", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config);
        start(c.config);
        ASSERT_NE(page(), nullptr);
        EXPECT_EQ(layout_at(*page()->layout_combo(), page()->layout_combo()->currentIndex()),
                  QString::fromUtf8(c.layout));
        EXPECT_EQ(page()->layout_combo()->currentText(), layout_title(QString::fromUtf8(c.layout)));
        EXPECT_EQ(app_->sidebar_keyboard_text(), QStringLiteral("⌨ ") + layout_title(QString::fromUtf8(c.layout)));
        EXPECT_EQ(page()->language_combo()->currentData().toString(), QString::fromLatin1(c.language));
        EXPECT_EQ(page()->option_check(SettingsOption::KeySound)->isChecked(), c.key_sound);
        EXPECT_EQ(page()->option_check(SettingsOption::ShowVkb)->isChecked(), c.show_vkb);
        EXPECT_EQ(page()->layout_combo()->count(), int(layout_names().size() + layout_groups().size()));
        EXPECT_EQ(page()->language_combo()->count(), 10);
        app_.reset();
    }
    // The unknown language left the interface in French.
    EXPECT_EQ(_("Réglages"), QStringLiteral("Réglages"));
}

TEST_F(SettingsPageTest, TitleKeepsItsPaddingAndTheSizeBoxIsLegible)
{
    start();
    // The page's title sits 40 px in from the left and 20 px down, like every
    // page's; a label's padding used to be lost when it was polished.
    auto* title = page()->findChild<QLabel*>(QStringLiteral("settings_title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->contentsMargins(), QMargins(40, 20, 40, 20));
    EXPECT_EQ(title->contentsRect().topLeft(), QPoint(40, 20));
    // The size box keeps the toolkit's dark text on its light field.
    const QPalette pal = page()->size_spin()->palette();
    const auto lightness = [](const QColor& c) { return c.toHsl().lightness(); };
    EXPECT_GT(std::abs(lightness(pal.color(QPalette::Base)) - lightness(pal.color(QPalette::Text))), 128);
}

TEST_F(SettingsPageTest, ChoosingALayoutReachesTheSidebarAndEveryKeyboardAtOnce)
{
    start();
    auto* lessons = app_->page<LessonSelector>(QStringLiteral("lessons"));
    auto* free = app_->page<PracticeFrame>(QStringLiteral("free"));
    ASSERT_TRUE(lessons && free);
    // Readable names under their countries; the code is what is stored.
    QStringList items;
    for (int i = 0; i < page()->layout_combo()->count(); ++i)
        items << page()->layout_combo()->itemText(i);
    EXPECT_TRUE(items.contains(QStringLiteral("Allemagne et Autriche")));
    EXPECT_TRUE(items.contains(QStringLiteral("Suisse et Luxembourg")));
    EXPECT_FALSE(items.contains(QStringLiteral("QWERTZ-CH-FR")));
    choose(page()->layout_combo(), QStringLiteral("Dvorak (anglais)"));

    EXPECT_EQ(stored(home_)["keyboard_layout"], "DVORAK");
    EXPECT_EQ(app_->sidebar_keyboard_text(), QStringLiteral("⌨ Dvorak (anglais)"));
    EXPECT_EQ(lessons->practice()->vkb()->layout_name(), QStringLiteral("DVORAK"));
    EXPECT_EQ(free->vkb()->layout_name(), QStringLiteral("DVORAK"));
    // Nothing was rebuilt.
    EXPECT_EQ(app_->page<LessonSelector>(QStringLiteral("lessons")), lessons);
}

TEST_F(SettingsPageTest, EveryOptionIsSavedAtOnceAndTheFolderWithThem)
{
    start();
    struct Toggle {
        SettingsOption option;
        const char* key;  // in config.json
        bool after;
    } toggles[] = {{SettingsOption::KeySound, "key_sound", true},
                   {SettingsOption::ShowVkb, "show_vkb", false},
                   {SettingsOption::HighlightNextKey, "highlight_next_key", false},
                   {SettingsOption::CascadeAnimEachAnswer, "cascade_anim_each_answer", false},
                   {SettingsOption::ShowCongrats, "show_congrats", false}};
    // Typed into the folder field: nothing is stored yet.
    QTest::keyClicks(page()->anim_dir_entry(), QStringLiteral("  /tmp/gifs  "));
    EXPECT_FALSE(stored(home_).contains("custom_anim_dir"));
    for (const Toggle& t : toggles) {
        SCOPED_TRACE(t.key);
        QCheckBox* check = page()->option_check(t.option);
        ASSERT_NE(check, nullptr);
        click(check);
        EXPECT_EQ(stored(home_)[t.key], t.after);
    }
    // The first toggle wrote every option, the folder trimmed and the animation.
    EXPECT_EQ(stored(home_)["custom_anim_dir"], "/tmp/gifs");
    EXPECT_TRUE(stored(home_).contains("congrats_anim"));
}

TEST_F(SettingsPageTest, AnimationChoiceFolderAndTest)
{
    const QString gifs = home_.path() + QStringLiteral("/gifs");
    write_file(gifs + QStringLiteral("/bravo.gif"), "GIF89a");
    // A stored animation that is gone shows the first label.
    start(R"({"congrats_anim": "[GIF] parti.gif"})");
    QComboBox* combo = page()->anim_combo();
    EXPECT_EQ(combo->count(), 5);
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(page()->chosen_animation(), QStringLiteral("Feu d'artifice"));

    // The folder chooser stores the folder at once and its GIFs join the list.
    {
        AskScript script({clavora::testing::choose(ask::Kind::Folder, gifs)});
        click(button("settings_browse_anim_dir"));
    }
    EXPECT_EQ(stored(home_)["custom_anim_dir"], QDir::toNativeSeparators(gifs).toStdString());
    ASSERT_EQ(combo->count(), 6);
    EXPECT_EQ(combo->itemText(5), QStringLiteral("[GIF] bravo.gif"));

    choose(combo, QStringLiteral("Chat amoureux"));
    EXPECT_EQ(stored(home_)["congrats_anim"], "Chat amoureux");

    // Testing plays the chosen animation over the window and stores nothing more.
    const Json before = stored(home_);
    click(button("settings_test_animation"));
    auto* overlay = app_->findChild<AnimationWindow*>();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->anim_name(), QStringLiteral("Chat amoureux"));
    EXPECT_EQ(stored(home_), before);
}

TEST_F(SettingsPageTest, ApplyingAFontChangesFamiliesEverywhereButNoSize)
{
    start();
    auto* title = page()->findChild<QLabel*>(QStringLiteral("settings_title"));
    ASSERT_NE(title, nullptr);
    const int title_size = title->font().pointSize();
    FlatButton* nav = app_->nav_button(QStringLiteral("home"));
    const QString nav_family = nav->font().family();
    auto* free = app_->page<PracticeFrame>(QStringLiteral("free"));  // a hidden page is reached too

    for (const char* family : {"Courier New", "Ubuntu Mono"}) {
        SCOPED_TRACE(family);
        choose(page()->font_combo(), QString::fromLatin1(family));
        page()->size_spin()->setValue(20);
        click(button("settings_apply_font"));
        EXPECT_EQ(stored(home_)["font_family"], family);
        EXPECT_EQ(stored(home_)["font_size"], 20);
        EXPECT_EQ(app_->current_font(), QString::fromLatin1(family));
        EXPECT_EQ(app_->current_font_size(), 20);
        EXPECT_EQ(title->font().family(), QString::fromLatin1(family));
        EXPECT_EQ(title->font().pointSize(), title_size);
        EXPECT_TRUE(title->font().bold());
        EXPECT_EQ(free->status_lbl()->font().family(), QString::fromLatin1(family));
        EXPECT_EQ(nav->font().family(), nav_family);  // the sidebar keeps the toolkit's family
        // The keyboard's labels, drawn on its canvas, follow at once.
        const auto key = free->vkb()->key_items(QStringLiteral("a"));
        ASSERT_TRUE(key.has_value());
        EXPECT_EQ(free->vkb()->canvas()->item(key->label)->font.family(), QString::fromLatin1(family));
    }
}

TEST_F(SettingsPageTest, ClearingTheProgressAsksAndKeepsOtherProfiles)
{
    start();
    QTest::qWait(150);  // past the profile question of the start-up
    ProgressStore& db = app_->db();
    db.save_session(QStringLiteral("L"), QStringLiteral("l.txt"), 120, 24, 95.0, 1, 30.0, 60, QStringLiteral("AZERTY"));
    const int other = db.create_user(QStringLiteral("Zoé"));
    EXPECT_EQ(db.get_global_stats_for(other).sessions, 0);
    db.set_current_user(other, QStringLiteral("Zoé"));
    db.save_session(QStringLiteral("L"), QStringLiteral("l.txt"), 100, 20, 90.0, 2, 30.0, 50, QStringLiteral("AZERTY"));
    db.set_current_user(Database::DEFAULT_USER_ID, QString::fromUtf8(Database::DEFAULT_USER_NAME));

    QStringList seen;
    {
        AskScript script({clavora::testing::no()});
        click(button("settings_clear_db"));
        seen = script.seen();
        ASSERT_EQ(script.asked().size(), 1u);
        EXPECT_EQ(script.asked()[0].tone, ask::Tone::Warning);
    }
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen[0].startsWith(QStringLiteral("Confirmation|⚠️  Voulez-vous vraiment effacer TOUTES")))
        << seen[0].toStdString();
    EXPECT_EQ(db.get_global_stats().sessions, 1);

    {
        AskScript script({clavora::testing::yes(), clavora::testing::ok()});
        click(button("settings_clear_db"));
        seen = script.seen();
    }
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[1], QStringLiteral("Base de données|Données effacées avec succès."));
    EXPECT_EQ(db.get_global_stats().sessions, 0);
    EXPECT_EQ(db.get_global_stats_for(other).sessions, 1);
    EXPECT_EQ(app_->current_page(), QStringLiteral("settings"));
}

TEST_F(SettingsPageTest, ImportedLessonIsListedAtOnceAndAFailureSaysWhy)
{
    start();
    app_->show_page(QStringLiteral("lessons"));
    auto* lessons = app_->page<LessonSelector>(QStringLiteral("lessons"));
    const int before = lessons->listbox()->count();
    app_->show_page(QStringLiteral("settings"));
    const QString good = home_.path() + QStringLiteral("/Mes phrases.txt");
    write_file(good, "Le chat dort sur le tapis.\n");
    // Not a regular file: the library refuses to read it.
    const QString bad = home_.path() + QStringLiteral("/tube.txt");
    ASSERT_EQ(::mkfifo(bad.toLocal8Bit().constData(), 0600), 0);

    struct Case {
        QString path;
        QString title;
    } cases[] = {{good, QStringLiteral("Import réussi")}, {bad, QStringLiteral("Erreur d'import")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        AskScript script({clavora::testing::choose(ask::Kind::OpenFile, c.path),
                          clavora::testing::ok(c.path == good ? ask::Kind::Information : ask::Kind::Error)});
        click(button("settings_import"));
        ASSERT_EQ(script.asked().size(), 2u);
        EXPECT_EQ(script.asked()[0].title, QStringLiteral("Importer une leçon"));
        EXPECT_EQ(script.asked()[1].title, c.title);
    }
    EXPECT_EQ(lessons->listbox()->count(), before + 1);
}

TEST_F(SettingsPageTest, OneWheelNotchScrollsOneUnitWhateverItsDelta)
{
    start();
    app_->resize(1024, 500);  // a page taller than the window
    QTest::qWait(20);
    auto* area = static_cast<WheelScrollArea*>(page()->scroll_area());
    QScrollBar* bar = area->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 3 * area->unit());
    auto wheel = [&](int delta) {
        const QPointF at(10, 10);
        QWheelEvent e(at, area->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(area->viewport(), &e);
    };
    wheel(-120);
    EXPECT_EQ(bar->value(), area->unit());
    wheel(-480);  // a big delta is still one notch
    EXPECT_EQ(bar->value(), 2 * area->unit());
    for (int i = 0; i < 3; ++i)
        wheel(-40);  // a fine wheel: three events make one notch
    EXPECT_EQ(bar->value(), 3 * area->unit());
    wheel(120);
    EXPECT_EQ(bar->value(), 2 * area->unit());
    // Over a selector without the focus the wheel scrolls the page and changes nothing.
    const int layout_index = page()->layout_combo()->currentIndex();
    QWheelEvent e(QPointF(5, 5), page()->layout_combo()->mapToGlobal(QPoint(5, 5)), QPoint(), QPoint(0, -120),
                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(page()->layout_combo(), &e);
    EXPECT_EQ(page()->layout_combo()->currentIndex(), layout_index);
    EXPECT_EQ(bar->value(), 3 * area->unit());
}

namespace {

// Every text the window shows: labels, buttons, check boxes, selectors, fields,
// tooltips and the texts drawn on canvases.
QStringList shown_texts(QWidget* root)
{
    QStringList texts;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (auto* l = qobject_cast<QLabel*>(w))
            texts << l->text();
        else if (auto* b = qobject_cast<FlatButton*>(w))
            texts << b->text();
        else if (auto* a = qobject_cast<QAbstractButton*>(w))
            texts << a->text();
        else if (auto* c = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < c->count(); ++i)
                texts << c->itemText(i);
        else if (auto* canvas = qobject_cast<Canvas*>(w))
            for (ItemId id : canvas->find_all())
                texts << canvas->item(id)->text;
        if (!w->toolTip().isEmpty())
            texts << w->toolTip();
    }
    texts.removeAll(QString());
    return texts;
}

// French source texts that English translates differently, longest first.
std::vector<std::pair<QString, QString>> french_only_texts()
{
    std::vector<std::pair<QString, QString>> french;
    for (const auto& e :
         clavora::testing::read_po(QStringLiteral(CLAVORA_SOURCE_DIR "/locale/en/LC_MESSAGES/clavora.po")))
        if (!e.obsolete && e.msgstr != e.msgid && e.msgid.size() >= 4)
            french.emplace_back(e.msgid, e.msgstr);
    return french;
}

}  // namespace

TEST_F(SettingsPageTest, ChangingTheLanguageRebuildsEverythingInIt)
{
    start(R"({"language": "en"})");
    ASSERT_EQ(app_->nav_button(QStringLiteral("settings"))->text(), QStringLiteral("  ⚙️  Settings"));
    app_->page(QStringLiteral("lessons"));  // built before the change

    choose(page()->language_combo(), QStringLiteral("Deutsch"));
    QTest::qWait(20);  // the old interface goes once control is back in the loop
    EXPECT_EQ(stored(home_)["language"], "de");
    EXPECT_EQ(app_->current_page(), QStringLiteral("settings"));
    EXPECT_EQ(app_->nav_button(QStringLiteral("home"))->text(), QStringLiteral("  🏠  Startseite"));
    EXPECT_EQ(app_->nav_button(QStringLiteral("settings"))->text(), QStringLiteral("  ⚙️  Einstellungen"));
    ASSERT_NE(page(), nullptr);
    EXPECT_TRUE(page()->isVisible());
    EXPECT_EQ(page()->findChild<QLabel*>(QStringLiteral("settings_title"))->text(), QStringLiteral("Einstellungen"));
    EXPECT_EQ(page()->language_combo()->currentText(), QStringLiteral("Deutsch"));
    // A page built after the change.
    auto* free = app_->page<PracticeFrame>(QStringLiteral("free"));
    EXPECT_EQ(free->toolbar()->restart_button()->text().contains(QStringLiteral("Neu starten")), true)
        << free->toolbar()->restart_button()->text().toStdString();

    // Back to English: with every page built, no French text is left over.
    choose(page()->language_combo(), QStringLiteral("English"));
    QTest::qWait(20);
    for (const PageEntry& entry : page_table())
        app_->page(QString::fromLatin1(entry.key));
    QTest::qWait(250);  // the free page's default text, the logo
    const auto french = french_only_texts();
    ASSERT_GT(french.size(), 100u);
    const QStringList texts = shown_texts(app_.get());
    ASSERT_GT(texts.size(), 100);
    QStringList left;
    for (const QString& text : texts)
        for (const auto& [fr, en] : french)
            if (text.contains(fr) && !text.contains(en))
                left << text + QStringLiteral("  (") + fr + u')';
    EXPECT_TRUE(left.isEmpty()) << left.join(u'\n').toStdString();
    EXPECT_EQ(app_->nav_button(QStringLiteral("settings"))->text(), QStringLiteral("  ⚙️  Settings"));
}

TEST_F(SettingsPageTest, ErrorPolicyShowsTheStoredOneAndIsSavedWhenChosen)
{
    struct Case {
        const char* config;
        const char* shown;
    } cases[] = {
        {R"({"error_policy": "correct"})", "Corriger avec Retour arrière"},
        {R"({"error_policy": "lenient"})", "Continuer"},
        {"{}", "Continuer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config);
        app_.reset();
        start(QByteArray(c.config));
        EXPECT_EQ(page()->error_policy_combo()->currentText(), QString::fromUtf8(c.shown));
    }
    choose(page()->error_policy_combo(), QString::fromUtf8("Bloquer jusqu'à la bonne touche"));
    EXPECT_EQ(stored(home_)["error_policy"], "block");
    // Chosen elsewhere meanwhile: the page shows it when it comes back.
    app_->show_page(QStringLiteral("home"));
    app_->settings().set_error_policy(QStringLiteral("correct"));
    app_->show_page(QStringLiteral("settings"));
    EXPECT_EQ(page()->error_policy_combo()->currentData().toString(), QStringLiteral("correct"));
}
