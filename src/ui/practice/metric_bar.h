#pragma once
// The live figures above the exercise text: six cells (CPM, MPM, accuracy,
// errors, time, progress), each a caption over a value. The page hands it the
// engine's measures; the bar owns its labels and their colours.

#include <QFrame>
#include <QHash>
#include <QString>

class QLabel;

namespace clavora {

struct ExerciseMetrics;
class ColorName;
class Palette;

class MetricBar : public QFrame {
    Q_OBJECT
public:
    // Keys of the six values, left to right.
    static const QStringList KEYS;

    MetricBar(QWidget* parent, const Palette& colors, const QString& family);

    using QFrame::show;
    // The figures of a key press (the time has its own clock: show_time).
    void show(const ExerciseMetrics& metrics);
    void show_time(const QString& text);
    // "0", "0", "100%", "0", "0:00", "0%", all in the accent colour.
    void reset();

    // The text of the value under `key` ("cpm_val" … "prog_val"); empty for
    // another key. Its colour as a palette key, for the accuracy.
    QString value_text(const QString& key) const;
    QString accuracy_colour() const { return QString::fromLatin1(acc_colour_); }

private:
    void colour_accuracy_(ColorName palette_key);

    const Palette& colors_;
    QHash<QString, QLabel*> values_;
    const char* acc_colour_ = "accent";
};

}  // namespace clavora
