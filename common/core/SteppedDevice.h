#pragma once

#include <QIODevice>

namespace vorna {

class LongWork;

// Reads through another open device that can seek, each read a step of long work, so that a
// reader of a large file lets the window's events run as it goes.
class SteppedDevice : public QIODevice
{
public:
    // Opens for reading, unbuffered; inner must stay open while this is.
    SteppedDevice(QIODevice &inner, LongWork &work);

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_inner.size(); }
    bool seek(qint64 position) override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QIODevice &m_inner;
    LongWork &m_work;
};

} // namespace vorna
