/*
 * Keeps detail widgets and the columns of the current row in step. Each bind() adds a Binding and
 * wires the widget's change signal to its dirty flag; load() fills the widgets from the row and
 * clears the flags, and commit() writes back only the dirty ones. m_loading separates the changes
 * load() makes from the user's own.
 */
#include "vorna/catalogue/controls/BoundControls.h"

#include "common/core/RuntimeError.h"
#include "vorna/catalogue/engine/Data.h"
#include "vorna/catalogue/engine/RecordEdit.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace vorna {

BoundControls::BoundControls(Data &data, QObject *parent)
    : QObject(parent)
    , m_data(data)
{
    connect(&m_data, &Data::refreshed, this, [this] {
        // Connected at each refresh, because the signal belongs to the recordset the binding holds
        // at that moment.
        if (Recordset *recordset = m_data.Recordset())
            connect(recordset, &Recordset::currentChanged, this, &BoundControls::load);
        load();
    });
}

void BoundControls::track(QWidget *widget, const QString &column)
{
    m_bindings.append({ widget, column });
}

void BoundControls::bind(QCheckBox *box, const QString &column)
{
    track(box, column);
    // The slot keeps the position, not a reference: a later bind() may move the list's elements,
    // but none is ever removed, so the position stays valid.
    const int at = int(m_bindings.size()) - 1;
    connect(box, &QCheckBox::toggled, this, [this, at] { m_bindings[at].dirty |= !m_loading; });
}

void BoundControls::bind(QLineEdit *edit, const QString &column)
{
    track(edit, column);
    const int at = int(m_bindings.size()) - 1;
    // textEdited is not emitted by setText(), so m_loading need not be asked here as it is for the
    // other two kinds.
    connect(edit, &QLineEdit::textEdited, this, [this, at] { m_bindings[at].dirty = true; });
}

void BoundControls::bind(QPlainTextEdit *edit, const QString &column)
{
    track(edit, column);
    const int at = int(m_bindings.size()) - 1;
    connect(edit, &QPlainTextEdit::textChanged, this, [this, at] { m_bindings[at].dirty |= !m_loading; });
}

void BoundControls::show(Binding &binding, const QVariant &value)
{
    if (auto *box = qobject_cast<QCheckBox *>(binding.widget))
        box->setChecked(value.toBool());
    else if (auto *line = qobject_cast<QLineEdit *>(binding.widget))
        line->setText(value.toString());
    else if (auto *text = qobject_cast<QPlainTextEdit *>(binding.widget))
        text->setPlainText(value.toString());
    binding.dirty = false;
}

QVariant BoundControls::shown(const Binding &binding) const
{
    if (auto *box = qobject_cast<QCheckBox *>(binding.widget))
        return box->isChecked();
    if (auto *line = qobject_cast<QLineEdit *>(binding.widget))
        return line->text();
    if (auto *text = qobject_cast<QPlainTextEdit *>(binding.widget))
        return text->toPlainText();
    return {};
}

void BoundControls::load()
{
    // Every widget is overwritten and its flag cleared, so a change not committed before the row
    // moves is lost. An invalid value shows as an unchecked box or empty text.
    m_loading = true;
    Recordset *recordset = m_data.Recordset();
    const bool current = recordset && !recordset->Eof() && !recordset->Bof();
    for (Binding &binding : m_bindings) {
        QVariant value;
        if (current) {
            try {
                value = recordset->value(binding.column);
            } catch (const RuntimeError &) {
                // a row deleted elsewhere shows nothing
            }
        }
        show(binding, value);
        // Without a current row there is nothing to edit.
        if (binding.widget)
            binding.widget->setEnabled(current);
    }
    m_loading = false;
}

bool BoundControls::isDirty() const
{
    for (const Binding &binding : m_bindings)
        if (binding.dirty)
            return true;
    return false;
}

void BoundControls::commit()
{
    Recordset *recordset = m_data.Recordset();
    if (!isDirty() || !recordset)
        return;
    RecordEdit edit(*recordset);
    assignChanges(*recordset);
    edit.update();
    // Reached only when the update succeeded; after an exception the flags stay set and the next
    // commit() tries the same values again.
    markStored();
}

void BoundControls::assignChanges(Recordset &recordset) const
{
    for (const Binding &binding : m_bindings)
        if (binding.dirty)
            recordset.Fields(binding.column).setValue(shown(binding));
}

void BoundControls::markStored()
{
    for (Binding &binding : m_bindings)
        binding.dirty = false;
}

} // namespace vorna
