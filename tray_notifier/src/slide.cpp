/*
 * Gives the screen positions for a window that slides up into the bottom-right corner of a work
 * area, and the pause taken between slide steps, which a caller can replace with a pacer of its
 * own.
 */
#include "tray_notifier/slide.h"

#include <QCoreApplication>
#include <QThread>

namespace datelark {

int SlidePath::left(const QRect& workArea, int windowWidth)
{
    // Keeps the window's right edge kMargin inside the work area's right edge.
    return workArea.x() + workArea.width() - windowWidth - kMargin;
}

int SlidePath::hiddenTop(const QRect& workArea)
{
    return workArea.y() + workArea.height();
}

int SlidePath::shownLimit(const QRect& workArea, int windowHeight)
{
    return hiddenTop(workArea) - windowHeight - kMargin;
}

namespace {

class RealPacer final : public SlidePacer {
public:
    void pause() override
    {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
};

SlidePacer* g_pacer = nullptr;

}  // namespace

SlidePacer& SlidePacer::instance()
{
    static RealPacer real;
    // setInstance(nullptr) brings back the RealPacer; a pacer that was set is not owned here, so
    // it must outlive every slide that uses it.
    return g_pacer ? *g_pacer : real;
}

void SlidePacer::setInstance(SlidePacer* pacer)
{
    g_pacer = pacer;
}

}  // namespace datelark
