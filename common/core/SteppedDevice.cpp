/*
 * Forwards reads and seeks to another device, counting a step of the work before each read.
 */
#include "common/core/SteppedDevice.h"

#include "common/core/LongWork.h"

namespace vorna {

SteppedDevice::SteppedDevice(QIODevice &inner, LongWork &work)
    : m_inner(inner)
    , m_work(work)
{
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

bool SteppedDevice::seek(qint64 position)
{
    return QIODevice::seek(position) && m_inner.seek(position);
}

qint64 SteppedDevice::readData(char *data, qint64 maxSize)
{
    // A cancellation doesn't fail the read; it stays recorded in the LongWork for its owner to
    // check.
    m_work.step();
    return m_inner.read(data, maxSize);
}

} // namespace vorna
