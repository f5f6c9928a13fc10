#pragma once
// The statistics page: the active profile's name with "change profile" and
// "export" buttons, four summary cards, the speed and accuracy charts of the
// last 50 sessions and a table of the last 20. Everything is read again from
// the database and rebuilt by each refresh(); the page keeps nothing else.
//
// The content is a vertical column of sections, each built by its own helper
// in refresh(); a new section is one more helper called there.

#include "core/progress_store.h"
#include "ui/shell/page.h"

#include <QString>

#include <optional>
#include <vector>

class QFrame;
class QScrollArea;
class QVBoxLayout;

namespace clavora {

class Canvas;
class WeakKeysPanel;
struct ChartGeometry;

class StatsView : public Page {
    Q_OBJECT
public:
    // Rows read for the charts, and shown in the table.
    static constexpr int CHART_SESSIONS = 50;
    static constexpr int TABLE_SESSIONS = 20;
    static constexpr int TABLE_COLUMNS = 7;
    // Narrow enough for a 1024 px screen: the table never scrolls sideways.
    static constexpr int COLUMN_CHARS[TABLE_COLUMNS] = {15, 21, 8, 10, 8, 10, 9};
    static constexpr int LESSON_NAME_CHARS = 22;

    StatsView(QWidget* main_area, ClavoraApp& app);

    void refresh() override;

    // Short duration text of the statistics and reports: 45s, 3m, 2h 1m.
    static QString fmt_dur(double seconds);
    // What a chart shows, in words for screen readers: "Vitesse : 51 sessions,
    // de 84 à 240 CPM, moyenne 142" (speeds) or the same for accuracies.
    static QString chart_summary(const std::vector<double>& values, bool cpm);
    // A colour as it looks at `alpha` over the chart background.
    static QString hex_alpha(const QString& hex_colour, double alpha);

    // The frame rebuilt by each refresh (tests read its widgets).
    QFrame* content() const { return content_; }
    QScrollArea* scroll_area() const { return scroll_; }
    // The per-key section (heat map, weak keys, drill); null without sessions.
    WeakKeysPanel* key_panel() const { return key_panel_; }

    // The charts take the page's width, between these bounds.
    static constexpr int CHART_MIN_WIDTH = 400;
    static constexpr int CHART_MAX_WIDTH = 1400;
    // The width the charts have now, or would have in a view `view_width` wide.
    static int chart_width_for(int view_width);

protected:
    // The view's size: the charts follow its width.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_action_row_(QVBoxLayout* column);
    void build_summary_(QVBoxLayout* column, const GlobalStats& stats);
    void build_chart_(QVBoxLayout* column, const std::vector<ChartRow>& sessions, const QString& title,
                      const char* value_key, const QString& colour, std::optional<double> y_max = std::nullopt,
                      std::optional<double> y_min = std::nullopt);
    void build_table_(QVBoxLayout* column, const std::vector<ChartRow>& sessions);
    void build_key_section_(QVBoxLayout* column);
    void draw_chart_(Canvas& canvas, const ChartGeometry& g, const QString& colour);
    void add_section_title_(QVBoxLayout* column, const QString& text);
    // Opens the profile chooser (with cancel) and switches to the chosen profile.
    void change_profile_();
    // The export button's click.
    void export_pdf_();

    // What each chart shows, to draw it again at another width.
    struct Chart {
        Canvas* canvas = nullptr;
        std::vector<double> values;
        std::vector<QString> dates;
        std::optional<double> y_min, y_max;
        QString colour;
    };
    void draw_at_width_(Chart& chart, int width);

    QScrollArea* scroll_ = nullptr;
    QFrame* content_ = nullptr;
    WeakKeysPanel* key_panel_ = nullptr;
    std::vector<Chart> charts_;  // of the current content
};

}  // namespace clavora
