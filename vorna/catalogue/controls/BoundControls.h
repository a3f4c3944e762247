#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

namespace vorna {

class Data;
class Recordset;

// Detail controls bound to columns of a binding's current row: they show the row's values when
// the current row changes, and what the user changes in them is stored into the row by commit().
class BoundControls : public QObject
{
    Q_OBJECT

public:
    explicit BoundControls(Data &data, QObject *parent = nullptr);

    void bind(QCheckBox *box, const QString &column);
    void bind(QLineEdit *edit, const QString &column);
    void bind(QPlainTextEdit *edit, const QString &column);

    // Shows the current row's values; no current row shows nothing, with the controls disabled.
    void load();

    // True when a control holds a change not yet stored.
    bool isDirty() const;

    // Stores the changed values into the current row (Edit, assignments, Update). A refused
    // value raises the engine's error; the controls keep the user's values.
    void commit();

    // The two halves of commit(), for a caller that stores more in the same Update: assigns the
    // changed values to the row being edited or added, and then forgets that they changed.
    void assignChanges(Recordset &recordset) const;
    void markStored();

private:
    struct Binding
    {
        QPointer<QWidget> widget;
        QString column;
        bool dirty = false;
    };
    void show(Binding &binding, const QVariant &value);
    QVariant shown(const Binding &binding) const;
    void track(QWidget *widget, const QString &column);

    Data &m_data;
    QList<Binding> m_bindings;
    bool m_loading = false;
};

} // namespace vorna
