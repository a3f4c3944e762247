#pragma once

#include "common/core/RuntimeError.h"

#include <QtGlobal>

#include <optional>

namespace vorna::test {

// Runs the call: the error it raised, or none (with the reason in the log) when it raised none.
template <typename Call> [[nodiscard]] std::optional<RuntimeError> raisedError(Call &&call)
{
    try {
        call();
    } catch (const RuntimeError &error) {
        return error;
    }
    qWarning("raised no error");
    return std::nullopt;
}

// Runs the call, which is to raise the error of that number: the error, for further checks, or
// none (with the reason in the log) when it raised no error or another one.
//     QVERIFY(expectError(err::NoCurrentRecord, [&] { rs.MoveNext(); }));
template <typename Call> [[nodiscard]] std::optional<RuntimeError> expectError(int number, Call &&call)
{
    std::optional<RuntimeError> error = raisedError(call);
    if (error && error->number() != number) {
        qWarning("raised error %d (%s) instead of %d", error->number(), qPrintable(error->description()), number);
        return std::nullopt;
    }
    return error;
}

} // namespace vorna::test
