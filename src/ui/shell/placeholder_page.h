#pragma once
// A page that shows only its title, for pages still to come.

#include "ui/shell/page.h"

class QLabel;

namespace clavora {

class PlaceholderPage : public Page {
    Q_OBJECT
public:
    PlaceholderPage(QWidget* main_area, ClavoraApp& app, const QString& title);

    QString title() const;

protected:
    QLabel* title_label_ = nullptr;
};

}  // namespace clavora
