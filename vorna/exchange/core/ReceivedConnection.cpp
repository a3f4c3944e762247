#include "vorna/exchange/core/ReceivedConnection.h"

#include "common/core/RuntimeError.h"
#include "vorna/catalogue/engine/EngineError.h"
#include "vorna/exchange/core/ReceivedChecks.h"

#include <QFileInfo>
#include <QUrl>

#include <sqlite3.h>

namespace vorna::exchange {

namespace {

// Steps between two looks at the budget.
constexpr int StepsPerCall = LongWork::EngineStepInstructions;

// A file URI that the engine opens read-only without locking it or looking for a journal or a
// write-ahead log beside it: the copy is private and does not change.
QByteArray immutableUri(const QString &path)
{
    QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    url.setQuery(QStringLiteral("mode=ro&immutable=1"));
    return url.toEncoded();
}

} // namespace

int ReceivedConnection::spendSteps(void *budget)
{
    auto &steps = *static_cast<StepBudget *>(budget);
    steps.spent += StepsPerCall;
    return steps.spent > steps.granted || (steps.work && !steps.work->step()) ? 1 : 0;
}

ReceivedConnection::HeapCap::HeapCap(long long granted)
    : previousHard(sqlite3_hard_heap_limit64(-1))
    , previousSoft(sqlite3_soft_heap_limit64(-1))
{
    // The heap limit is the engine's, for the whole process; the window's one thread uses no other
    // connection while a received file is read.
    long long cap = sqlite3_memory_used() + granted;
    if (previousHard > 0 && previousHard < cap)
        cap = previousHard;
    sqlite3_hard_heap_limit64(cap);
}

ReceivedConnection::HeapCap::~HeapCap()
{
    sqlite3_hard_heap_limit64(previousHard);
    sqlite3_soft_heap_limit64(previousSoft);
}

ReceivedConnection::ReceivedConnection(
    const QString &copyPath, const QString &shownPath, long long maxSteps, LongWork *work, long long heapGranted)
    : m_cap(heapGranted)
    , m_steps { 0, maxSteps, work }
    , m_db(nullptr, &sqlite3_close_v2)
{
    const auto refused = [&shownPath] { return RuntimeError::of(err::NotADatabase, shownPath); };
    const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_EXRESCODE;
    sqlite3 *db = nullptr;
    const int opened = sqlite3_open_v2(immutableUri(copyPath).constData(), &db, flags, nullptr);
    m_db.reset(db);
    if (opened != SQLITE_OK)
        throw receivedFailure(engineError(db, opened), shownPath);
    sqlite3_progress_handler(db, StepsPerCall, spendSteps, &m_steps);

    // No statement has run yet: the schema is first read under these settings.
    struct Setting
    {
        int option;
        int value;
    };
    const Setting settings[] = {
        { SQLITE_DBCONFIG_DEFENSIVE, 1 },
        { SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0 },
        { SQLITE_DBCONFIG_ENABLE_TRIGGER, 0 },
        { SQLITE_DBCONFIG_ENABLE_VIEW, 0 },
        { SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0 },
        { SQLITE_DBCONFIG_DQS_DML, 0 },
        { SQLITE_DBCONFIG_DQS_DDL, 0 },
    };
    for (const Setting &setting : settings)
        if (sqlite3_db_config(db, setting.option, setting.value, nullptr) != SQLITE_OK)
            throw refused();

    const std::pair<int, int> limits[] = {
        { SQLITE_LIMIT_LENGTH, MaxExchangeValueBytes },
        { SQLITE_LIMIT_SQL_LENGTH, 100000 },
        { SQLITE_LIMIT_COLUMN, 200 },
        { SQLITE_LIMIT_EXPR_DEPTH, 50 },
        { SQLITE_LIMIT_COMPOUND_SELECT, 2 },
        { SQLITE_LIMIT_VDBE_OP, 50000 },
        { SQLITE_LIMIT_FUNCTION_ARG, 8 },
        { SQLITE_LIMIT_ATTACHED, 0 },
        { SQLITE_LIMIT_LIKE_PATTERN_LENGTH, 100 },
        { SQLITE_LIMIT_VARIABLE_NUMBER, 10 },
        { SQLITE_LIMIT_TRIGGER_DEPTH, 1 },
        { SQLITE_LIMIT_WORKER_THREADS, 0 },
    };
    for (const auto &[limit, value] : limits)
        sqlite3_limit(db, limit, value);
}

} // namespace vorna::exchange
