#pragma once

#include <QObject>

class QSocketNotifier;

namespace vorna {

// SIGTERM and SIGHUP, what a logout or a shutdown sends the program, heard in the event loop
// instead of ending the program on the spot: the handler only writes a byte to a pipe, whose
// notifier emits received(). One instance at a time; its end gives the signals back their
// default action. Nothing on Windows, which has neither signal.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

signals:
    void received();

private:
    void drain();

    int m_pipe[2] = { -1, -1 };
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace vorna
