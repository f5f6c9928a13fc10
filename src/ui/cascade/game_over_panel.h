#pragma once
// The panel over the whole Cascade page at the end of a game: its title, the
// five figures of the game (not after Stop) and the buttons to play again or
// go home. A new panel is made for each end of game.

#include <QFrame>
#include <QString>
#include <QStringList>

#include <optional>

namespace clavora {

class ClavoraApp;

class GameOverPanel : public QFrame {
    Q_OBJECT
public:
    struct Figures {
        int score = 0;
        int caught = 0;
        int missed = 0;
        double accuracy = 0;  // percent
        double elapsed = 0;   // seconds
    };

    // `lost`: the lives are gone ("Game Over"), else "Partie terminée".
    // Without figures (a stopped game) only the title and the buttons show.
    GameOverPanel(QWidget* page, ClavoraApp& app, bool lost, const std::optional<Figures>& figures);

    QString title() const { return title_; }
    // The values of the figure cards in order (score, caught, missed,
    // accuracy, duration); empty when none is shown.
    QStringList figure_values() const { return values_; }

signals:
    void replay();
    void home();

private:
    QString title_;
    QStringList values_;
};

}  // namespace clavora
