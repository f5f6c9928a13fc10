/*
 * Gives the page its background and text colours through the palette and holds one title label at
 * its top left.
 */
#include "ui/shell/placeholder_page.h"

#include "ui/shell/clavora_app.h"

#include <QLabel>
#include <QVBoxLayout>

namespace clavora {

PlaceholderPage::PlaceholderPage(QWidget* main_area, ClavoraApp& app, const QString& title) : Page(main_area, app)
{
    // A plain child widget does not paint its Window colour by itself, so without this the
    // background colour set below would not show.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, app.colors()["bg"]);
    pal.setColor(QPalette::WindowText, app.colors()["text"]);
    setPalette(pal);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(40, 40, 40, 40);
    title_label_ = new QLabel(title, this);
    title_label_->setFont(app.ui_font(24, true));
    column->addWidget(title_label_, 0, Qt::AlignLeft | Qt::AlignTop);
    column->addStretch(1);
}

QString PlaceholderPage::title() const
{
    return title_label_->text();
}

}  // namespace clavora
