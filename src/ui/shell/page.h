#pragma once
// The contract every page of the main area follows: built once, hidden and shown
// by ClavoraApp::show_page, refreshed when it shows stored data (page_table.h).

#include <QFrame>
#include <QString>

namespace clavora {

class ClavoraApp;

class Page : public QFrame {
    Q_OBJECT
public:
    Page(QWidget* main_area, ClavoraApp& app) : QFrame(main_area), app_(app) {}

    // Pages that show stored data re-read it here (lessons, stats, profiles).
    virtual void refresh() {}
    // Pages that draw an on-screen keyboard switch it to another layout here.
    virtual void update_layout(const QString& /*layout_name*/) {}
    // Full screen was switched from outside the page (the Escape key).
    virtual void fullscreen_changed() {}

protected:
    ClavoraApp& app_;
};

}  // namespace clavora
