#pragma once
// The "your keys" section of the statistics page: the heat map of the active
// layout, the figures of a clicked key, the weakest keys and slowest pairs,
// the mean raw and net speed and the regularity, and the button that builds a
// drill from the learner's weak keys and opens it in free practice.

#include "core/key_stats_store.h"

#include <QWidget>

#include <vector>

class QLabel;
class QVBoxLayout;

namespace clavora {

class ClavoraApp;
class FlatButton;
class KeyHeatMap;

class WeakKeysPanel : public QWidget {
    Q_OBJECT
public:
    // Choices of how many sessions the figures cover.
    static constexpr int SESSION_CHOICES[] = {10, 50, 200};
    static constexpr int LIST_LENGTH = 8;
    static constexpr int DRILL_LENGTH = 300;

    WeakKeysPanel(QWidget* parent, ClavoraApp& app);

    // Re-reads the current profile's figures (the page calls it on each refresh).
    void refresh();
    // Builds the drill and opens it in free practice; false (with a message)
    // when there is nothing to work on yet.
    bool start_drill();

    // ---- read access for the page and tests ----
    const KeySummary& summary() const { return summary_; }
    KeyHeatMap* heat_map() const { return heat_map_; }
    QLabel* key_details() const { return details_; }
    QWidget* weak_list() const { return weak_list_; }
    QWidget* pair_list() const { return pair_list_; }
    QLabel* speed_line() const { return speed_line_; }
    FlatButton* drill_button() const { return drill_btn_; }
    // The buttons choosing how many sessions are looked at, in SESSION_CHOICES order.
    const std::vector<FlatButton*>& session_buttons() const { return session_btns_; }
    void set_sessions(int n);
    int sessions() const { return sessions_; }
    FlatButton* errors_button() const { return errors_btn_; }
    FlatButton* speed_button() const { return speed_btn_; }

private:
    void build_();
    void fill_lists_();
    void show_key_(const QString& label, const KeyFigures& k);
    void style_mode_buttons_();

    ClavoraApp& app_;
    KeySummary summary_;
    KeyHeatMap* heat_map_ = nullptr;
    QLabel* empty_lbl_ = nullptr;
    QWidget* body_ = nullptr;
    QLabel* details_ = nullptr;
    QWidget* weak_list_ = nullptr;
    QWidget* pair_list_ = nullptr;
    QLabel* speed_line_ = nullptr;
    FlatButton* drill_btn_ = nullptr;
    FlatButton* errors_btn_ = nullptr;
    FlatButton* speed_btn_ = nullptr;
    std::vector<FlatButton*> session_btns_;
    int sessions_ = KeyStatsStore::DEFAULT_SESSIONS;
};

}  // namespace clavora
