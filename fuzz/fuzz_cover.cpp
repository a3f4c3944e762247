// The cover decoder on any bytes: a picture comes out only for a raster format whose header
// passed the budget, never larger than the budget, and at the size asked for when one is given.
#include "vorna/covers/decoder/CoverDecoder.h"

#include <QCoreApplication>

#include <cstdlib>

using namespace vorna::covers;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The JPEG and GIF readers are plugins, found through the application.
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const bool decodable = isDecodableCover(bytes);
    if (decodable && coverFormat(bytes).isEmpty())
        std::abort();
    const QImage whole = decodeCover(bytes);
    if (!whole.isNull()
        && (!decodable || qint64(whole.width()) * whole.height() > MaxCoverPixels
            || whole.sizeInBytes() > MaxCoverDecodedBytes))
        std::abort();
    // A size of the input's own, so that every size is tried.
    const QSize scaledTo(1 + int(size % 61), 1 + int(size % 53));
    const QImage scaled = decodeCover(bytes, scaledTo);
    if (!scaled.isNull() && (!decodable || scaled.size() != scaledTo))
        std::abort();
    return 0;
}
