#pragma once

#include <QString>

namespace vorna {

// An expected "no": a check that finds what it was given unfit, for a reason the user is told.
// Nothing failed, so it is no RuntimeError; the reason is a Spanish clause that the caller sets
// into its own message. A check returns std::optional<Refusal>: nothing when it takes what it was
// given.
struct Refusal
{
    QString reason;
};

} // namespace vorna
