// The Ethernet configuration session: the TCP connection, the greeting and login, and the
// configuration transfers over it, driven from link/codec/ConfigTransfer.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "link/LinkResult.h"
#include "link/os/TcpStream.h"
#include "link/session/SessionContext.h"

namespace tunewise {

class ConfigTransfer;

class TcpSession {
  public:
    // `frameSeq` follows the frames of a save.
    TcpSession(SessionContext& context, std::uint32_t& frameSeq);
    TcpSession(const TcpSession&) = delete;
    TcpSession& operator=(const TcpSession&) = delete;

    void InitSocket() { socket_.Open(); }
    EthernetConnectResult Connect(const std::string& address);
    const EthernetConnectDetail& LastConnect() const { return connectDetail_; }
    TransferResult LoadProductInfo();
    TransferResult LoadConfig();
    TransferResult Load();
    TransferResult SaveConfig();
    void Disconnect();

  private:
    EthernetConnectResult RunConnect(const std::string& address);
    TransferResult RunLoadProductInfo();
    TransferResult RunLoadConfig();
    TransferResult RunSaveConfig();
    // Drives a transfer on the connection to its end; shows the operator its failure and
    // closes the connection after any but a refused save.
    TransferResult RunTransfer(ConfigTransfer& transfer, LinkHost& host, std::string_view timeout,
                               std::string_view frameError);

    SessionContext& context_;
    std::uint32_t& frameSeq_;
    TcpStream socket_;
    EthernetConnectDetail connectDetail_;
};

}  // namespace tunewise
