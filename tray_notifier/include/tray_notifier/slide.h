#pragma once

#include <QRect>

namespace datelark {

// The notifier's window slides in from below the bottom-right corner of the work area, one pixel
// per step, and back down again.
struct SlidePath {
    static constexpr int kMargin = 10;  // from the right edge and from the bottom of the work area

    // Left edge of the shown window.
    static int left(const QRect& workArea, int windowWidth);
    // Top edge of a window just below the work area: where a slide in starts and a slide out ends.
    static int hiddenTop(const QRect& workArea);
    // A slide in goes on while the top is at or below this line.
    static int shownLimit(const QRect& workArea, int windowHeight);
};

// What happens between two steps of a slide: the window's events are processed, then a pause of
// 1 ms. Tests install their own pacer, so that slides take no time and their steps are seen.
class SlidePacer {
public:
    virtual ~SlidePacer() = default;
    virtual void pause() = 0;

    // The pacer in force; setInstance(nullptr) restores the real one.
    static SlidePacer& instance();
    static void setInstance(SlidePacer* pacer);
};

}  // namespace datelark
