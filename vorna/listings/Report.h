#pragma once

#include "vorna/listings/ReportTemplate.h"

#include <QDate>
#include <QStringList>

#include <vector>

namespace vorna {

// A report ready to be drawn: its template and the rows it shows, read when it was run.
struct Report
{
    ReportTemplate layout;
    std::vector<QStringList> rows; // one text per column of the template
    QDate date;

    // Reads the template and then the rows it names, through a read-only connection of its own
    // to the database beside the template; every run reads the data afresh. A missing or broken
    // template, or one naming a table or column that is not there, raises an error.
    static Report run(const QString &templatePath, const QDate &today = QDate::currentDate());
};

} // namespace vorna
