#pragma once
// The pages of the main window, written once: the sidebar's buttons, the
// building of each page and show_page() all read this table.

#include <QString>
#include <QStringView>

#include <span>

class QWidget;

namespace clavora {

class ClavoraApp;
class Page;

struct PageEntry {
    // The key pages are shown by ("lessons").
    const char* key;
    // The icon of its sidebar button; null for a page the sidebar does not
    // list (Cascade, reached from the practice pages).
    const char* icon;
    // The translated title ("Leçons").
    QString (*title)();
    // Builds the page, hidden, inside `main_area`.
    Page* (*make)(QWidget* main_area, ClavoraApp& app);
    // The page has a full-screen button of its own. Showing any other page
    // leaves full screen, so the learner is never left without the sidebar.
    bool fullscreen_toggle;
    // The page shows stored data: it re-reads it at every showing, and when
    // the active profile changes while it is on show.
    bool refresh_on_show;
    // Only for a teacher signed in to the school's server: the sidebar lists
    // it and page() builds it for nobody else.
    bool teacher_only = false;
};

// Every page in sidebar order; the pages without a button come last.
std::span<const PageEntry> page_table();

// The entry of `key` in `table`; null for a key the table lacks.
const PageEntry* find_page(std::span<const PageEntry> table, QStringView key);

}  // namespace clavora
