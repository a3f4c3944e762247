/*
 * A QtTest program whose class declares no test slots.
 */
#include <QtTest>
class TestEngine : public QObject { Q_OBJECT };
QTEST_MAIN(TestEngine)
#include "TestEngine.moc"
