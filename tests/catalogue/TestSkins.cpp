/*
 * A QtTest program with a class that declares no slots.
 */
#include <QtTest>
class TestSkins : public QObject { Q_OBJECT };
QTEST_MAIN(TestSkins)
#include "TestSkins.moc"
