#include "ui/shell/clavora_app.h"

#include "ui/access/accessibility.h"
#include "ui/access/focus_ring.h"
#include "ui/keyboard/virtual_keyboard.h"

#include "core/app_paths.h"
#include "core/config.h"
#include "core/database.h"
#include "core/school/class_overview.h"
#include "core/school/school_sync.h"
#include "core/school/server_config.h"
#include "ui/school/school_start.h"
#include "core/durations.h"
#include "core/i18n.h"
#include "core/lessons/lesson_manager.h"
#include "ui/cascade/cascade_game.h"
#include "ui/widgets/flat_button.h"
#include "ui/shell/home_page.h"
#include "ui/lessons/lesson_selector.h"
#include "ui/shell/page.h"
#include "ui/shell/page_table.h"
#include "ui/shell/reduced_motion.h"
#include "ui/shell/save_setting.h"
#include "ui/shell/sidebar.h"
#include "core/practice/keyboard_layouts.h"
#include "ui/practice/practice_frame.h"
#include "ui/settings/font_walk.h"
#include "ui/settings/practice_config_dialog.h"
#include "ui/ask/ask.h"
#include "ui/profiles/profile_dialog.h"
#include "ui/widgets/text_scale.h"
#include "core/theme/exercise_themes.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QKeySequence>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <exception>
#include <utility>

namespace clavora {

namespace {

constexpr int PROFILE_QUESTION_DELAY_MS = 100;

}  // namespace

StoreSetup::StoreSetup() = default;
StoreSetup::StoreSetup(StoreSetup&&) noexcept = default;
StoreSetup& StoreSetup::operator=(StoreSetup&&) noexcept = default;
StoreSetup::~StoreSetup() = default;

ClavoraApp::ClavoraApp(const SystemKeyboardQuery& system_keyboard, std::span<const PageEntry> pages,
                       const StoreOpener& open_store)
    : page_entries_(pages)
{
    // 1. The window class: WM_CLASS on X11, the desktop entry on Wayland.
    QCoreApplication::setApplicationName(QString::fromLatin1(APP_NAME));
    QGuiApplication::setDesktopFileName(application_id());

    // 2-5. Services; any failure propagates and stops the start-up. The
    // language of the environment comes first, so that a failure to make the
    // application folder is reported in it; then the configured one.
    set_language(QString::fromLatin1(SYSTEM));
    config_ = std::make_unique<Config>();
    report_failed_setting_saves(*this);
    set_language(settings().language());
    choose_first_layout_(system_keyboard);
    if (!open_store)
        db_ = std::make_unique<Database>(config_->data_dir());
    lessons_ = std::make_unique<LessonManager>(config_->lessons_dir());

    // 6-7. Title and maximised state (the same window state on every platform).
    setWindowTitle(QString::fromLatin1(APP_NAME));
    // Without a window manager (a bare X server, a kiosk) nobody honours the
    // maximised state: start at the size of the screen's free area all the same.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);

    // 8. Palette, text size and motion.
    colors_.set_look(interface_look_of(settings().interface_theme().toStdString()));
    set_interface_text_scale(text_scale_for(settings().ui_text_scale(), system_font_points()));
    reduce_motion_ = settings().reduce_motion(desktop_asks_reduced_motion());
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colors_["bg"]);
    pal.setColor(QPalette::WindowText, colors_["text"]);
    setPalette(pal);
    setAutoFillBackground(true);

    // 9. Interface font.
    current_font_ = settings().font_family();
    current_font_size_ = settings().font_size();
    install_font_fallbacks();

    // At school the store comes from the sign-in window, which takes the
    // language, look and font just set; nothing on it waits for the server
    // before the learner signs in.
    if (open_store) {
        std::optional<StoreSetup> setup = open_store(*this);
        if (!setup)
            throw StartupLeft{};
        sync_ = std::move(setup->sync);
        teacher_ = std::move(setup->teacher);
        db_ = std::move(setup->store);
    }

    // 10. Interface, reachable from the keyboard and described to assistive
    // technologies.
    install_accessibility();
    FocusRing::follow_focus(this, colors_, "accent2", "bg");
    build_ui();
    add_page_shortcuts_();

    // Escape always leaves full screen, whichever widget has the focus; the
    // exercise never sees that key while full screen is on.
    escape_shortcut_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape_shortcut_->setContext(Qt::WindowShortcut);
    escape_shortcut_->setEnabled(false);
    connect(escape_shortcut_, &QShortcut::activated, this, &ClavoraApp::leave_fullscreen);
    if (config_->damaged())
        QTimer::singleShot(0, this, &ClavoraApp::report_damaged_settings_);
}

bool ClavoraApp::page_available(const PageEntry& entry) const
{
    return !entry.teacher_only || teacher_;
}

QKeySequence nav_shortcut(int n)
{
    if (n < 0 || n > 8)
        return {};
    return QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + n));
}

void ClavoraApp::add_page_shortcuts_()
{
    // The shortcuts outlive each rebuild of the sidebar; they follow the table.
    int number = 0;
    for (const PageEntry& entry : page_entries_) {
        if (!entry.icon || !page_available(entry))
            continue;
        auto* shortcut = new QShortcut(nav_shortcut(number++), this);
        shortcut->setContext(Qt::WindowShortcut);
        const QString key = QString::fromLatin1(entry.key);
        connect(shortcut, &QShortcut::activated, this, [this, key] { show_page(key); });
    }
}

void ClavoraApp::focus_into_(QWidget* page)
{
    const QWidget* focused = QApplication::focusWidget();
    if (focused && page->isAncestorOf(focused))
        return;
    // The control that had the focus when the page was last on show (the
    // exercise's field), else the page's first control.
    if (QWidget* last = page->focusWidget(); last && last->isVisible() && last->isEnabled()) {
        last->setFocus(Qt::OtherFocusReason);
        return;
    }
    for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
        if (!page->isAncestorOf(w))
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void ClavoraApp::choose_first_layout_(const SystemKeyboardQuery& system_keyboard)
{
    // Only the very first start chooses: a layout the settings hold, even one
    // the table lacks, is the learner's and stays. Without a match the
    // default stays.
    if (settings().keyboard_layout_stored() || !system_keyboard)
        return;
    const QString found = layout_for_system(system_keyboard());
    if (!found.isEmpty())
        settings().put_keyboard_layout(found);
}

void ClavoraApp::report_damaged_settings_()
{
    const DamagedSettings& damaged = *config_->damaged();
    const QString path = QDir::toNativeSeparators(damaged.path);
    QString text;
    if (!damaged.moved_to.isEmpty())
        text = _("Le fichier de réglages {path} était endommagé : il a été mis de côté sous {moved} "
                 "et Clavora repart des réglages par défaut.")
                   .replace(QStringLiteral("{path}"), path)
                   .replace(QStringLiteral("{moved}"), QDir::toNativeSeparators(damaged.moved_to));
    else
        text = _("Le fichier de réglages {path} était endommagé et n'a pas pu être mis de côté ({reason}). "
                 "Clavora repart des réglages par défaut.")
                   .replace(QStringLiteral("{path}"), path)
                   .replace(QStringLiteral("{reason}"), damaged.move_error);
    ask::warning(this, _("Réglages endommagés"), text);
}

ClavoraApp::~ClavoraApp()
{
    // The pages read the services (settings, database) while they go: take
    // them down while the services still exist.
    escape_shortcut_ = nullptr;
    delete takeCentralWidget();
}

void ClavoraApp::build_ui(bool ask_profile)
{
    // The old interface may be running the handler that asked for this build
    // (the settings page), so it goes away once control returns to the loop.
    if (central_) {
        central_->hide();
        central_->deleteLater();
        central_ = nullptr;
    }
    pages_.clear();
    current_page_.clear();

    central_ = new QWidget(this);
    auto* row = new QHBoxLayout(central_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    sidebar_ = new Sidebar(central_, *this, page_entries_, [this](const QString& key) { show_page(key); });
    row->addWidget(sidebar_);

    main_area_ = new QFrame(central_);
    main_area_->setFrameShape(QFrame::NoFrame);
    QPalette pal = main_area_->palette();
    pal.setColor(QPalette::Window, colors_["bg"]);
    main_area_->setPalette(pal);
    main_area_->setAutoFillBackground(true);
    auto* stack = new QVBoxLayout(main_area_);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    row->addWidget(main_area_, 1);
    setCentralWidget(central_);

    // Pages other than the one on show are built when first needed (page()).
    show_page(QStringLiteral("home"));
    if (fullscreen_)
        sidebar_->hide();

    if (!ask_profile)
        return;
    profile_question_pending_ = true;
    QTimer::singleShot(PROFILE_QUESTION_DELAY_MS, this, &ClavoraApp::ask_profile_);
}

Page* ClavoraApp::page(const QString& key)
{
    if (Page* existing = pages_.value(key))
        return existing;
    const PageEntry* entry = find_page(page_entries_, key);
    if (!main_area_ || !entry || !page_available(*entry))
        return nullptr;
    Page* built = entry->make(main_area_, *this);
    built->hide();
    main_area_->layout()->addWidget(built);
    pages_.insert(key, built);
    return built;
}

void ClavoraApp::show_page(const QString& key)
{
    Page* target = page(key);
    if (!target)
        return;
    if (Page* shown = pages_.value(current_page_); shown && shown != target)
        shown->hide();
    sidebar_->mark_current(key);
    const PageEntry* entry = find_page(page_entries_, key);
    if (fullscreen_ && !entry->fullscreen_toggle)
        leave_fullscreen();
    target->show();
    current_page_ = key;
    if (entry->refresh_on_show)
        target->refresh();
    focus_into_(target);
}

void ClavoraApp::refresh_home()
{
    if (auto* home = qobject_cast<HomePage*>(pages_.value(QStringLiteral("home"))))
        home->refresh();
}

QString ClavoraApp::format_duration(double seconds)
{
    return ::clavora::format_duration(seconds);
}

void ClavoraApp::toggle_fullscreen_practice()
{
    fullscreen_ = !fullscreen_;
    sidebar_->setVisible(!fullscreen_);
    if (escape_shortcut_)
        escape_shortcut_->setEnabled(fullscreen_);
    // The lessons page hides or shows its lesson list with the sidebar.
    if (current_page_ == u"lessons")
        if (auto* lessons = qobject_cast<LessonSelector*>(pages_.value(current_page_)))
            lessons->toggle_panel(fullscreen_);
}

void ClavoraApp::leave_fullscreen()
{
    if (!fullscreen_)
        return;
    toggle_fullscreen_practice();
    if (Page* shown = pages_.value(current_page_))
        shown->fullscreen_changed();
}

void ClavoraApp::set_active_profile(int uid, const QString& uname)
{
    db_->set_current_user(uid, uname);
    sidebar_->set_profile_name(uname);
    refresh_page_on_show_();
}

void ClavoraApp::refresh_page_on_show_()
{
    const PageEntry* entry = find_page(page_entries_, current_page_);
    if (entry && entry->refresh_on_show)
        if (Page* shown = pages_.value(current_page_))
            shown->refresh();
}

void ClavoraApp::ask_profile_()
{
    profile_question_pending_ = false;
    // A timer's slot: an error must not cross Qt's event code.
    std::size_t profiles = 0;
    try {
        profiles = db_->get_users().size();
    } catch (const std::exception& e) {
        std::printf("[profiles] %s\n", e.what());
        std::fflush(stdout);
        return;
    }
    if (profiles < 2)
        return;
    // With several profiles the learner picks one; closing the chooser asks
    // whether to quit instead.
    std::optional<ProfileChoice> choice;
    try {
        choice = ProfileDialog::choose(this, *this, false);
    } catch (const std::exception& e) {
        std::printf("[profiles] %s\n", e.what());
        std::fflush(stdout);
        return;
    }
    if (choice)
        set_active_profile(choice->id, choice->name);
}

QString ClavoraApp::keyboard_caption(const QString& layout_name)
{
    // The name of the layout the keyboard draws (an unknown name draws AZERTY),
    // as the learner knows it.
    return QStringLiteral("⌨ ") + layout_title(layout_or_default(layout_name).name_text());
}

void ClavoraApp::on_keyboard_change(const QString& layout_name)
{
    settings().set_keyboard_layout(layout_name);
    sidebar_->set_keyboard_caption(keyboard_caption(layout_name));
    for (Page* p : std::as_const(pages_))
        p->update_layout(layout_name);
}

void ClavoraApp::on_language_change(const QString& code)
{
    const bool known = code == QLatin1String(SYSTEM)
                       || std::any_of(LANGUAGES.begin(), LANGUAGES.end(),
                                      [&](const auto& l) { return code == QLatin1String(l.code); });
    const QString chosen = known ? code : QString::fromLatin1(SYSTEM);
    settings().set_language(chosen);
    set_language(chosen);
    reload_ui();
}

void ClavoraApp::reload_ui(bool ask_profile)
{
    const QString shown = current_page_;
    build_ui(ask_profile);
    if (!shown.isEmpty() && shown != current_page_)
        show_page(shown);
}

void ClavoraApp::apply_appearance(const QString& family, int size)
{
    current_font_ = family;
    current_font_size_ = size;
    settings().set_font_family(family);
    settings().set_font_size(size);
    apply_font_family(this, family);
    // Keyboard labels are drawn on a canvas: they follow by themselves.
    for (VirtualKeyboard* keyboard : findChildren<VirtualKeyboard*>())
        keyboard->follow_interface_font();
}

void ClavoraApp::apply_interface_theme(const QString& key)
{
    const InterfaceLook look = interface_look_of(key.toStdString());
    settings().set_interface_theme(key);
    // The exercise follows while its colours are the other look's own: a
    // learner's own colours stay.
    const ExerciseTheme& from =
        look == InterfaceLook::HighContrast ? DEFAULT_EXERCISE_THEME : HIGH_CONTRAST_EXERCISE_THEME;
    const ExerciseTheme& to =
        look == InterfaceLook::HighContrast ? HIGH_CONTRAST_EXERCISE_THEME : DEFAULT_EXERCISE_THEME;
    if (settings().exercise_colours_are(from))
        settings().set_exercise_colours(to);
    if (look == colors_.look())
        return;
    colors_.set_look(look);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colors_["bg"]);
    pal.setColor(QPalette::WindowText, colors_["text"]);
    setPalette(pal);
    reload_ui(false);
}

void ClavoraApp::apply_text_scale(int percent)
{
    settings().set_ui_text_scale(percent);
    const double factor = text_scale_for(settings().ui_text_scale(), system_font_points());
    if (factor == interface_text_scale())
        return;
    set_interface_text_scale(factor);
    reload_ui(false);
}

void ClavoraApp::set_reduce_motion(bool on)
{
    reduce_motion_ = on;
    settings().set_reduce_motion(on);
}

void ClavoraApp::open_exercise_config()
{
    // The lessons page's practice frame, else the free page; built if need be.
    PracticeFrame* target = nullptr;
    if (auto* lessons = page<LessonSelector>(QStringLiteral("lessons")))
        target = lessons->practice();
    if (!target)
        target = page<PracticeFrame>(QStringLiteral("free"));
    PracticeConfigDialog dialog(this, *this, target);
    ask::exec(dialog);
}

void ClavoraApp::refresh_exercise_appearance()
{
    for (PracticeFrame* frame : practice_frames())
        frame->apply_exercise_config();
}

void ClavoraApp::open_cascade(const Lesson* lesson)
{
    if (lesson)
        if (auto* cascade = page<CascadeGame>(QStringLiteral("cascade")))
            cascade->set_lesson(*lesson);
    show_page(QStringLiteral("cascade"));
}

bool ClavoraApp::open_drill(const QString& drill, const DrillFocus& focus)
{
    auto* free = page<PracticeFrame>(QStringLiteral("free"));
    if (!free)
        return false;
    free->start_drill(drill, focus);
    show_page(QStringLiteral("free"));
    return true;
}

QStringList ClavoraApp::built_pages() const
{
    QStringList keys;
    for (const PageEntry& entry : page_entries_)
        if (pages_.contains(QLatin1String(entry.key)))
            keys.append(QString::fromLatin1(entry.key));
    return keys;
}

const QWidget* ClavoraApp::sidebar() const
{
    return sidebar_;
}

QWidget* ClavoraApp::main_area() const
{
    return main_area_;
}

QString ClavoraApp::sidebar_server_text() const
{
    return sidebar_->server_text();
}

QString ClavoraApp::sidebar_profile_text() const
{
    return sidebar_->profile_text();
}

QString ClavoraApp::sidebar_keyboard_text() const
{
    return sidebar_->keyboard_text();
}

FlatButton* ClavoraApp::nav_button(const QString& key) const
{
    return sidebar_ ? sidebar_->nav_button(key) : nullptr;
}

const MakerLogo* ClavoraApp::logo() const
{
    return sidebar_ ? sidebar_->logo() : nullptr;
}

Page* ClavoraApp::page_on_show() const
{
    return pages_.value(current_page_);
}

QList<PracticeFrame*> ClavoraApp::practice_frames() const
{
    QList<PracticeFrame*> frames;
    if (auto* lessons = qobject_cast<LessonSelector*>(pages_.value(QStringLiteral("lessons"))))
        frames.append(lessons->practice());
    if (auto* free = qobject_cast<PracticeFrame*>(pages_.value(QStringLiteral("free"))))
        frames.append(free);
    return frames;
}

void ClavoraApp::confirm_clear_db()
{
    const QString question = QStringLiteral("⚠️  ")
                             + _("Voulez-vous vraiment effacer TOUTES les données de progression ?\n\n"
                                 "Cette action est irréversible.");
    if (!ask::yes_no(this, _("Confirmation"), question, ask::Tone::Warning))
        return;
    try {
        db_->clear_all();
    } catch (const std::exception& e) {
        ask::error(this, _("Base de données"), QString::fromUtf8(e.what()));
        return;
    }
    ask::information(this, _("Base de données"), _("Données effacées avec succès."));
    refresh_home();
}

void ClavoraApp::import_lesson()
{
    const QString path = ask::open_file(
        this, {_("Importer une leçon"),
               {},
               {},
               {_("Fichiers texte") + QStringLiteral(" (*.txt)"), _("Tous les fichiers") + QStringLiteral(" (*)")},
               {}});
    if (path.isEmpty())
        return;
    QString name;
    try {
        name = lessons_->import_txt(path);
    } catch (const std::exception& e) {
        ask::error(this, _("Erreur d'import"), QString::fromUtf8(e.what()));
        return;
    }
    ask::information(this, _("Import réussi"),
                     _("Leçon «{name}» importée avec succès !").replace(QStringLiteral("{name}"), name));
    if (Page* lessons = pages_.value(QStringLiteral("lessons")))
        lessons->refresh();
}

void ClavoraApp::on_close()
{
    close();
}

void ClavoraApp::closeEvent(QCloseEvent* event)
{
    save_settings_();
    event->accept();
}

void ClavoraApp::save_settings_()
{
    try {
        config_->save();
    } catch (const std::exception& e) {
        // Every change was already saved when it was made; say so and close.
        ask::warning(this, QString::fromLatin1(APP_NAME),
                     _("Les réglages n'ont pas pu être enregistrés :") + u'\n' + QString::fromUtf8(e.what()));
    }
}

void ClavoraApp::install_font_fallbacks()
{
    // Icons are emoji and a few symbols (such as the full-screen corners) that
    // the text fonts lack. Without a hint, fontconfig may hand them to a
    // black-and-white symbol font: name the colour emoji font first, then a
    // symbol font for what emoji fonts do not draw.
    const QStringList glyphs{QStringLiteral("Noto Color Emoji"), QStringLiteral("Segoe UI Emoji"),
                             QStringLiteral("Apple Color Emoji"), QStringLiteral("Symbola")};
    // Consolas is missing outside Windows: fall back to a good monospace rather
    // than whatever the system picks.
    QFont::insertSubstitutions(QStringLiteral("Consolas"),
                               QStringList{QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono"),
                                           QStringLiteral("Menlo"), QStringLiteral("Courier New")}
                                   + glyphs);
    // The default family may be a fontconfig alias ("Sans Serif") rather than
    // a font: name a real sans family first so it stays the text font.
    QFont::insertSubstitutions(
        QApplication::font().family(),
        QStringList{QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans"), QStringLiteral("Liberation Sans")}
            + glyphs);
    for (const QString& family : {QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Sans Mono")})
        QFont::insertSubstitutions(family, glyphs);
}

QFont ClavoraApp::ui_font(int point_size, bool bold) const
{
    QFont f(current_font_);
    f.setStyleHint(QFont::TypeWriter);
    set_scaled_points(f, point_size > 0 ? point_size : current_font_size_);
    f.setBold(bold);
    return f;
}

QFont ClavoraApp::default_font(int point_size, bool bold)
{
    QFont f = QApplication::font();
    set_scaled_points(f, point_size);
    f.setBold(bold);
    return f;
}

QFont ClavoraApp::emoji_font(int point_size, bool bold)
{
    QFont f = default_font(point_size, bold);
    f.setFamilies({QStringLiteral("Noto Color Emoji"), QStringLiteral("Apple Color Emoji"),
                   QStringLiteral("Segoe UI Emoji"), f.family()});
    return f;
}

Startup run_startup()
{
    Startup result;
    try {
        // A server configured (server_config.h): the learner signs in to it.
        const school::ServerConfigResult server = school::system_server_config();
        if (!server.error.isEmpty())
            throw std::runtime_error(server.error.toStdString());
        StoreOpener open_store;
        if (server.server)
            open_store = [config = *server.server](ClavoraApp& app) {
                return open_school_store(config, app.config().data_dir(), app.colors(), app.current_font());
            };
        result.app = std::make_unique<ClavoraApp>(query_system_keyboard, page_table(), open_store);
    } catch (const StartupLeft&) {
        // Left at the sign-in window: no window and nothing to say.
    } catch (const std::exception& e) {
        result.error = QString::fromUtf8(e.what());
    }
    return result;
}

}  // namespace clavora
