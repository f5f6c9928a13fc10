#pragma once
// Makes the page of a registry key. Each page's author plugs the page in here.

#include <QString>

class QWidget;

namespace clavora {

class ClavoraApp;
class Page;

// The page of `key` (every key but "home", which the main window builds itself),
// created hidden in `main_area`.
Page* make_page(const QString& key, QWidget* main_area, ClavoraApp& app);

// The translated navigation label of a page key ("Leçons" for lessons).
QString page_title(const QString& key);

}  // namespace clavora
