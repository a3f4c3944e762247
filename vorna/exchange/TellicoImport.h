#pragma once

#include "vorna/exchange/FilmImport.h"
#include "vorna/exchange/TellicoArchive.h"

#include <QHash>

namespace vorna::import {

// The films of a Tellico video collection: title, the plot (else the comments) as notes, the
// borrower of an open loan, seen, and the cover picture, from images/ in the zip or embedded in
// the XML. The whole file is looked at when it is opened; refusal() says why it cannot be taken.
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

    bool next(FilmCandidate &film, CoverRead read) override;
    void rewind() override { m_at = 0; }

private:
    struct Entry
    {
        FilmCandidate film;
        QString id;
        QString cover;
    };
    bool readXml();

    tellico::Archive m_archive;
    tellico::Refusal m_refusal = tellico::Refusal::None;
    QString m_type;
    QList<Entry> m_entries;
    QHash<QString, QByteArray> m_embedded;
    qsizetype m_at = 0;
};

} // namespace vorna::import
