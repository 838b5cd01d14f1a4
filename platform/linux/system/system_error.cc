/*
 * Builds the user's line once, at construction, and leaves the errno in the base class; the
 * shorter constructor only supplies the system's own text as the reason.
 */
#include "platform/linux/system/system_error.h"

namespace minutemark {

SystemError::SystemError(int error, const std::string& what_failed, const std::string& what_to_do)
    : SystemError(error, what_failed, what_to_do, std::generic_category().message(error)) {}

SystemError::SystemError(int error, const std::string& what_failed, const std::string& what_to_do,
                         const std::string& reason)
    : std::system_error(error, std::generic_category(), what_failed),
      line_(what_failed + ": " + reason + (what_to_do.empty() ? "" : "; " + what_to_do)) {}

}  // namespace minutemark
