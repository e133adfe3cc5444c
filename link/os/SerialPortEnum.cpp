#include "link/os/SerialPortEnum.h"

#include <cctype>

namespace tunewise {

std::string PortNameOf(const std::string& friendlyName) {
    // "(COM" and one more character, then the digits that follow.
    if (const auto p = friendlyName.find("(COM"); p != std::string::npos) {
        std::string name = friendlyName.substr(p + 1, 4);
        for (std::size_t i = p + 5; i < friendlyName.size(); ++i) {
            if (!std::isdigit(static_cast<unsigned char>(friendlyName[i])))
                break;
            name += friendlyName[i];
        }
        return name;
    }
    // "(tty" and the device name up to the closing parenthesis.
    if (const auto p = friendlyName.find("(tty"); p != std::string::npos) {
        std::string name;
        for (std::size_t i = p + 1; i < friendlyName.size(); ++i) {
            const char c = friendlyName[i];
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '.' && c != '-')
                break;
            name += c;
        }
        return name;
    }
    return {};
}

}  // namespace tunewise
