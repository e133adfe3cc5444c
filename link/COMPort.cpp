/*
 * Gives COMPort methods that ignore their arguments and do nothing: OpenPort returns 0 (failed),
 * IsOpen returns false, WritePort reports 0 bytes written, SetBaudRate and StartReader return 0,
 * and StopReader returns 1.
 */
#include "link/COMPort.h"

// Placeholder until the termios driver lands.
namespace tunewise {
COMPort::COMPort() = default;
COMPort::~COMPort() = default;
void COMPort::SetOwner(LinkHost*, LinkMessage) {}
void COMPort::SetQueue(BufferQueue*) {}
int COMPort::OpenPort(const std::string&, std::uint32_t) {
    return 0;
}
void COMPort::ClosePort() {}
bool COMPort::IsOpen() const {
    return false;
}
std::size_t COMPort::WritePort(std::span<const std::uint8_t>) {
    return 0;
}
int COMPort::SetBaudRate(std::uint32_t) {
    return 0;
}
int COMPort::StartReader() {
    return 0;
}
int COMPort::StopReader() {
    return 1;
}
}  // namespace tunewise
