/*
 * Builds an archive with libzip, which gathers the entries first and writes the file only in
 * zip_close.
 */
#include "tests/support/ZipFile.h"

#include <QFile>
#include <QtTest>

#include <zip.h>

namespace vorna::test {

void writeZip(const QString &path, const Entries &entries)
{
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    // A failed check returns from this function alone; the calling test runs on, already marked as
    // failed.
    QVERIFY(archive);
    for (const auto &[name, bytes] : entries) {
        // The 0 leaves the bytes with the caller, so entries must stay unchanged until zip_close
        // has read them.
        zip_source_t *source = zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        QVERIFY(source);
        const zip_int64_t index = zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8);
        QVERIFY(index >= 0);
        QCOMPARE(zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 9), 0);
    }
    QCOMPARE(zip_close(archive), 0);
}

} // namespace vorna::test
