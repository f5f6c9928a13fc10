// Writes the two key sounds of the practice page into a folder (data/ of the
// source tree): clic.wav after a right key, faute.wav after a wrong one.
//   make_key_sounds data
// Both are 16-bit PCM, mono, 44.1 kHz, computed here sample by sample, so the
// same program always writes the same bytes. Each sound rises and falls
// smoothly (no step at either end, hence no crackle), and is followed by
// silence up to half a second: Qt Multimedia's PulseAudio output writes about
// 145 ms ahead of what is heard and throws that away when the file ends, so a
// file must outlast its sound by that much, and more on a busy machine where
// the server falls behind, or the sound is cut or never heard.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int RATE = 44100;

// Rises from 0 to 1 over `rise` samples, falls back to 0 over the last `fall`
// ones, with half a cosine each way.
double envelope(int i, int n, int rise, int fall)
{
    if (i < rise)
        return 0.5 - 0.5 * std::cos(std::numbers::pi * i / rise);
    if (i >= n - fall)
        return 0.5 - 0.5 * std::cos(std::numbers::pi * (n - 1 - i) / fall);
    return 1.0;
}

// A short, bright tick: two high partials dying away quickly. 28 ms.
std::vector<double> click()
{
    const int n = RATE * 28 / 1000;
    std::vector<double> s(n);
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / RATE;
        const double decay = std::exp(-t / 0.007);
        const double tone = 0.7 * std::sin(2 * std::numbers::pi * 2400 * t) + 0.3 * std::sin(2 * std::numbers::pi * 3700 * t);
        s[i] = 0.55 * decay * tone * envelope(i, n, RATE * 2 / 1000, RATE * 4 / 1000);
    }
    return s;
}

// A soft low tone: 220 Hz with a little of its octave. 90 ms.
std::vector<double> low_tone()
{
    const int n = RATE * 90 / 1000;
    std::vector<double> s(n);
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / RATE;
        const double tone = 0.85 * std::sin(2 * std::numbers::pi * 220 * t) + 0.15 * std::sin(2 * std::numbers::pi * 440 * t);
        s[i] = 0.5 * tone * envelope(i, n, RATE * 6 / 1000, RATE * 30 / 1000);
    }
    return s;
}

void put_u32(std::string& out, std::uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        out += char((v >> (8 * k)) & 0xff);
}
void put_u16(std::string& out, std::uint16_t v)
{
    out += char(v & 0xff);
    out += char(v >> 8);
}

constexpr int FILE_SAMPLES = RATE / 2;

// A canonical 44-byte RIFF/WAVE header and the samples, little-endian,
// followed by silence up to FILE_SAMPLES.
std::string wav(std::vector<double> samples)
{
    if (samples.size() < FILE_SAMPLES)
        samples.resize(FILE_SAMPLES, 0.0);
    const std::uint32_t data_bytes = std::uint32_t(samples.size() * 2);
    std::string out = "RIFF";
    put_u32(out, 36 + data_bytes);
    out += "WAVEfmt ";
    put_u32(out, 16);
    put_u16(out, 1);  // PCM
    put_u16(out, 1);  // mono
    put_u32(out, RATE);
    put_u32(out, RATE * 2);  // bytes per second
    put_u16(out, 2);         // bytes per frame
    put_u16(out, 16);        // bits per sample
    out += "data";
    put_u32(out, data_bytes);
    for (double x : samples)
        put_u16(out, std::uint16_t(std::int16_t(std::lround(std::clamp(x, -1.0, 1.0) * 32767))));
    return out;
}

bool write(const std::string& path, const std::string& bytes)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), std::streamsize(bytes.size()));
    f.close();
    if (!f) {
        std::fprintf(stderr, "make_key_sounds: cannot write %s\n", path.c_str());
        return false;
    }
    std::printf("%s: %zu bytes\n", path.c_str(), bytes.size());
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_key_sounds <folder>   (the source tree's data/)\n");
        return 2;
    }
    const std::string dir = argv[1];
    const bool ok = write(dir + "/clic.wav", wav(click())) && write(dir + "/faute.wav", wav(low_tone()));
    return ok ? 0 : 1;
}
