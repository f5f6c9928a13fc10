/*
 * Maps a page key to its translated title and to a new page object, through two separate chains of
 * comparisons. A key that make_page() doesn't know still yields a page: a placeholder titled by
 * page_title().
 */
#include "ui/shell/page_factory.h"

#include "core/i18n.h"
#include "ui/cascade/cascade_game.h"
#include "ui/shell/clavora_app.h"
#include "ui/lessons/lesson_selector.h"
#include "ui/profiles/profiles_page.h"
#include "ui/stats/stats_view.h"
#include "ui/shell/placeholder_page.h"
#include "ui/practice/practice_frame.h"
#include "ui/settings/settings_page.h"

namespace clavora {

// Translates at each call. An unknown key comes back unchanged, so a caller always has some text
// to show.
QString page_title(const QString& key)
{
    if (key == u"home")
        return _("Accueil");
    if (key == u"lessons")
        return _("Leçons");
    if (key == u"free")
        return _("Pratique libre");
    if (key == u"stats")
        return _("Statistiques");
    if (key == u"settings")
        return _("Réglages");
    if (key == u"profiles")
        return _("Profils");
    if (key == u"cascade")
        return _("Cascade");
    return key;
}

// Each call builds a new page, with main_area as its Qt parent.
Page* make_page(const QString& key, QWidget* main_area, ClavoraApp& app)
{
    Page* page = nullptr;
    if (key == u"cascade")
        page = new CascadeGame(main_area, app);
    else if (key == u"lessons")
        page = new LessonSelector(main_area, app);
    else if (key == u"stats")
        page = new StatsView(main_area, app);
    else if (key == u"profiles")
        page = new ProfilesPage(main_area, app);
    else if (key == u"free")
        page = new PracticeFrame(main_area, app, QStringLiteral("free"));
    else if (key == u"settings")
        page = new SettingsPage(main_area, app);
    else
        page = new PlaceholderPage(main_area, app, page_title(key));
    // An explicit hide keeps the page from appearing along with its parent; it stays hidden until
    // something shows it.
    page->hide();
    return page;
}

}  // namespace clavora
