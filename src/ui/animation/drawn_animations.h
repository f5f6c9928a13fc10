#pragma once
// The five drawn congratulation animations. Each one computes its frames on a
// Canvas with plain shapes under a tag of its own; step() deletes the previous
// frame's items and draws the next one, so a test reads any frame by stepping
// to it, with no timer. The overlay calls step() on its step timers.

#include <QColor>
#include <QString>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace clavora {

class Canvas;

// The random draws of one animation, over a seeded engine so that a frame can
// be replayed exactly.
class AnimationRandom {
public:
    explicit AnimationRandom(std::uint32_t seed) : engine_(seed) {}
    int randint(int a, int b) { return std::uniform_int_distribution<int>(a, b)(engine_); }  // [a, b]
    double uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(engine_); }
    template <class T, std::size_t N>
    const T& choice(const T (&items)[N])
    {
        return items[std::size_t(randint(0, int(N) - 1))];
    }

private:
    std::mt19937 engine_;
};

class DrawnAnimation {
public:
    DrawnAnimation(int width, int height, std::uint32_t seed) : W(width), H(height), rng_(seed) {}
    virtual ~DrawnAnimation() = default;
    DrawnAnimation(const DrawnAnimation&) = delete;
    DrawnAnimation& operator=(const DrawnAnimation&) = delete;

    virtual QString tag() const = 0;
    virtual int step_delay_ms() const = 0;
    virtual int frame_count() const = 0;

    // Deletes the items of tag(), draws frame counter() and counts it. True
    // while another frame follows (the overlay then schedules the next step).
    bool step(Canvas& canvas);
    // The frame the next step draws.
    int counter() const { return t_; }

    const int W;
    const int H;

protected:
    virtual void draw_frame_(Canvas& canvas, int t) = 0;
    AnimationRandom rng_;

private:
    int t_ = 0;
};

// Fireworks: a burst every 30 ticks, particles under gravity and drag.
class Fireworks : public DrawnAnimation {
public:
    using DrawnAnimation::DrawnAnimation;
    QString tag() const override { return QStringLiteral("particle"); }
    int step_delay_ms() const override { return 33; }
    int frame_count() const override { return 300; }

    struct Particle {
        double x, y, vx, vy;
        int life;
        QColor colour;
    };
    const std::vector<Particle>& particles() const { return particles_; }
    // Radius of a particle's disc for its remaining life: 3, then 2, then 1.
    static int radius_for(int life);

protected:
    void draw_frame_(Canvas& canvas, int t) override;

private:
    void burst_();
    std::vector<Particle> particles_;
};

// An opening flower: a stem growing, then leaves, petals and its heart.
class OpeningFlower : public DrawnAnimation {
public:
    using DrawnAnimation::DrawnAnimation;
    QString tag() const override { return QStringLiteral("flower"); }
    int step_delay_ms() const override { return 25; }
    int frame_count() const override { return 101; }

protected:
    void draw_frame_(Canvas& canvas, int t) override;
};

// A cat in love: heart eyes that blink, a wagging tail and rising hearts.
class CatInLove : public DrawnAnimation {
public:
    using DrawnAnimation::DrawnAnimation;
    QString tag() const override { return QStringLiteral("cat"); }
    int step_delay_ms() const override { return 40; }
    int frame_count() const override { return 250; }
    static bool blinks(int t) { return t % 20 < 3; }

protected:
    void draw_frame_(Canvas& canvas, int t) override;
};

// An applauding turtle that bounces, claps with sparks, under music notes.
class ApplaudingTurtle : public DrawnAnimation {
public:
    using DrawnAnimation::DrawnAnimation;
    QString tag() const override { return QStringLiteral("turtle"); }
    int step_delay_ms() const override { return 40; }
    int frame_count() const override { return 200; }
    static int centre_y(int H, int t);
    static bool arms_open(int t);

protected:
    void draw_frame_(Canvas& canvas, int t) override;
};

// Shooting stars crossing with their trails, and twinkles.
class ShootingStars : public DrawnAnimation {
public:
    using DrawnAnimation::DrawnAnimation;
    QString tag() const override { return QStringLiteral("star"); }
    int step_delay_ms() const override { return 33; }
    int frame_count() const override { return 200; }

    struct Star {
        double x, y, vx, vy;
        QColor colour;
        int length;
        int life;
    };
    const std::vector<Star>& stars() const { return stars_; }

protected:
    void draw_frame_(Canvas& canvas, int t) override;

private:
    std::vector<Star> stars_;
};

// The drawn animation of a key of BUILTIN_ANIMATIONS, or null for another name.
std::unique_ptr<DrawnAnimation> make_drawn_animation(const QString& key, int width, int height, std::uint32_t seed);

}  // namespace clavora
