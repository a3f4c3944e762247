/*
 * Opens a collection file, judges it as a whole and then gives out its XML from memory and its
 * pictures from the open zip. The constructor tells a zip from bare XML by the first bytes.
 * openZip() walks the whole directory before read() touches any entry, so read() can rely on the
 * size caps. What is wrong with the contents ends in m_refusal, which is to be looked at before
 * xml() or image() is used.
 */
#include "vorna/exchange/collection/core/TellicoArchive.h"

#include "common/core/ChosenFile.h"

#include <QFile>

#include <algorithm>

#include <zip.h>

namespace vorna::tellico {

namespace {

// A name that is absolute or climbs out of the archive: refused whatever it holds.
bool unsafeName(const QString &name)
{
    // The colon in second place catches a drive letter, with a slash after it or without.
    if (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\'))
        || (name.size() > 1 && name[1] == QLatin1Char(':')))
        return true;
    // Whole parts are compared, with backslashes taken as slashes: images\..\x is refused,
    // a..b.png is not.
    const QStringList parts = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    return parts.contains(QStringLiteral(".."));
}

} // namespace

Archive::Archive(const QString &path)
{
    ChosenFile file(path, ChosenFile::NoCap);
    file.raiseIfRefused();
    if (file.file().read(4).startsWith("PK")) {
        openZip(path);
        return;
    }
    // A bare tellico.xml.
    if (file.size() > MaxEntryBytes) {
        // Told by the size alone, before readAll() would bring the file into memory.
        m_refusal = Refusal::TooLarge;
        return;
    }
    m_xml = file.readAll();
}

Archive::~Archive()
{
    // Null for bare XML. The zip stays open until here because image() reads from it; opened
    // read-only, it has no changes to write back.
    if (m_zip)
        zip_discard(m_zip);
}

void Archive::openZip(const QString &path)
{
    int error = 0;
    m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!m_zip) {
        m_refusal = Refusal::NotTellico;
        return;
    }
    // Every name and every declared size is looked at before any entry is read.
    const zip_int64_t count = zip_get_num_entries(m_zip, 0);
    qint64 total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(m_zip, zip_uint64_t(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME)
            || !(stat.valid & ZIP_STAT_SIZE)) {
            m_refusal = Refusal::NotTellico;
            return;
        }
        const QString name = QString::fromUtf8(stat.name);
        if (unsafeName(name)) {
            m_refusal = Refusal::BadEntryName;
            m_badName = name;
            return;
        }
        // Five entries of 60 MiB each pass alone, but the fifth brings the total to 300 MiB, over
        // the 256 allowed.
        total += qint64(stat.size);
        if (stat.size > zip_uint64_t(MaxEntryBytes) || total > MaxTotalBytes) {
            m_refusal = Refusal::TooLarge;
            return;
        }
    }
    // With MaxEntryBytes as upTo the document is read whole, since no larger entry gets this far.
    const zip_int64_t index = zip_name_locate(m_zip, "tellico.xml", 0);
    qint64 size = 0;
    if (index < 0 || read(index, size, m_xml, MaxEntryBytes) != Entry::Read)
        m_refusal = Refusal::NotTellico;
}

Archive::Entry Archive::read(qint64 index, qint64 &size, QByteArray &bytes, qint64 upTo) const
{
    bytes.clear();
    zip_stat_t stat;
    if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &stat) != 0)
        return Entry::Unreadable;
    // Within MaxEntryBytes, checked when the archive was opened.
    size = qint64(stat.size);
    zip_file_t *entry = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
    if (!entry)
        return Entry::Unreadable;
    // The declared size may lie: no more than it is read, and read whole nothing may follow.
    const qint64 wanted = std::min(upTo, size);
    bytes.resize(qsizetype(wanted));
    qint64 got = 0;
    zip_int64_t last = 0;
    while (got < wanted && (last = zip_fread(entry, bytes.data() + got, zip_uint64_t(wanted - got))) > 0)
        got += last;
    char more;
    // For 1 MiB of an entry of 3 only the count matters. For a whole entry one more read must give
    // 0, so data past the declared size, or an error there, makes it Unreadable.
    const bool whole = last >= 0 && got == wanted && (wanted < size || zip_fread(entry, &more, 1) == 0);
    zip_fclose(entry);
    if (!whole) {
        bytes.clear();
        return Entry::Unreadable;
    }
    return Entry::Read;
}

Archive::Entry Archive::image(const QString &id, qint64 &size, QByteArray &bytes, qint64 upTo) const
{
    // Bare XML has no pictures, so every id is Missing; size and bytes then stay as the caller had
    // them.
    if (!m_zip || id.isEmpty())
        return Entry::Missing;
    const QByteArray name = "images/" + id.toUtf8();
    const zip_int64_t index = zip_name_locate(m_zip, name.constData(), 0);
    if (index < 0)
        return Entry::Missing;
    return read(index, size, bytes, upTo);
}

} // namespace vorna::tellico
