// Raising and reporting run-time errors.
//
// A condition met while a statement executes is thrown as an IoCondition and
// unwinds to the statement call that started the execution; there the outcome
// rule decides whether it is returned to the caller or reported.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "io/errors/fault_place.h"
#include "io/types.h"

namespace io {

struct IoCondition {
    std::int32_t number;     // 6000..6999
    bool endOfFile = false;  // an end-of-file condition (6501, 6405)
    FaultPlace place;        // where it was met, as far as the raiser knows
};

[[noreturn]] void raiseRunTimeError(std::int32_t number);
[[noreturn]] void raiseRunTimeError(std::int32_t number, FaultPlace place);
[[noreturn]] void raiseEndOfFile(std::int32_t number = 6501);

// The error number of an exception of the standard library thrown inside a
// statement of `kind`.
std::int32_t errorOfException(const std::exception& failure, StatementKind kind);

// Runs an action outside a statement (an exit-time step): the number of the
// condition it raised, or of a standard exception as errorOfException maps
// it for `kind`; 0 when it ended normally.
template <class Action>
std::int32_t errorOfAction(StatementKind kind, Action&& action) {
    try {
        action();
        return 0;
    } catch (const IoCondition& condition) {
        return condition.number;
    } catch (const std::exception& failure) {
        return errorOfException(failure, kind);
    }
}

// The fixed message of an F-class error number; empty when it has none.
std::string_view errorMessage(std::int32_t number);

// The report's bytes, exactly as they go to standard error.
std::string formatReport(std::int32_t number, char classLetter, StatementKind kind,
                         std::string_view unitName, std::string_view message);

// Writes the report to standard error; then ends the run with status 1,
// unless the exit-time actions are already running.
void reportRunTimeError(std::int32_t number, char classLetter, StatementKind kind,
                        std::string_view unitName, std::string_view message);

}  // namespace io
