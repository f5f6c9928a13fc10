#pragma once
// The thin bar above the metric bar: "▼  Statistiques" while the figures show,
// "▶  Statistiques" while they are folded away. A click is announced; the page
// folds the figures.

#include <QFrame>

namespace clavora {

class FlatButton;
class Palette;

class StatsToggleBar : public QFrame {
    Q_OBJECT
public:
    StatsToggleBar(QWidget* parent, const Palette& colors, const QString& family);

    // The arrow for figures on show (open) or folded.
    void set_open(bool open);
    FlatButton* button() const { return button_; }

signals:
    void clicked();

private:
    FlatButton* button_ = nullptr;
};

}  // namespace clavora
