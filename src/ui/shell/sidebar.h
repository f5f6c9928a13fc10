#pragma once
// The main window's sidebar: head, a button for each page with an icon, the
// maker's logo, and the profile and keyboard lines.

#include <QFrame>
#include <QHash>
#include <QString>

#include <functional>
#include <span>

class QLabel;
class QVBoxLayout;

namespace clavora {

class ClavoraApp;
class FlatButton;
class MakerLogo;
struct PageEntry;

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
    // The maker's logo; null when no logo could be shown.
    const MakerLogo* logo() const { return logo_; }

private:
    void build_logo_block_(QVBoxLayout* column);
    void fill_logo_block_(QFrame* block, QVBoxLayout* lay);

    ClavoraApp& app_;
    QHash<QString, FlatButton*> nav_buttons_;
    QLabel* profile_label_ = nullptr;
    QLabel* keyboard_label_ = nullptr;
    MakerLogo* logo_ = nullptr;
};

}  // namespace clavora
