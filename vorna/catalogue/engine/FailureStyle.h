#pragma once

#include "common/core/RuntimeError.h"

#include <exception>

// The ways a command fails. A command without a style of its own runs
// through CommandContext::runCommand, which shows the failure's description; start-up shows the
// number alone and ends (CommandContext::showNumberAndEnd). Every style treats any other
// std::exception as the failure it is: ended silently, or reported by runCommand.
namespace vorna::failure {

// A full or failing disk is reported even by a command that otherwise ends silently, and so is a
// catalogue that another program replaced under the command.
inline bool storageReported(const RuntimeError &error)
{
    return error.isStorageFailure() || error.number() == err::CatalogueReplaced;
}

// Nothing is reported: for an event handler that must not raise at all.
inline bool nothingReported(const RuntimeError &)
{
    return false;
}

// "Any failure ends the command silently": what was done stays done, and
// only a failure for which reported is true goes on to the caller.
template <class Step, class Reported> void endsSilently(Step &&step, Reported &&reported)
{
    try {
        step();
    } catch (const RuntimeError &error) {
        if (reported(error))
            throw;
    } catch (const std::exception &) { }
}

template <class Step> void endsSilently(Step &&step)
{
    endsSilently(step, storageReported);
}

// "A failing step is skipped and the next one runs" (the second half of LEE).
template <class Step> void skipStep(Step &&step)
{
    endsSilently(step, nothingReported);
}

// One expected failure is no failure: false when the step raised the error numbered number, any
// other failure goes on to the caller.
template <class Step> bool unless(int number, Step &&step)
{
    try {
        step();
        return true;
    } catch (const RuntimeError &error) {
        if (error.number() != number)
            throw;
        return false;
    }
}

} // namespace vorna::failure
