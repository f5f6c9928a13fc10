/*
 * Builds the side column in the constructor, from the head down to the keyboard line; only the
 * logo is added later, from the event loop. A press on a page button goes out through the caller's
 * open function, while the highlight moves when mark_current is called. Sync states arrive by
 * signal or from the slow timer, and both ways lead to show_sync_state, which keeps the last
 * waiting count and decides whether the server line is seen.
 */
#include "ui/shell/sidebar.h"

#include "core/config.h"
#include "core/progress_store.h"
#include "core/i18n.h"
#include "core/practice/keyboard_layouts.h"
#include "core/school/school_sync.h"
#include "ui/shell/clavora_app.h"
#include "ui/widgets/flat_button.h"
#include "ui/shell/maker_logo.h"
#include "ui/shell/page_table.h"
#include "ui/shell/shell_widgets.h"
#include "ui/widgets/text_scale.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontMetrics>
#include <QKeySequence>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace clavora {

// A server that answers hides the line until the wait is slow: 3 waiting with reachable true gives
// an empty text, and the same state with slow true gives the line with 3 in it. One attempt has
// its own sentence because the noun then takes no plural.
QString server_line_text(const school::SyncState& state, bool slow)
{
    if (state.waiting <= 0 || (state.reachable && !slow))
        return {};
    if (state.waiting == 1)
        return _("Serveur injoignable — 1 séance en attente");
    return _("Serveur injoignable — {n} séances en attente").replace(QStringLiteral("{n}"), QString::number(state.waiting));
}

Sidebar::Sidebar(QWidget* parent, ClavoraApp& app, std::span<const PageEntry> entries,
                 std::function<void(const QString&)> open)
    : QFrame(parent), app_(app)
{
    const Palette& colors = app.colors();
    const QColor surface = colors["surface"];
    const QColor line = colors["surface2"];
    setFrameShape(QFrame::NoFrame);
    paint_widget(this, surface);
    // The sidebar grows by half as much as the text (its titles take a
    // smaller type when need be), leaving the pages the room they need.
    const int width = int(SIDEBAR_WIDTH * (1 + (interface_text_scale() - 1) / 2) + 0.5);
    // Half the growth means that a text scale of 1.5 widens the column by 1.25; the added 0.5
    // makes the cast round to the nearest pixel. The width is fixed, so the titles have to be
    // fitted to it below.
    setFixedWidth(width);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Head.
    auto* head = make_frame(this, surface);
    auto* head_lay = new QVBoxLayout(head);
    head_lay->setContentsMargins(15, 20, 15, 20);
    head_lay->setSpacing(0);
    QLabel* glyph = make_label(head, QStringLiteral("⌨"), ClavoraApp::default_font(36), colors["accent"], surface);
    QLabel* name =
        make_label(head, QString::fromLatin1(APP_NAME), ClavoraApp::default_font(18, true), colors["text"], surface);
    QLabel* version = make_label(head, QStringLiteral("v") + QStringLiteral(CLAVORA_VERSION),
                                 ClavoraApp::default_font(9), colors["text_dim"], surface);
    for (QLabel* l : {glyph, name, version}) {
        l->setAlignment(Qt::AlignCenter);
        head_lay->addWidget(l);
    }
    column->addWidget(head);
    column->addWidget(make_separator(this, line, surface, 10, 5));

    // Navigation: a button for each page with an icon, in table order; Ctrl+1
    // for the first one, and so on (nav_shortcut).
    int number = 0;
    for (const PageEntry& entry : entries) {
        // Skipped entries do not advance number, so the shortcuts of the buttons shown run on
        // without gaps.
        if (!entry.icon || !app.page_available(entry))
            continue;
        const QString key = QString::fromLatin1(entry.key);
        const QString text =
            QStringLiteral("  ") + QString::fromUtf8(entry.icon) + QStringLiteral("  ") + entry.title();
        // A long title takes a smaller type rather than losing its end.
        int size = 12;
        const int smallest = std::max(6, int(9 / interface_text_scale()));  // never below 9 points as shown
        // The text has the fixed width less the button's padx of 15 on both sides. A title still
        // too wide at the smallest size keeps that size.
        while (size > smallest && QFontMetrics(ClavoraApp::default_font(size)).horizontalAdvance(text) > width - 2 * 15)
            --size;
        auto* button =
            new FlatButton(this, {{QStringLiteral("text"), text},
                                  {QStringLiteral("font"), QVariant::fromValue(ClavoraApp::default_font(size))},
                                  {QStringLiteral("anchor"), QStringLiteral("w")},
                                  {QStringLiteral("bg"), colour_option(surface)},
                                  {QStringLiteral("fg"), colour_option(colors["text"])},
                                  {QStringLiteral("activebackground"), colour_option(colors["surface2"])},
                                  {QStringLiteral("activeforeground"), colour_option(colors["accent"])},
                                  {QStringLiteral("padx"), 15},
                                  {QStringLiteral("pady"), 10}});
        button->setObjectName(QStringLiteral("nav_") + key);
        button->setAccessibleName(entry.title());
        const QString shortcut = nav_shortcut(number++).toString(QKeySequence::NativeText);
        if (!shortcut.isEmpty())
            button->setToolTip(_("Ouvrir « {page} » ({shortcut})")
                                   .replace(QStringLiteral("{page}"), entry.title())
                                   .replace(QStringLiteral("{shortcut}"), shortcut));
        button->set_command([open, key] { open(key); });
        nav_buttons_.insert(key, button);
        column->addWidget(button);
    }
    column->addStretch(1);

    // Bottom, top to bottom: logo, (at school) the server line, separator,
    // profile, keyboard layout, separator.
    build_logo_block_(column);
    // Without a sync object the label and the timer both stay null; show_sync_state tests only the
    // label, so the two must be made together.
    if (const school::SchoolSync* sync = app.school_sync()) {
        server_label_ = make_label(this, QString(), ClavoraApp::default_font(9), colors["warning"], surface, 8, 4);
        server_label_->setObjectName(QStringLiteral("server_line"));
        server_label_->setAlignment(Qt::AlignCenter);
        server_label_->setWordWrap(true);
        server_label_->hide();
        column->addWidget(server_label_);
        slow_timer_ = new QTimer(this);
        slow_timer_->setSingleShot(true);
        slow_timer_->setInterval(SLOW_SERVER_MS);
        // A single-shot timer is no longer active when it fires, so this call takes the wait as
        // slow. It reads the state through sync, which must therefore live as long as the timer
        // can fire.
        connect(slow_timer_, &QTimer::timeout, this, [this, sync] { show_sync_state(sync->state()); });
        connect(sync, &school::SchoolSync::state_changed, this, &Sidebar::show_sync_state);
        // The signal tells of later changes only; attempts already waiting at start-up need this
        // first call, made once label and timer exist.
        show_sync_state(sync->state());
    }
    column->addWidget(make_separator(this, line, surface, 10, 4));
    profile_label_ = make_label(this, QStringLiteral("👤 ") + app.db().current_user_name(), ClavoraApp::default_font(10),
                                colors["accent2"], surface, 0, 2);
    // The name of the layout the keyboard draws: an unknown name draws AZERTY.
    keyboard_label_ = make_label(this, ClavoraApp::keyboard_caption(app.settings().keyboard_layout()),
                                 ClavoraApp::default_font(10), colors["text_dim"], surface, 0, 8);
    keyboard_label_->setWordWrap(true);  // "QWERTZ suisse romand et luxembourgeois"
    for (QLabel* l : {profile_label_, keyboard_label_}) {
        l->setAlignment(Qt::AlignCenter);
        column->addWidget(l);
    }
    column->addWidget(make_separator(this, line, surface, 10, 5));
}

// Goes through the whole table, so the button marked before returns to its resting colours without
// being remembered. A key that has no button leaves them all at rest.
void Sidebar::mark_current(const QString& key)
{
    const Palette& colors = app_.colors();
    for (auto it = nav_buttons_.cbegin(); it != nav_buttons_.cend(); ++it) {
        if (it.key() == key)
            it.value()->set_colors(colors["surface2"], colors["accent"]);
        else
            it.value()->set_colors(colors["surface"], colors["text"]);
    }
}

void Sidebar::set_profile_name(const QString& name)
{
    profile_label_->setText(QStringLiteral("👤 ") + name);
}

// Compares the new state with the count kept from the call before. Going from 0 to 1 waiting
// starts the timer and 1 to 3 leaves it alone, so new attempts do not put off the message. Back at
// 0 it stops, and the next wait gets its full SLOW_SERVER_MS.
void Sidebar::show_sync_state(const school::SyncState& state)
{
    if (!server_label_)
        return;
    // The wait counts from the moment attempts began to wait.
    if (state.waiting <= 0)
        slow_timer_->stop();
    else if (waiting_ <= 0)
        slow_timer_->start();
    waiting_ = state.waiting;
    // The timer has to be started before this line: an idle timer with attempts waiting is read as
    // a wait that has run out.
    const bool slow = state.waiting > 0 && !slow_timer_->isActive();
    const QString text = server_line_text(state, slow);
    server_label_->setText(text);
    server_label_->setAccessibleName(text);
    server_label_->setVisible(!text.isEmpty());
}

QString Sidebar::server_text() const
{
    // isHidden tells whether the label itself was hidden; isVisible would also be false while the
    // window is not yet on screen.
    return server_label_ && !server_label_->isHidden() ? server_label_->text() : QString();
}

void Sidebar::set_keyboard_caption(const QString& caption)
{
    keyboard_label_->setText(caption);
}

QString Sidebar::profile_text() const
{
    return profile_label_->text();
}

QString Sidebar::keyboard_text() const
{
    return keyboard_label_->text();
}

void Sidebar::build_logo_block_(QVBoxLayout* column)
{
    const QColor surface = app_.colors()["surface"];
    auto* block = make_frame(this, surface);
    block->setObjectName(QStringLiteral("logo_block"));
    auto* lay = new QVBoxLayout(block);
    lay->setContentsMargins(8, 0, 8, 4);
    column->addWidget(block);

    // Reading a picture makes Qt load every image-format plugin (and libjpeg
    // with them): do it once the window is on screen, not before.
    QTimer::singleShot(0, block, [this, block, lay] { fill_logo_block_(block, lay); });
}

void Sidebar::fill_logo_block_(QFrame* block, QVBoxLayout* lay)
{
    const QColor surface = app_.colors()["surface"];
    const QString path = find_logo_file(logo_search_dirs(QCoreApplication::applicationDirPath(), QDir::currentPath()));
    QString error;
    const QImage image = path.isEmpty() ? QImage() : compose_logo(path, surface, &error);
    if (path.isEmpty())
        error = QString::fromLatin1(LOGO_FILE) + QStringLiteral(": no such file beside the program");
    // A missing file and a picture that could not be composed end the same way: the reason goes to
    // stdout, the block stays empty and logo_ stays null.
    if (image.isNull()) {
        std::printf("[quarnel logo direct] %s\n", error.toUtf8().constData());
        std::fflush(stdout);
        return;
    }
    auto* logo = new MakerLogo(image, surface, app_.colors()["surface2"], block);
    logo->setContentsMargins(0, 4, 0, 0);
    lay->addWidget(logo, 0, Qt::AlignHCenter);
    logo_ = logo;
}

}  // namespace clavora
