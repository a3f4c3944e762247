#pragma once

#include "vorna/exchange/collection/core/FilmImport.h"
#include "vorna/exchange/collection/core/TellicoArchive.h"
#include "vorna/exchange/collection/core/TellicoFields.h"

#include <QBuffer>
#include <QHash>
#include <QMap>

#include <memory>

class QXmlStreamReader;

namespace vorna {

namespace import {

// The films of a Tellico video collection: title, the borrower of an open loan (LentText for a
// loan without a name), seen, the cover picture as the front cover and the first picture field of
// the collection's own as the back cover, from images/ in the zip or embedded in the XML; every
// other field goes into the notes (TellicoFields.h), dates as "25/05/1979", then the loan's date
// and note, then the dates Tellico keeps of the entry. The whole document is looked over once when
// it is opened (its fields, loans and embedded pictures, elements at most MaxDepth deep, at most
// MaxFields fields); refusal() says why it cannot be taken. Then its entries are read one at a
// time, on every pass. Films are named by title, or by entry number.
class TellicoFilmSource : public FilmSource
{
public:
    // Raises file-not-found when the file cannot be opened. Each element looked over is a step of
    // the work.
    explicit TellicoFilmSource(const QString &path, LongWork *work = nullptr);
    ~TellicoFilmSource() override;

    static constexpr int MaxDepth = 64;
    static constexpr int MaxFields = 1024;

    tellico::Refusal refusal() const { return m_refusal; }
    // The refused entry name, for BadEntryName.
    const QString &badName() const { return m_archive.badName(); }
    // The collection type found, for OtherType: its number and its name.
    const QString &type() const { return m_type; }
    static QString typeName(const QString &type);
    // The entry nested too deep, for TooDeep: its number.
    int deepEntry() const { return m_deepEntry; }
    // The summary's line about the fields that went into the notes, or empty.
    QString summary() const override;

    bool next(FilmCandidate &film, CoverRead read) override;
    void rewind() override;

private:
    struct Loan
    {
        QString borrower;
        QString date; // as the notes write it
        QString note;
    };
    // Looks the document over; false when it is no collection to take.
    bool survey(LongWork *work);
    // The next <entry> of the collection read into film, with the names of its pictures.
    bool readEntry(FilmCandidate &film, QString &cover, QString &back);
    // The borrower and the notes' last lines of an entry.
    void addLoan(FilmCandidate &film, const QString &id, bool loaned, const QStringList &bookkeeping);
    void readCover(const QString &id, const QString &side, CoverSource &cover, CoverRead read) const;

    tellico::Archive m_archive;
    tellico::Refusal m_refusal = tellico::Refusal::None;
    QString m_type;
    int m_deepEntry = 0;
    tellico::Fields m_fields;
    QHash<QString, Loan> m_loans; // by entry id
    QHash<QString, QByteArray> m_embedded;
    // The fields that went into some entry's notes, by their order there: their names.
    QMap<int, QString> m_placed;
    // The pass over the entries, through a device on the document.
    QBuffer m_document;
    std::unique_ptr<QXmlStreamReader> m_xml;
    int m_entries = 0; // read in this pass
};

// The borrower stored for a loan that names nobody.
inline const QString LentText = QStringLiteral("Prestada");

} // namespace import
} // namespace vorna
