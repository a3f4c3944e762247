#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QVariant>

#include <vector>

namespace vorna {

// The values of one column for every row of a record set, read ahead with its keys. Texts lie end
// to end in one UTF-8 buffer, so that a walk over a million titles holds tens of megabytes rather
// than a string object for each title; other values are kept as they are.
class PackedColumn
{
public:
    void appendText(QByteArrayView utf8);
    void append(const QVariant &value);
    // A changed row: its new value goes to the end, the old one is left unused.
    void set(size_t row, const QVariant &value);
    void erase(size_t row);

    QVariant at(size_t row) const;

private:
    // A text in the buffer, or (size < 0) a value kept as it is, by its place among the others.
    struct Slot
    {
        qsizetype start;
        qsizetype size;
    };
    Slot textSlot(QByteArrayView utf8);
    Slot slotFor(const QVariant &value);

    QByteArray m_texts;
    std::vector<QVariant> m_others;
    std::vector<Slot> m_slots;
};

} // namespace vorna
