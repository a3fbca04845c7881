/* The benchmark's eyes and hands on the X display: it waits for windows and pixels and drives
 * the pointer with real (XTEST) events, timing to the millisecond. Polling the display from
 * one small process keeps the cost of looking out of the figures: a screenshot tool started
 * per look would take longer than some of the intervals measured.
 *
 *   xwatch paint TITLE REF.ppm T0 TIMEOUT   wait for the window TITLE to be mapped, then for its
 *                                           pixels to match REF; prints "map MS paint MS",
 *                                           both from T0 (CLOCK_MONOTONIC seconds)
 *   xwatch snap TITLE OUT.ppm TIMEOUT       save the window's pixels once it is mapped
 *   xwatch click X Y TITLE TIMEOUT          click at screen X,Y; prints "box MS": from the
 *                                           press until a window TITLE is mapped
 *   xwatch move X Y W H SECONDS             move the pointer over the rectangle without pause
 *                                           (one step every 2 ms); prints "moves N"
 *   xwatch jitter X1 Y1 X2 Y2 SECONDS       move the pointer back and forth between two points,
 *                                           one step every 2 ms; prints "moves N"
 *   xwatch park X Y                         put the pointer at X,Y
 *
 * Exit code 0 on success, 1 on a timeout, 2 on bad use.
 */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static Display *dpy;
static Window root;

static double now(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

static void nap_ms(double ms) {
    struct timespec ts = {(time_t)(ms / 1000), (long)((ms - (time_t)(ms / 1000) * 1000) * 1e6)};
    nanosleep(&ts, NULL);
}

static int ignore_errors(Display *d, XErrorEvent *e) {
    (void)d;
    (void)e;
    return 0; /* windows come and go while we look */
}

/* Whether W's title is TITLE: Wine sets _NET_WM_NAME in UTF-8 and WM_NAME for older readers. */
static int titled(Window w, const char *title) {
    static Atom net_name, utf8;
    if (!net_name) {
        net_name = XInternAtom(dpy, "_NET_WM_NAME", False);
        utf8 = XInternAtom(dpy, "UTF8_STRING", False);
    }
    Atom type;
    int format, same = 0;
    unsigned long n, after;
    unsigned char *data = NULL;
    if (XGetWindowProperty(dpy, w, net_name, 0, 1024, False, utf8, &type, &format, &n, &after, &data) == Success &&
        data) {
        same = type == utf8 && strlen(title) == n && memcmp(data, title, n) == 0;
        XFree(data);
        return same;
    }
    char *name = NULL;
    if (XFetchName(dpy, w, &name) && name) {
        same = strcmp(name, title) == 0;
        XFree(name);
    }
    return same;
}

/* The first viewable top-level window titled TITLE, or 0. With no window manager, Wine's
 * top-level windows are children of the root. */
static Window find_window(const char *title) {
    Window r, parent, *kids = NULL, found = 0;
    unsigned int n = 0;
    if (!XQueryTree(dpy, root, &r, &parent, &kids, &n)) return 0;
    for (unsigned int i = n; i-- > 0 && !found;) {
        XWindowAttributes a;
        if (XGetWindowAttributes(dpy, kids[i], &a) && a.map_state == IsViewable && titled(kids[i], title))
            found = kids[i];
    }
    if (kids) XFree(kids);
    return found;
}

static Window wait_window(const char *title, double deadline) {
    for (;;) {
        Window w = find_window(title);
        if (w) return w;
        if (now() > deadline) return 0;
        nap_ms(1);
    }
}

struct picture {
    int w, h;
    unsigned char *rgb;
};

/* The screen's pixels where W lies, as RGB. */
static int grab(Window w, struct picture *p) {
    XWindowAttributes a;
    Window child;
    int x, y;
    if (!XGetWindowAttributes(dpy, w, &a)) return 0;
    XTranslateCoordinates(dpy, w, root, 0, 0, &x, &y, &child);
    XImage *img = XGetImage(dpy, root, x, y, a.width, a.height, AllPlanes, ZPixmap);
    if (!img) return 0;
    p->w = a.width;
    p->h = a.height;
    p->rgb = realloc(p->rgb, (size_t)p->w * p->h * 3);
    for (int j = 0; j < p->h; ++j)
        for (int i = 0; i < p->w; ++i) {
            unsigned long px = XGetPixel(img, i, j);
            unsigned char *o = p->rgb + ((size_t)j * p->w + i) * 3;
            o[0] = (px & img->red_mask) >> 16;
            o[1] = (px & img->green_mask) >> 8;
            o[2] = px & img->blue_mask;
        }
    XDestroyImage(img);
    return 1;
}

static int save_ppm(const char *path, const struct picture *p) {
    FILE *f = fopen(path, "wb");
    if (!f) return 0;
    fprintf(f, "P6\n%d %d\n255\n", p->w, p->h);
    fwrite(p->rgb, 3, (size_t)p->w * p->h, f);
    return fclose(f) == 0;
}

static int load_ppm(const char *path, struct picture *p) {
    FILE *f = fopen(path, "rb");
    if (!f) return 0;
    int ok = fscanf(f, "P6 %d %d 255", &p->w, &p->h) == 2 && fgetc(f) != EOF;
    if (ok) {
        p->rgb = malloc((size_t)p->w * p->h * 3);
        ok = fread(p->rgb, 3, (size_t)p->w * p->h, f) == (size_t)p->w * p->h;
    }
    fclose(f);
    return ok;
}

/* Painted: at most 0.5% of the pixels differ from the settled picture (a caret-free window
 * settles exactly; the margin only absorbs a hover that the pointer's place may cause). */
static int matches(const struct picture *a, const struct picture *b) {
    if (a->w != b->w || a->h != b->h) return 0;
    size_t n = (size_t)a->w * a->h, differ = 0;
    for (size_t i = 0; i < n; ++i)
        if (memcmp(a->rgb + i * 3, b->rgb + i * 3, 3) != 0) ++differ;
    return differ * 200 <= n;
}

static void move_pointer(int x, int y) {
    XTestFakeMotionEvent(dpy, -1, x, y, CurrentTime);
    XFlush(dpy);
}

int main(int argc, char **argv) {
    if (argc < 2) return 2;
    dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "xwatch: cannot open display\n");
        return 2;
    }
    root = DefaultRootWindow(dpy);
    XSetErrorHandler(ignore_errors);
    const char *cmd = argv[1];

    if (!strcmp(cmd, "paint") && argc == 6) {
        const double t0 = atof(argv[4]), deadline = now() + atof(argv[5]);
        struct picture ref = {0}, seen = {0};
        if (!load_ppm(argv[3], &ref)) {
            fprintf(stderr, "xwatch: cannot read %s\n", argv[3]);
            return 2;
        }
        Window w = wait_window(argv[2], deadline);
        if (!w) return 1;
        const double mapped = now();
        for (;;) {
            if (grab(w, &seen) && matches(&seen, &ref)) break;
            if (now() > deadline) return 1;
            nap_ms(1);
        }
        printf("map %.1f paint %.1f\n", (mapped - t0) * 1000, (now() - t0) * 1000);
        return 0;
    }
    if (!strcmp(cmd, "snap") && argc == 5) {
        struct picture p = {0};
        Window w = wait_window(argv[2], now() + atof(argv[4]));
        if (!w || !grab(w, &p)) return 1;
        return save_ppm(argv[3], &p) ? 0 : 2;
    }
    if (!strcmp(cmd, "click") && argc == 6) {
        const double deadline = now() + atof(argv[5]);
        move_pointer(atoi(argv[2]), atoi(argv[3]));
        XSync(dpy, False);
        const double t0 = now();
        XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
        XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
        XFlush(dpy);
        if (!wait_window(argv[4], deadline)) return 1;
        printf("box %.1f\n", (now() - t0) * 1000);
        return 0;
    }
    if (!strcmp(cmd, "move") && argc == 7) {
        const int x = atoi(argv[2]), y = atoi(argv[3]), w = atoi(argv[4]), h = atoi(argv[5]);
        const double t0 = now(), end = t0 + atof(argv[6]);
        long moves = 0;
        /* Two triangle waves of different periods sweep the whole rectangle, crossing every
         * element (caption buttons, labels, both buttons) again and again. */
        for (double t = now(); t < end; t = now()) {
            const double u = (t - t0) / 0.8, v = (t - t0) / 1.3;
            const double fu = 2 * (u - (long)u), fv = 2 * (v - (long)v);
            move_pointer(x + (int)((w - 1) * (fu < 1 ? fu : 2 - fu)), y + (int)((h - 1) * (fv < 1 ? fv : 2 - fv)));
            ++moves;
            nap_ms(2);
        }
        printf("moves %ld\n", moves);
        return 0;
    }
    if (!strcmp(cmd, "jitter") && argc == 7) {
        const double end = now() + atof(argv[6]);
        long moves = 0;
        for (; now() < end; ++moves) {
            move_pointer(atoi(argv[moves % 2 ? 4 : 2]), atoi(argv[moves % 2 ? 5 : 3]));
            nap_ms(2);
        }
        printf("moves %ld\n", moves);
        return 0;
    }
    if (!strcmp(cmd, "park") && argc == 4) {
        move_pointer(atoi(argv[2]), atoi(argv[3]));
        XSync(dpy, False);
        return 0;
    }
    fprintf(stderr, "xwatch: bad use (see the comment at the top of bench/xwatch.c)\n");
    return 2;
}
