/*
 * Holds the fixed table of pages and the lookup by key. Each entry stores functions rather than
 * results: the title is translated when asked for, and a page is built only when its make function
 * is called.
 */
#include "ui/shell/page_table.h"

#include "core/i18n.h"
#include "ui/adaptive/adaptive_page.h"
#include "ui/cascade/cascade_game.h"
#include "ui/lessons/lesson_selector.h"
#include "ui/practice/practice_frame.h"
#include "ui/profiles/profiles_page.h"
#include "ui/school/class_page.h"
#include "ui/settings/settings_page.h"
#include "ui/shell/home_page.h"
#include "ui/stats/stats_view.h"

#include <algorithm>
#include <array>

namespace clavora {

namespace {

// Gives any page class with the usual two-argument constructor a plain function that fits
// PageEntry::make.
template <class P>
Page* make(QWidget* main_area, ClavoraApp& app)
{
    return new P(main_area, app);
}

// PracticeFrame takes a third argument, the mode, so make<> can't build it.
Page* make_free_practice(QWidget* main_area, ClavoraApp& app)
{
    return new PracticeFrame(main_area, app, QStringLiteral("free"));
}

// key, icon, title, factory, full-screen toggle, refresh on show, teacher only
const std::array<PageEntry, 9> PAGES{{
    {"home", "🏠", [] { return _("Accueil"); }, make<HomePage>, false, true},
    {"lessons", "📚", [] { return _("Leçons"); }, make<LessonSelector>, true, true},
    {"free", "💪", [] { return _("Pratique libre"); }, make_free_practice, true, false},
    {"adaptive", "🧠", [] { return _("Entraînement adaptatif"); }, make<AdaptivePage>, false, true},
    {"stats", "📊", [] { return _("Statistiques"); }, make<StatsView>, false, true},
    {"class", "🏫", [] { return _("Classe"); }, make<ClassPage>, false, true, true},
    {"settings", "⚙️", [] { return _("Réglages"); }, make<SettingsPage>, false, false},
    {"profiles", "👤", [] { return _("Profils"); }, make<ProfilesPage>, false, true},
    {"cascade", nullptr, [] { return _("Cascade"); }, make<CascadeGame>, true, false},
}};

}  // namespace

// The span points into a static array, so it and its entries' addresses stay valid while the
// program runs.
std::span<const PageEntry> page_table()
{
    return PAGES;
}

// Returns a pointer into the caller's table, not a copy, so it lives only as long as that table.
// The match is exact and case-sensitive: "Lessons" finds nothing.
const PageEntry* find_page(std::span<const PageEntry> table, QStringView key)
{
    const auto it =
        std::find_if(table.begin(), table.end(), [&](const PageEntry& p) { return key == QLatin1String(p.key); });
    return it == table.end() ? nullptr : &*it;
}

}  // namespace clavora
