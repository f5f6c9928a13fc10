#pragma once
// The maker's logo at the bottom of the sidebar: found beside the program,
// scaled to the sidebar's width, opens the maker's web site when clicked.

#include <QColor>
#include <QImage>
#include <QLabel>
#include <QString>
#include <QStringList>

namespace clavora {

inline constexpr const char* LOGO_FILE = "quarnel_logo.png";
inline constexpr int LOGO_WIDTH = 140;

// Folders searched for the logo, in order: the installed data folder
// (../share/clavora/data), data/ beside the executable, the executable's folder,
// the current working directory.
QStringList logo_search_dirs(const QString& exe_dir, const QString& cwd);

// The first folder of `dirs` holding "quarnel_logo.png" as a regular file, as a
// full path; empty when there is none.
QString find_logo_file(const QStringList& dirs);

// The logo scaled smoothly to 140 px wide (height max(1, h*140/w)), its
// transparent parts filled with `background`. A null image on failure, with the
// reason in `error`.
QImage compose_logo(const QString& path, const QColor& background, QString* error);

// Label showing the logo: hand cursor, click opens the maker's site, hover colours.
class MakerLogo : public QLabel {
    Q_OBJECT
public:
    MakerLogo(const QImage& image, const QColor& normal_bg, const QColor& hover_bg, QWidget* parent);

    // The address a click opens (CLAVORA_MAKER_URL).
    static QString maker_url();

signals:
    // Emitted after a left click, once the site was handed to the browser.
    void clicked();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void set_background_(const QColor& c);

    QColor normal_bg_;
    QColor hover_bg_;
    bool pressed_ = false;
};

}  // namespace clavora
