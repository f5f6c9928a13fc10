#pragma once
// The main window: owns the shared services and every page, switches pages.
// Pages reach everything they share through this object.

#include "core/palette.h"

#include <QHash>
#include <QMainWindow>
#include <QString>
#include <memory>

class QFrame;
class QLabel;
class QVBoxLayout;

namespace clavora {

class Config;
class Database;
class LessonManager;
class FlatButton;
class Page;

inline constexpr const char* APP_NAME = "Clavora";
inline constexpr const char* VERSION = "1.0.0";

// Page keys in the order the pages are built.
inline constexpr std::array<const char*, 7> PAGE_KEYS{
    "home", "lessons", "free", "stats", "settings", "profiles", "cascade"};

class ClavoraApp : public QMainWindow {
    Q_OBJECT
public:
    // Runs the whole start-up; throws std::runtime_error (naming the file and the
    // reason) when the application folder or the database cannot be used.
    ClavoraApp();
    ~ClavoraApp() override;

    void show_page(const QString& key);
    void refresh_home();
    static QString format_duration(double seconds);
    void toggle_fullscreen_practice();
    bool fullscreen() const { return fullscreen_; }
    void set_active_profile(int uid, const QString& uname);
    void on_close();

    // Typed access to pages that other pages drive (null before the build).
    template <class P> P* page(const QString& key) const { return qobject_cast<P*>(pages.value(key)); }

    // Shared services and state, as every page uses them.
    const Palette colors{};
    QString current_font;
    int current_font_size = 14;
    std::unique_ptr<Config> config_mgr;
    std::unique_ptr<Database> db;
    std::unique_ptr<LessonManager> lesson_mgr;
    QHash<QString, Page*> pages;
    QString current_page;
    QHash<QString, FlatButton*> nav_buttons;
    QFrame* sidebar = nullptr;
    QFrame* main_area = nullptr;
    QLabel* keyboard_label = nullptr;
    QLabel* profile_label = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool fullscreen_ = false;
    // The rest of the shell's private state is its own (sidebar, home page, logo).
};

}  // namespace clavora
