/*
 * A QtTest program around a class without any test slots.
 */
#include <QtTest>
class TestStartup : public QObject { Q_OBJECT };
QTEST_MAIN(TestStartup)
#include "TestStartup.moc"
