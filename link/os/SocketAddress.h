// The system's IPv4 socket address types (sockaddr_in, in_addr), the byte-order helpers and
// the text forms of addresses (inet_pton, inet_ntop, INET_ADDRSTRLEN), from wherever each
// system declares them. Winsock comes before anything else of Windows: include this header
// ahead of <windows.h>.
#pragma once

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#endif
