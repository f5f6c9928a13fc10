#pragma once
// The letters of the adaptive training above its text, in the order they
// unlock: an unlocked letter coloured from red (not sure yet) to green
// (learnt), the letter being worked on framed, the locked ones grey. Under
// each unlocked letter its speed (CPM) and confidence (%); all its figures in
// its tooltip. The strip wraps onto a second row in a narrow place.

#include <QColor>
#include <QString>
#include <QWidget>

#include <map>

class QLabel;

namespace clavora {

class AdaptiveCourse;
class FlowLayout;
class Palette;

// The colour of a confidence from 0 to 1: the theme's heat colours from high
// (red) through mid to low (green).
QColor confidence_colour(const Palette& colors, double confidence);

class LetterStrip : public QWidget {
    Q_OBJECT
public:
    LetterStrip(QWidget* parent, const Palette& colors, const QString& family);

    // Shows the letters of `course`, their confidence and its focus.
    void show_course(const AdaptiveCourse& course);

    // ---- read access ----
    QLabel* letter_label(char32_t ch) const;
    // The speed and confidence under a letter ("182" and "87 %", one a line).
    QLabel* figures_label(char32_t ch) const;
    // The background of a letter's cell (invalid for a letter not shown).
    QColor letter_colour(char32_t ch) const;
    char32_t focus() const { return focus_; }
    int letter_count() const { return int(labels_.size()); }

private:
    QString tooltip_(const AdaptiveCourse& course, char32_t ch) const;

    const Palette& colors_;
    QString family_;
    FlowLayout* flow_ = nullptr;
    std::u32string order_;
    std::map<char32_t, QLabel*> labels_;
    std::map<char32_t, QLabel*> figures_;
    std::map<char32_t, QWidget*> cells_;
    std::map<char32_t, QColor> backgrounds_;
    char32_t focus_ = 0;
};

}  // namespace clavora
