/*
 * Wraps a single flat button in a frame of fixed height and passes its press on as clicked(). A
 * press leaves the arrow as it is: the listener answers by calling set_open.
 */
#include "ui/practice/stats_toggle_bar.h"

#include "ui/widgets/label_style.h"

#include "core/i18n.h"
#include "ui/shell/shell_widgets.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/palette.h"

#include <QHBoxLayout>

namespace clavora {

StatsToggleBar::StatsToggleBar(QWidget* parent, const Palette& colors, const QString& family) : QFrame(parent)
{
    const QString surface = colors.hex("surface");
    setObjectName(QStringLiteral("plain"));
    setStyleSheet(frame_style(surface));
    setFixedHeight(28);
    auto* bar = new QHBoxLayout(this);
    bar->setContentsMargins(0, 0, 0, 0);
    // Starts with the arrow of the open state, so an owner that begins folded has to call
    // set_open(false).
    button_ = new FlatButton(this, {{"text", QStringLiteral("▼  ") + _("Statistiques")},
                                    {"font", font_of(family, 9)},
                                    {"bg", surface},
                                    {"fg", colors.hex("text_dim")},
                                    {"activebackground", colors.hex("surface2")},
                                    {"padx", 10},
                                    {"pady", 0}});
    button_->set_command([this] { emit clicked(); });
    bar->addWidget(button_);
    bar->addStretch(1);
}

// Keeps no state and emits nothing, so calling it from a clicked() handler cannot loop.
void StatsToggleBar::set_open(bool open)
{
    button_->set_text((open ? QStringLiteral("▼  ") : QStringLiteral("▶  ")) + _("Statistiques"));
}

}  // namespace clavora
