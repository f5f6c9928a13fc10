#pragma once
// How the practice page fits its place. Across, the toolbar and the result
// panel fit their width (icons only, figures in rows). Down, while the result
// panel is open in a place shorter than the page, parts step aside in turn so
// that the text keeps its lines: the keyboard area, then the metric bar (whose
// figures the panel repeats), then after a drill the speed chart and the last
// lines of the drill table.

#include <QSize>

class QVBoxLayout;
class QWidget;

namespace clavora {

class PracticeToolbar;
class ResultPanel;
class VirtualKeyboard;

class PracticeRoom {
public:
    struct Parts {
        QWidget* page = nullptr;
        QVBoxLayout* layout = nullptr;  // the page's column
        QWidget* stats_toggle = nullptr;
        QWidget* metrics = nullptr;
        QWidget* text_area = nullptr;
        QWidget* keyboard_area = nullptr;
        const VirtualKeyboard* keyboard = nullptr;
        PracticeToolbar* toolbar = nullptr;
        ResultPanel* result = nullptr;
    };

    explicit PracticeRoom(Parts parts) : parts_(parts) {}

    // The page's current size; what the learner asked for: the metric bar,
    // the on-screen keyboard.
    void fit(bool metrics_wanted, bool keyboard_wanted);
    // Small enough for any screen: the toolbar in icons, the text's four lines
    // and the bars around them; everything else steps aside.
    QSize minimum_size() const;

private:
    int needed_height_() const;

    Parts parts_;
    bool fitting_ = false;
};

}  // namespace clavora
