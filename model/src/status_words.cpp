/*
 * Maps a status word to an image index: -1 for none, 0 queued, 1 sent or delivered, 2 failed, 3
 * anything else.
 */
#include "model/status_words.h"

namespace datelark {

int statusImageIndex(const QString& status)
{
    if (status.isEmpty())
        return -1;
    if (status == kStatusQueued || status == u"0")
        return 0;
    if (status == kStatusSent || status == kStatusDelivered)
        return 1;
    if (status == kStatusError || status == kStatusExpired || status == kStatusRejected)
        return 2;
    return 3;
}

}  // namespace datelark
