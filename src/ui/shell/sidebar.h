#pragma once
// The main window's sidebar: head, a button for each page with an icon, the
// maker's logo, and the profile and keyboard lines; at school, a discreet line
// while attempts wait for the server.

#include <QFrame>
#include <QHash>
#include <QString>

#include <functional>
#include <span>

class QLabel;
class QTimer;
class QVBoxLayout;

namespace clavora {

class ClavoraApp;
class FlatButton;
class MakerLogo;
struct PageEntry;
namespace school {
struct SyncState;
}

// The server line for `state`: empty when nothing waits; when attempts wait
// and the server was not reached (or `slow`: they have waited a while for a
// server that answers), "Serveur injoignable — 3 séances en attente".
QString server_line_text(const school::SyncState& state, bool slow);

class Sidebar : public QFrame {
    Q_OBJECT
public:
    // A button for each entry of `entries` with an icon, in their order;
    // pressing one calls `open` with the page's key.
    Sidebar(QWidget* parent, ClavoraApp& app, std::span<const PageEntry> entries,
            std::function<void(const QString&)> open);

    // The button that shows the page of `key`; null for a page without one.
    FlatButton* nav_button(const QString& key) const { return nav_buttons_.value(key); }
    // Draws the button of `key` as the page on show, the others at rest.
    void mark_current(const QString& key);
    // The profile line ("👤 Name") and the keyboard line ("⌨ AZERTY français").
    void set_profile_name(const QString& name);
    void set_keyboard_caption(const QString& caption);
    QString profile_text() const;
    QString keyboard_text() const;
    // Follows the sender to the school's server (app.school_sync()).
    void show_sync_state(const school::SyncState& state);
    // The server line as shown; empty when hidden.
    QString server_text() const;
    // How long attempts may wait on a server that answers before the line says so.
    static constexpr int SLOW_SERVER_MS = 5000;
    // The maker's logo; null when no logo could be shown.
    const MakerLogo* logo() const { return logo_; }

private:
    void build_logo_block_(QVBoxLayout* column);
    void fill_logo_block_(QFrame* block, QVBoxLayout* lay);

    ClavoraApp& app_;
    QHash<QString, FlatButton*> nav_buttons_;
    QLabel* profile_label_ = nullptr;
    QLabel* keyboard_label_ = nullptr;
    QLabel* server_label_ = nullptr;
    QTimer* slow_timer_ = nullptr;  // armed while attempts wait on a server that answers
    int waiting_ = 0;
    MakerLogo* logo_ = nullptr;
};

}  // namespace clavora
