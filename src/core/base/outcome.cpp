/*
 * Gives each RunOutcome a fixed name, or "?" for a value outside the enumeration, and streams it
 * through that same switch.
 */
#include "core/base/outcome.h"

#include <ostream>

const char* outcomeName(RunOutcome outcome) {
    switch (outcome) {
        case RunOutcome::Completed: return "Completed";
        case RunOutcome::Stopped: return "Stopped";
        case RunOutcome::NoFile: return "NoFile";
        case RunOutcome::Refused: return "Refused";
        case RunOutcome::Failed: return "Failed";
    }
    return "?";
}

std::ostream& operator<<(std::ostream& out, RunOutcome outcome) { return out << outcomeName(outcome); }
