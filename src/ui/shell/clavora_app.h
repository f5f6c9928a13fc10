#pragma once
// The main window: owns the shared services and every page, switches pages.
// Pages reach everything they share through this object.

#include "core/settings.h"
#include "ui/shell/page_table.h"
#include "ui/shell/system_keyboard.h"
#include "ui/widgets/palette.h"

#include <QFont>
#include <QHash>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <span>

class QFrame;
class QKeySequence;
class QShortcut;

namespace clavora {

class Config;
class ProgressStore;
struct DrillFocus;
class LessonManager;
class FlatButton;
class Lesson;
class MakerLogo;
class Page;
class PracticeFrame;
class Sidebar;
namespace school {
class SchoolSync;
struct TeacherAccess;
}

inline constexpr const char* APP_NAME = "Clavora";

// Width of the sidebar in px; its children never resize it.
inline constexpr int SIDEBAR_WIDTH = 220;

// The shortcut of the `n`-th sidebar page from 0 (Ctrl+1 …); empty past the ninth.
QKeySequence nav_shortcut(int n);

// The progress store the window works with; at school also the sender whose
// state the sidebar shows (null at home).
struct StoreSetup {
    std::unique_ptr<ProgressStore> store;
    std::unique_ptr<school::SchoolSync> sync;
    // A teacher signed in: the class page's way to the server (null otherwise).
    std::unique_ptr<school::TeacherAccess> teacher;

    StoreSetup();
    StoreSetup(StoreSetup&&) noexcept;
    StoreSetup& operator=(StoreSetup&&) noexcept;
    ~StoreSetup();
};
// Opens the store once the settings, the language and the look are ready;
// nothing when the learner left before there was one (the sign-in window).
using StoreOpener = std::function<std::optional<StoreSetup>(ClavoraApp&)>;

// Thrown by the start-up when the learner left the sign-in window: no window,
// nothing to report.
struct StartupLeft {};

class ClavoraApp : public QMainWindow {
    Q_OBJECT
public:
    // Runs the whole start-up; throws std::runtime_error (naming the file and the
    // reason) when the application folder or the database cannot be used.
    // `system_keyboard` tells the keyboard of the system, asked only when the
    // settings hold no layout yet (the very first start). `pages` are the
    // pages of the sidebar and the main area (page_table.h). `open_store`
    // opens the progress store (empty: the progress file of the application
    // folder, as at home); when it gives none, throws StartupLeft.
    explicit ClavoraApp(const SystemKeyboardQuery& system_keyboard = query_system_keyboard,
                        std::span<const PageEntry> pages = page_table(), const StoreOpener& open_store = {});
    ~ClavoraApp() override;

    // Destroys the sidebar and every page and builds them anew (start-up, and
    // after a change of interface language), then shows the home page and,
    // when `ask_profile`, asks for the profile once the window shows.
    void build_ui(bool ask_profile = true);

    void show_page(const QString& key);
    void refresh_home();
    static QString format_duration(double seconds);
    void toggle_fullscreen_practice();
    bool fullscreen() const { return fullscreen_; }
    // Leaves full screen when it is on (the Escape key, or a page without a
    // full-screen button of its own); the page on show relabels its button.
    void leave_fullscreen();
    void set_active_profile(int uid, const QString& uname);
    // Saves the settings and closes the window, which ends the program.
    void on_close();
    // The profile question of the last interface build has not run yet.
    bool profile_question_pending() const { return profile_question_pending_; }

    // ---- settings page operations (ui/settings/settings_page.h) ----
    // Stores the layout; the sidebar and every page with a keyboard follow.
    void on_keyboard_change(const QString& layout_name);
    // Stores and installs the language ("system" for an unknown code), then reload_ui().
    void on_language_change(const QString& code);
    // Rebuilds the sidebar and the pages in the installed language and shows
    // the page that was on show (a change of look or text size does not ask
    // for the profile again).
    void reload_ui(bool ask_profile = true);
    // The interface font takes `family` (stored with `size`) on every widget
    // that shows it; sizes on screen stay.
    void apply_appearance(const QString& family, int size);
    // Stores the interface look ("dark", "high_contrast") and rebuilds the
    // pages in it; the exercise colours go with it while they are the other
    // look's own.
    void apply_interface_theme(const QString& key);
    // Stores the interface text size (percent) and rebuilds the pages at it.
    void apply_text_scale(int percent);
    // Whether animations give way to still pictures (the learner's choice,
    // else the desktop's wish), and the learner's choice.
    bool reduce_motion() const { return reduce_motion_; }
    void set_reduce_motion(bool on);
    // The exercise appearance dialog, for the lessons page's practice frame.
    void open_exercise_config();
    // Every practice frame built so far takes the stored exercise appearance
    // (the exercise appearance dialog, once its choices are stored).
    void refresh_exercise_appearance();
    // Clears the active profile's progress after a confirmation.
    void confirm_clear_db();
    // Asks for a text file and adds it to the lessons.
    void import_lesson();

    // ---- operations between pages ----
    // Shows the Cascade page, handing it `lesson` first when there is one
    // (otherwise it keeps the lesson it holds).
    void open_cascade(const Lesson* lesson);
    // Shows the free practice page with `drill` to type, aimed at `focus`;
    // false when the page could not be built.
    bool open_drill(const QString& drill, const DrillFocus& focus);
    // The practice frames built so far: the lessons page's, then the free page.
    QList<PracticeFrame*> practice_frames() const;
    // The page on show; null before the first one is shown.
    Page* page_on_show() const;

    // The page of `key`, built on first use. Pages that are not on show are
    // built only when they are first shown or asked for here.
    Page* page(const QString& key);
    template <class P>
    P* page(const QString& key)
    {
        return qobject_cast<P*>(page(key));
    }

    // Fonts of the interface: the interface family (current_font) and the
    // toolkit's default family, at a size in points.
    QFont ui_font(int point_size, bool bold = false) const;
    static QFont default_font(int point_size, bool bold = false);
    // The default family with the colour emoji fonts tried first, so that icons
    // such as ⚡ show in colour even where the text font has a plain glyph. For
    // labels holding only an icon: the emoji fonts' spaces are very wide.
    static QFont emoji_font(int point_size, bool bold = false);
    // Glyph fallbacks for the interface fonts (colour emoji, symbols); once per run.
    static void install_font_fallbacks();

    // ---- shared services, as every page uses them ----
    const Palette& colors() const { return colors_; }
    // The interface font: its family and size in points.
    const QString& current_font() const { return current_font_; }
    int current_font_size() const { return current_font_size_; }
    Config& config() const { return *config_; }
    // Each setting by name (key and default in one place).
    Settings settings() const { return Settings(*config_); }
    ProgressStore& db() const { return *db_; }
    LessonManager& lessons() const { return *lessons_; }
    // The sender to the school's server; null at home.
    const school::SchoolSync* school_sync() const { return sync_.get(); }
    // The teacher signed in to the school's server; null for a learner and at home.
    const school::TeacherAccess* teacher_access() const { return teacher_.get(); }
    // Whether the page of `entry` is there for whoever is signed in (a
    // teacher's pages for a teacher only).
    bool page_available(const PageEntry& entry) const;

    // ---- what the window shows ----
    // The key of the page on show; empty before the first one is shown.
    const QString& current_page() const { return current_page_; }
    // The page of `key` when it is built already (page() builds it).
    Page* built_page(const QString& key) const { return pages_.value(key); }
    // The keys of the pages built so far, in table order.
    QStringList built_pages() const;
    // The sidebar button that shows the page of `key`; null for a page without one.
    FlatButton* nav_button(const QString& key) const;
    const QWidget* sidebar() const;
    // The area the pages fill, right of the sidebar.
    QWidget* main_area() const;
    // The sidebar's profile line ("👤 Name") and keyboard line ("⌨ AZERTY français").
    QString sidebar_profile_text() const;
    QString sidebar_keyboard_text() const;
    // The sidebar's line about the school's server; empty when it is hidden.
    QString sidebar_server_text() const;
    // The keyboard line for a stored layout name.
    static QString keyboard_caption(const QString& layout_name);
    // The maker's logo in the sidebar; null when no logo could be shown.
    const MakerLogo* logo() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void choose_first_layout_(const SystemKeyboardQuery& system_keyboard);
    // Ctrl+1 … for the pages of the sidebar, in its order.
    void add_page_shortcuts_();
    // The keyboard focus goes into `page` when it is elsewhere (a page just shown).
    static void focus_into_(QWidget* page);
    // Asked 100 ms after each build of the interface.
    void ask_profile_();
    // Refreshes the page on show when it shows stored data.
    void refresh_page_on_show_();
    void save_settings_();
    // Tells the learner once that config.json was damaged and kept aside.
    void report_damaged_settings_();

    Palette colors_;
    bool reduce_motion_ = false;
    QString current_font_;
    int current_font_size_ = 14;
    std::unique_ptr<Config> config_;
    // Declared before the store, which tells it of each attempt.
    std::unique_ptr<school::SchoolSync> sync_;
    std::unique_ptr<school::TeacherAccess> teacher_;
    std::unique_ptr<ProgressStore> db_;
    std::unique_ptr<LessonManager> lessons_;

    std::span<const PageEntry> page_entries_;
    // The pages built so far, by key (see page()).
    QHash<QString, Page*> pages_;
    QString current_page_;
    Sidebar* sidebar_ = nullptr;
    QFrame* main_area_ = nullptr;
    bool fullscreen_ = false;
    bool profile_question_pending_ = false;
    QWidget* central_ = nullptr;
    QShortcut* escape_shortcut_ = nullptr;
};

// Start-up as the program's entry runs it: the window, or the reason it could
// not be made (the file and the error) with a null window; a null window and
// no error when the learner left the sign-in window.
struct Startup {
    std::unique_ptr<ClavoraApp> app;
    QString error;
};
Startup run_startup();

}  // namespace clavora
