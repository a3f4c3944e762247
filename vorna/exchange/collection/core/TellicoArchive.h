#pragma once

#include <QByteArray>
#include <QString>

struct zip;

namespace vorna::tellico {

// The largest entry read from a collection file, and the largest all its entries may add up to.
inline constexpr qint64 MaxEntryBytes = qint64(64) << 20;
inline constexpr qint64 MaxTotalBytes = qint64(256) << 20;

// Why a collection file is not read: no Tellico file, an entry or the whole over the caps, an
// entry named outside the archive, a document that declares entities, not a video collection,
// elements nested too deep, too many fields.
enum class Refusal { None, NotTellico, TooLarge, BadEntryName, Entities, OtherType, TooDeep, TooManyFields };

// A Tellico file: a zip holding tellico.xml and pictures under images/, or a bare tellico.xml.
// Entries are found by name inside the archive only; no name from it ever becomes a path.
class Archive
{
public:
    explicit Archive(const QString &path);
    ~Archive();
    Archive(const Archive &) = delete;
    Archive &operator=(const Archive &) = delete;

    Refusal refusal() const { return m_refusal; }
    // The entry name that was refused, for BadEntryName.
    const QString &badName() const { return m_badName; }
    // The collection's XML, once refusal() is None.
    const QByteArray &xml() const { return m_xml; }
    // Finds images/<id> of the zip: its size, and its first upTo bytes (all of it when it holds
    // no more) read into bytes.
    enum class Entry { Missing, Read, Unreadable };
    Entry image(const QString &id, qint64 &size, QByteArray &bytes, qint64 upTo) const;

private:
    void openZip(const QString &path);
    // Reads the first upTo bytes of an entry; Unreadable when it fails or, read whole, gives other
    // than its size.
    Entry read(qint64 index, qint64 &size, QByteArray &bytes, qint64 upTo) const;

    zip *m_zip = nullptr;
    Refusal m_refusal = Refusal::None;
    QString m_badName;
    QByteArray m_xml;
};

} // namespace vorna::tellico
