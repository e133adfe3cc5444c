/*
 * Takes the host and user names from the COMPUTERNAME and USERNAME environment variables; an unset
 * variable gives an empty string.
 */
#include <cstdlib>

#include "app/history/SystemNames.h"

namespace tunewise {

namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

}  // namespace

std::string SystemHostName() {
    return Environment("COMPUTERNAME");
}

std::string SystemUserName() {
    return Environment("USERNAME");
}

}  // namespace tunewise
