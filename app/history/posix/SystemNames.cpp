#include <pwd.h>
#include <unistd.h>

#include "app/history/SystemNames.h"

namespace tunewise {

std::string SystemHostName() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

std::string SystemUserName() {
    // The account the process runs as, not what the environment claims.
    std::string buffer(4096, '\0');
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_name != nullptr)
        return found->pw_name;
    return "uid-" + std::to_string(geteuid());
}

}  // namespace tunewise
