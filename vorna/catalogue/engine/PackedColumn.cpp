/*
 * Values go into one of two stores that only grow, and one slot per row says where its value lies,
 * so erasing a row removes just the slot.
 */
#include "vorna/catalogue/engine/PackedColumn.h"

namespace vorna {

PackedColumn::Slot PackedColumn::textSlot(QByteArrayView utf8)
{
    // The start is taken before the append: with 5 bytes held, a 3-byte text gets { 5, 3 }.
    const Slot slot { m_texts.size(), utf8.size() };
    m_texts.append(utf8);
    return slot;
}

void PackedColumn::appendText(QByteArrayView utf8)
{
    m_slots.push_back(textSlot(utf8));
}

PackedColumn::Slot PackedColumn::slotFor(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString)
        return textSlot(value.toString().toUtf8());
    // A size of -1 marks a place in m_others; an empty text has size 0 and so stays a text.
    m_others.push_back(value);
    return { qsizetype(m_others.size() - 1), -1 };
}

void PackedColumn::append(const QVariant &value)
{
    m_slots.push_back(slotFor(value));
}

void PackedColumn::set(size_t row, const QVariant &value)
{
    m_slots.at(row) = slotFor(value);
}

void PackedColumn::erase(size_t row)
{
    m_slots.erase(m_slots.begin() + qsizetype(row));
}

QVariant PackedColumn::at(size_t row) const
{
    const Slot slot = m_slots.at(row);
    if (slot.size < 0)
        return m_others[size_t(slot.start)];
    return QString::fromUtf8(m_texts.constData() + slot.start, slot.size);
}

} // namespace vorna
