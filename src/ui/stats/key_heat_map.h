#pragma once
// The on-screen keyboard of the active layout coloured by the learner's figures
// for each key: its error rate or its speed over the last sessions, with a
// legend. A key never typed stays in the keyboard's own colour. A click on a
// key announces its figures.

#include "core/key_stats_store.h"

#include <QString>
#include <QWidget>

#include <optional>

namespace clavora {

class Canvas;
class ClavoraApp;
class VirtualKeyboard;

// The figures of one physical key: its character, its shifted one and the
// capital of a letter added together.
KeyFigures key_tile_figures(const KeySummary& summary, const QString& label, const QString& shifted);

enum class HeatMode { Errors, Speed };

// Where a key's value falls on the scale, 0 (good) to 1 (weak): errors from 0 to
// 15 % and more; speed from the learner's mean time less a third (fast) to
// twice the mean (slow). Nothing for a key without the figure.
std::optional<double> heat_level(const KeyFigures& key, HeatMode mode, double mean_ms);

class KeyHeatMap : public QWidget {
    Q_OBJECT
public:
    static constexpr double ERROR_SCALE_TOP = 0.15;

    KeyHeatMap(QWidget* parent, ClavoraApp& app);

    void set_summary(const KeySummary& summary, const QString& layout_name);
    void set_mode(HeatMode mode);
    HeatMode mode() const { return mode_; }

    // The colour a key is drawn in now; the keyboard's key colour when neutral.
    QColor key_colour(const QString& ch) const;
    VirtualKeyboard* keyboard() const { return vkb_; }
    Canvas* legend() const { return legend_; }
    // Colour of a level of the scale (green, yellow, red).
    static QColor scale_colour(double level);

signals:
    // A key was clicked: its label and its figures (presses 0 when never typed).
    void key_clicked(const QString& label, const KeyFigures& figures);

private:
    void paint_keys_();
    void draw_legend_();
    void on_click_(const QString& ch);

    ClavoraApp& app_;
    VirtualKeyboard* vkb_ = nullptr;
    Canvas* legend_ = nullptr;
    KeySummary summary_;
    QString layout_name_;
    HeatMode mode_ = HeatMode::Errors;
};

}  // namespace clavora
