#pragma once
// The settings page: keyboard layout, interface language, interface font,
// practice options, the exercise's appearance, the congratulation animation,
// clearing the profile's progress and importing lessons. Every choice is saved
// at once; there is nothing to confirm. Choices that concern the whole window
// (layout, language, font, dialogs) are the main window's operations; the page
// keeps the options that are its own (check boxes, animation and its folder).

#include "ui/shell/page.h"

#include <QString>

#include <utility>
#include <array>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QScrollArea;
class QSpinBox;
class QVBoxLayout;

namespace clavora {

class FlatButton;

// Families offered by the font selector, in this order.
inline constexpr const char* SETTINGS_FONTS[] = {"Consolas",       "Courier New", "DejaVu Sans Mono", "Liberation Mono",
                                                 "Lucida Console", "Monaco",      "Monospace",        "Ubuntu Mono"};
// Range of the interface font size.
inline constexpr int SETTINGS_FONT_SIZE_MIN = 9;
inline constexpr int SETTINGS_FONT_SIZE_MAX = 28;

// The on/off settings the page shows as check boxes.
enum class SettingsOption {
    KeySound,
    ShowVkb,
    HighlightNextKey,
    CascadeAnimEachAnswer,
    ShowCongrats,
    ReduceMotion,
    Count
};

class SettingsPage : public Page {
    Q_OBJECT
public:
    SettingsPage(QWidget* main_area, ClavoraApp& app);

    // Writes the five check boxes, the chosen animation and the folder, then
    // lists the folder's animations again.
    void save_options();
    // Plays the chosen animation with the folder as typed (nothing is saved).
    void test_animation();
    // Asks for the GIF folder; a chosen folder is saved at once.
    void browse_anim_dir();

    // The key of the animation chosen in the selector ("Feu d'artifice" when
    // its label is unknown) and the folder field's text, trimmed.
    QString chosen_animation() const;
    QString anim_dir() const;

    // ---- widgets tests reach (read-only) ----
    QScrollArea* scroll_area() const { return scroll_; }
    QComboBox* layout_combo() const { return layout_combo_; }
    QComboBox* language_combo() const { return language_combo_; }
    QComboBox* font_combo() const { return font_combo_; }
    QSpinBox* size_spin() const { return size_spin_; }
    QComboBox* anim_combo() const { return anim_combo_; }
    // What a wrong key does; each item's data is the setting's key ("continue", "block", "correct").
    QComboBox* error_policy_combo() const { return error_combo_; }
    QLineEdit* anim_dir_entry() const { return anim_dir_entry_; }
    // The interface look (data "dark", "high_contrast") and text size (data: percent).
    QComboBox* interface_theme_combo() const { return theme_combo_; }
    QComboBox* text_scale_combo() const { return text_scale_combo_; }
    // The check box of an on/off setting.
    QCheckBox* option_check(SettingsOption option) const;

protected:
    // The error policy may have been chosen on the practice page meanwhile.
    void showEvent(QShowEvent* event) override;

private:
    QVBoxLayout* add_section_(QVBoxLayout* column, const char* icon, const QString& title);
    void build_layout_section_(QVBoxLayout* column);
    void build_language_section_(QVBoxLayout* column);
    void build_font_section_(QVBoxLayout* column);
    void build_access_section_(QVBoxLayout* column);
    void build_options_section_(QVBoxLayout* column);
    void build_appearance_section_(QVBoxLayout* column);
    void build_congrats_section_(QVBoxLayout* column);
    void build_data_section_(QVBoxLayout* column);
    void build_import_section_(QVBoxLayout* column);
    void fill_animation_selector_(const QString& folder);
    QCheckBox* make_check_(QWidget* parent, const QString& text, bool checked);
    FlatButton* make_button_(QWidget* parent, const QString& text, int size, const QColor& bg, const QColor& fg,
                             int padx, int pady);

    QScrollArea* scroll_ = nullptr;
    QComboBox* layout_combo_ = nullptr;
    QComboBox* language_combo_ = nullptr;
    QComboBox* font_combo_ = nullptr;
    QSpinBox* size_spin_ = nullptr;
    QComboBox* anim_combo_ = nullptr;
    QComboBox* error_combo_ = nullptr;
    QComboBox* theme_combo_ = nullptr;
    QComboBox* text_scale_combo_ = nullptr;
    QLineEdit* anim_dir_entry_ = nullptr;
    std::array<QCheckBox*, std::size_t(SettingsOption::Count)> checks_{};
    // (code, label) of the language selector, (key, label) of the animation selector.
    std::vector<std::pair<QString, QString>> lang_choices_;
    std::vector<std::pair<QString, QString>> anim_choices_;
};

}  // namespace clavora
