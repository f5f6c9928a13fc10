// keylat: key-to-pixel latency of an X11 program, and the screen look-ups the
// latency harness needs to drive a window it cannot see into.
//
//   keylat rounds X Y W H GAP_MS TEXT
//       For each character of TEXT (printable ASCII): wait GAP_MS, snapshot the
//       region X,Y,W,H of the root window, send the character's key (with Shift
//       when the layout needs it) through XTest, then poll the region until any
//       pixel differs. Prints one line per character: the microseconds from the
//       key press to the first changed pixel, or -1 when nothing changed in 1 s.
//   keylat bbox RRGGBB
//       The box "X Y W H" of the root window's pixels of exactly that colour,
//       or "none".
//   keylat runs RRGGBB X Y W H MIN_LEN [DOWN]
//       In the region, the first row holding a run of at least MIN_LEN pixels of
//       the colour; prints "CX Y" for each such run of the row DOWN pixels lower
//       (default 0), left to right (the centre of its span and the row). The
//       harness finds buttons this way: a few pixels under the top of a row of
//       buttons, each button is one run even when their tops differ by a pixel.
//   keylat count RRGGBB X Y W H
//       The number of pixels of that colour in the region.
//   keylat dump FILE
//       The whole root window as a binary PPM picture, to see what the harness sees.
//
// Polling uses the MIT-SHM extension when the server offers it (a grab costs a
// copy, not a round trip of the whole image through the socket), else XGetImage.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

double now_us()
{
    using namespace std::chrono;
    return double(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count()) / 1e3;
}

// A region of the root window grabbed again and again.
class Grabber {
public:
    Grabber(Display* d, int x, int y, int w, int h) : d_(d), x_(x), y_(y), w_(w), h_(h)
    {
        const int screen = DefaultScreen(d);
        if (XShmQueryExtension(d)) {
            img_ = XShmCreateImage(d, DefaultVisual(d, screen), unsigned(DefaultDepth(d, screen)), ZPixmap, nullptr,
                                   &shm_, unsigned(w), unsigned(h));
            if (img_) {
                shm_.shmid = shmget(IPC_PRIVATE, std::size_t(img_->bytes_per_line) * std::size_t(h), IPC_CREAT | 0600);
                shm_.shmaddr = img_->data = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
                shm_.readOnly = False;
                use_shm_ = XShmAttach(d, &shm_);
                XSync(d, False);
                shmctl(shm_.shmid, IPC_RMID, nullptr);  // freed once both sides detach
                if (!use_shm_) {
                    shmdt(shm_.shmaddr);
                    img_->data = nullptr;
                    XDestroyImage(img_);
                    img_ = nullptr;
                }
            }
        }
    }
    ~Grabber()
    {
        if (use_shm_) {
            XShmDetach(d_, &shm_);
            img_->data = nullptr;
            XDestroyImage(img_);
            shmdt(shm_.shmaddr);
        }
    }
    Grabber(const Grabber&) = delete;
    Grabber& operator=(const Grabber&) = delete;

    // The region's pixels now, as 32-bit words, row after row.
    const std::vector<std::uint32_t>& grab()
    {
        pixels_.resize(std::size_t(w_) * std::size_t(h_));
        XImage* img = nullptr;
        if (use_shm_) {
            XShmGetImage(d_, DefaultRootWindow(d_), img_, x_, y_, AllPlanes);
            img = img_;
        } else {
            img = XGetImage(d_, DefaultRootWindow(d_), x_, y_, unsigned(w_), unsigned(h_), AllPlanes, ZPixmap);
        }
        if (img && img->bits_per_pixel == 32) {
            for (int r = 0; r < h_; ++r)
                std::memcpy(&pixels_[std::size_t(r) * std::size_t(w_)],
                            img->data + std::ptrdiff_t(r) * img->bytes_per_line, std::size_t(w_) * 4);
        } else if (img) {
            for (int r = 0; r < h_; ++r)
                for (int c = 0; c < w_; ++c)
                    pixels_[std::size_t(r) * std::size_t(w_) + std::size_t(c)] = std::uint32_t(XGetPixel(img, c, r));
        }
        if (img && !use_shm_)
            XDestroyImage(img);
        return pixels_;
    }

private:
    Display* d_;
    int x_, y_, w_, h_;
    XShmSegmentInfo shm_{};
    XImage* img_ = nullptr;
    bool use_shm_ = false;
    std::vector<std::uint32_t> pixels_;
};

// 32-bit pixels: the low 24 bits are RGB on the usual TrueColor visuals.
std::vector<std::uint32_t> grab_once(Display* d, int x, int y, int w, int h)
{
    Grabber g(d, x, y, w, h);
    return g.grab();
}

std::uint32_t parse_rgb(const char* hex)
{
    if (*hex == '#')
        ++hex;
    return std::uint32_t(std::strtoul(hex, nullptr, 16) & 0xffffffUL);
}

struct Geometry {
    int x, y, w, h;
};

Geometry root_size(Display* d)
{
    XWindowAttributes a;
    XGetWindowAttributes(d, DefaultRootWindow(d), &a);
    return {0, 0, a.width, a.height};
}

// Sends one printable ASCII character; Shift is held when the layout puts the
// character on the shifted level of its key. Returns the time of the key press.
double send_char(Display* d, char ch, bool* ok)
{
    const KeySym sym = ch == ' ' ? XK_space : KeySym(static_cast<unsigned char>(ch));
    const KeyCode code = XKeysymToKeycode(d, sym);
    *ok = code != 0;
    if (!code)
        return now_us();
    int per_code = 0;
    KeySym* map = XGetKeyboardMapping(d, code, 1, &per_code);
    const bool shift = per_code > 1 && map[0] != sym && map[1] == sym;
    XFree(map);
    const KeyCode shift_code = XKeysymToKeycode(d, XK_Shift_L);
    if (shift) {
        XTestFakeKeyEvent(d, shift_code, True, 0);
        XFlush(d);
    }
    const double t0 = now_us();
    XTestFakeKeyEvent(d, code, True, 0);
    XTestFakeKeyEvent(d, code, False, 0);
    if (shift)
        XTestFakeKeyEvent(d, shift_code, False, 0);
    XFlush(d);
    return t0;
}

int rounds(Display* d, int argc, char** argv)
{
    if (argc < 8) {
        std::fprintf(stderr, "usage: keylat rounds X Y W H GAP_MS TEXT\n");
        return 2;
    }
    const int x = std::atoi(argv[2]), y = std::atoi(argv[3]), w = std::atoi(argv[4]), h = std::atoi(argv[5]);
    const int gap = std::atoi(argv[6]);
    const std::string text = argv[7];
    Grabber g(d, x, y, w, h);
    for (char ch : text) {
        std::this_thread::sleep_for(std::chrono::milliseconds(gap));
        const std::vector<std::uint32_t> before = g.grab();
        bool ok = false;
        const double t0 = send_char(d, ch, &ok);
        if (!ok) {
            std::fprintf(stderr, "keylat: no key for '%c'\n", ch);
            return 2;
        }
        double dt = -1;
        while (now_us() - t0 < 1e6) {
            if (g.grab() != before) {
                dt = now_us() - t0;
                break;
            }
        }
        std::printf("%.0f\n", dt);
        std::fflush(stdout);
    }
    return 0;
}

int bbox(Display* d, int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: keylat bbox RRGGBB\n");
        return 2;
    }
    const std::uint32_t want = parse_rgb(argv[2]);
    const Geometry r = root_size(d);
    const std::vector<std::uint32_t> px = grab_once(d, 0, 0, r.w, r.h);
    int x0 = r.w, y0 = r.h, x1 = -1, y1 = -1;
    for (int row = 0; row < r.h; ++row)
        for (int col = 0; col < r.w; ++col)
            if ((px[std::size_t(row) * std::size_t(r.w) + std::size_t(col)] & 0xffffffu) == want) {
                x0 = std::min(x0, col);
                x1 = std::max(x1, col);
                y0 = std::min(y0, row);
                y1 = std::max(y1, row);
            }
    if (x1 < 0)
        std::printf("none\n");
    else
        std::printf("%d %d %d %d\n", x0, y0, x1 - x0 + 1, y1 - y0 + 1);
    return 0;
}

int runs(Display* d, int argc, char** argv)
{
    if (argc < 8) {
        std::fprintf(stderr, "usage: keylat runs RRGGBB X Y W H MIN_LEN [DOWN]\n");
        return 2;
    }
    const std::uint32_t want = parse_rgb(argv[2]);
    const int x = std::atoi(argv[3]), y = std::atoi(argv[4]), w = std::atoi(argv[5]), h = std::atoi(argv[6]);
    const int min_len = std::atoi(argv[7]);
    const int down = argc > 8 ? std::atoi(argv[8]) : 0;
    const std::vector<std::uint32_t> px = grab_once(d, x, y, w, h);
    const auto runs_of = [&](int row) {
        std::vector<std::pair<int, int>> found;
        int start = -1;
        for (int col = 0; col <= w; ++col) {
            const bool on = col < w && (px[std::size_t(row) * std::size_t(w) + std::size_t(col)] & 0xffffffu) == want;
            if (on && start < 0)
                start = col;
            if (!on && start >= 0) {
                if (col - start >= min_len)
                    found.emplace_back(start, col);
                start = -1;
            }
        }
        return found;
    };
    for (int row = 0; row < h; ++row) {
        if (runs_of(row).empty())
            continue;
        const int at = std::min(row + down, h - 1);
        for (const auto& [a, b] : runs_of(at))
            std::printf("%d %d\n", x + (a + b) / 2, y + at);
        return 0;
    }
    return 1;
}

int count(Display* d, int argc, char** argv)
{
    if (argc < 7) {
        std::fprintf(stderr, "usage: keylat count RRGGBB X Y W H\n");
        return 2;
    }
    const std::uint32_t want = parse_rgb(argv[2]);
    const std::vector<std::uint32_t> px =
        grab_once(d, std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]));
    long n = 0;
    for (std::uint32_t p : px)
        n += (p & 0xffffffu) == want;
    std::printf("%ld\n", n);
    return 0;
}

int dump(Display* d, int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: keylat dump FILE\n");
        return 2;
    }
    const Geometry r = root_size(d);
    const std::vector<std::uint32_t> px = grab_once(d, 0, 0, r.w, r.h);
    FILE* f = std::fopen(argv[2], "wb");
    if (!f)
        return 1;
    std::fprintf(f, "P6\n%d %d\n255\n", r.w, r.h);
    for (std::uint32_t p : px) {
        const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                      static_cast<unsigned char>(p)};
        std::fwrite(rgb, 1, 3, f);
    }
    std::fclose(f);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: keylat rounds|bbox|runs|count|dump ...\n");
        return 2;
    }
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "keylat: no display\n");
        return 2;
    }
    const std::string cmd = argv[1];
    int rc = 2;
    if (cmd == "rounds")
        rc = rounds(d, argc, argv);
    else if (cmd == "bbox")
        rc = bbox(d, argc, argv);
    else if (cmd == "runs")
        rc = runs(d, argc, argv);
    else if (cmd == "count")
        rc = count(d, argc, argv);
    else if (cmd == "dump")
        rc = dump(d, argc, argv);
    else
        std::fprintf(stderr, "keylat: unknown command %s\n", argv[1]);
    XCloseDisplay(d);
    return rc;
}
