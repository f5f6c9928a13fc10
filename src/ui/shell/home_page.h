#pragma once
// The home page: greeting, four figures of the active profile, two buttons
// leading to the lessons and free practice, and the last five sessions.
// Every refresh reads the database again.

#include "ui/shell/page.h"

#include <QHash>

class QFrame;
class QLabel;
class QVBoxLayout;

namespace clavora {

struct SessionRow;

class HomePage : public Page {
    Q_OBJECT
public:
    HomePage(QWidget* main_area, ClavoraApp& app);

    // Re-reads the active profile's totals and last sessions.
    void refresh() override;

    // Card value labels by card key: sessions_count, best_wpm, avg_accuracy, total_time.
    const QHash<QString, QLabel*>& stat_widgets() const { return stat_widgets_; }
    // The frame holding the table of recent sessions.
    QFrame* recent_frame() const { return recent_frame_; }

    // Number of columns of the session table and their widths in characters.
    static constexpr int COLUMN_COUNT = 5;
    static constexpr int COLUMN_CHARS[COLUMN_COUNT] = {22, 27, 10, 12, 10};

private:
    void build_cards_(QVBoxLayout* column);
    void build_buttons_(QVBoxLayout* column);
    QFrame* make_table_row_(const QStringList& cells, bool header);
    void clear_table_();

    QHash<QString, QLabel*> stat_widgets_;
    QFrame* recent_frame_ = nullptr;
    QVBoxLayout* recent_layout_ = nullptr;
};

}  // namespace clavora
