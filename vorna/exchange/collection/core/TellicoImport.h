#pragma once

#include "vorna/exchange/collection/core/FilmImport.h"
#include "vorna/exchange/collection/core/TellicoArchive.h"

#include <QHash>
#include <QMap>

class QXmlStreamReader;

namespace vorna {

namespace tellico {
class Fields;
}

namespace import {

// The films of a Tellico video collection: title, the borrower of an open loan (LentText for a
// loan without a name), seen, the cover picture as the front cover and the first picture field of
// the collection's own as the back cover, from images/ in the zip or embedded in the XML; every
// other field goes into the notes (TellicoFields.h), dates as "25/05/1979", then the loan's date
// and note, then the dates Tellico keeps of the entry. The whole file is looked at when it is
// opened; refusal() says why it cannot be taken. Films are named by title, or by entry number.
class TellicoFilmSource : public FilmSource
{
public:
    // Raises file-not-found when the file cannot be opened.
    explicit TellicoFilmSource(const QString &path);

    tellico::Refusal refusal() const { return m_refusal; }
    // The refused entry name, for BadEntryName.
    const QString &badName() const { return m_archive.badName(); }
    // The collection type found, for OtherType: its number and its name.
    const QString &type() const { return m_type; }
    static QString typeName(const QString &type);
    // The summary's line about the fields that went into the notes, or empty.
    QString summary() const override;

    bool next(FilmCandidate &film, CoverRead read) override;
    void rewind() override { m_at = 0; }

private:
    struct Entry
    {
        FilmCandidate film;
        QString id;
        QString cover;
        QString back;
        bool loaned = false;
        QStringList bookkeeping; // the notes' last lines
    };
    struct Loan
    {
        QString borrower;
        QString date; // as the notes write it
        QString note;
    };
    bool readXml();
    // The borrower and the notes' last lines, once the loans are read.
    void finishEntry(Entry &entry, const QHash<QString, Loan> &loans);
    Entry readEntry(QXmlStreamReader &xml, tellico::Fields &fields);
    void readCover(const QString &id, const QString &side, CoverSource &cover, CoverRead read) const;

    tellico::Archive m_archive;
    tellico::Refusal m_refusal = tellico::Refusal::None;
    QString m_type;
    QList<Entry> m_entries;
    QHash<QString, QByteArray> m_embedded;
    // The fields that went into some entry's notes, by their order there: their names.
    QMap<int, QString> m_placed;
    qsizetype m_at = 0;
};

// The borrower stored for a loan that names nobody.
inline const QString LentText = QStringLiteral("Prestada");

} // namespace import
} // namespace vorna
