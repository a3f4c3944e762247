/*
 * A QtTest program; its class holds no test slots yet.
 */
#include <QtTest>
class TestTextCompare : public QObject { Q_OBJECT };
QTEST_MAIN(TestTextCompare)
#include "TestTextCompare.moc"
